// TollvaneDisplay: typing into the uncertainty field in a user's locale.

#include "tollvane_display_cases.h"

#include <QDoubleValidator>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMetaMethod>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

using namespace display_testing;

// Typing into the uncertainty field and pressing Return (which accepts the dialog) in a user's
// locale: the field shows what is stored, and what is stored is what the field shows. The point is
// the decimal point everywhere; a comma is one too unless it groups digits as the locale groups
// them (test_uncertainty_validator.cpp has the commas' cases). A keystroke that would make a
// number no float holds is refused.
struct UncertaintyCase : NamedCase<UncertaintyCase>
{
    const char *typed;
    const char *shown;
    float stored;
};

// The document's text for a stored float, as QJsonDocument writes it.
QString writtenFloat(float value)
{
    const QByteArray object =
        QJsonDocument(QJsonObject{{QStringLiteral("v"), double(value)}}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(object.mid(5, object.size() - 6));
}

class DisplayUncertaintyTyping : public DisplayTestInLocale<UncertaintyCase>
{
};

TEST_P(DisplayUncertaintyTyping, fieldShowsAndStoresTheSameNumberInEveryLocale)
{
    const UncertaintyCase &c = std::get<0>(GetParam());
    TollvaneDisplay dialog;
    dialog.setDisplayData(R"({"A": {"default_uncertainty": 0.25}})");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    typeInto(uncertainty(dialog), QString::fromLatin1(c.typed));
    EXPECT_EQ(uncertainty(dialog)->text(), QString::fromLatin1(c.shown));
    QTest::keyClick(uncertainty(dialog), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(uncertainty(dialog)->text(), QString::fromLatin1(c.shown)) << "Return fixed the text up";
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("A"), QStringLiteral("default_uncertainty")),
              writtenFloat(c.stored));
}

// The same in every locale.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayUncertaintyTyping,
    ::testing::Combine(::testing::Values(UncertaintyCase{"pointHalf", "0.5", "0.5", 0.5f},
                                         UncertaintyCase{"pastDoubleRange", "1e400", "1e4", 1e4f},
                                         UncertaintyCase{"pastFloatMaximum", "3.5e38", "3.5e3", 3.5e3f},
                                         UncertaintyCase{"belowFloatMinimum", "1e-50", "1e-5", 1e-5f},
                                         UncertaintyCase{"floatMaximum", "3.4e38", "3.4e38", 3.4e38f},
                                         UncertaintyCase{"halfTypedExponent", "1e", "1e", 0.0f},
                                         UncertaintyCase{"lonePoint", ".", ".", 0.0f},
                                         UncertaintyCase{"minusRefused", "-2", "2", 2.0f},
                                         UncertaintyCase{"emptied", "", "", 0.0f},
                                         UncertaintyCase{"pointThree", "0.3", "0.3", 0.3f},
                                         // The point is the decimal point also where it groups digits.
                                         UncertaintyCase{"pointBeforeThreeDigits", "1.000", "1.000", 1.0f},
                                         UncertaintyCase{"spaceRefused", "12 500", "12500", 12500.0f}),
                       ::testing::Values("C", "en_US", "de_DE", "fr_FR")),
    CaseName());

// Where the decimal point is a comma, a comma typed is shown as typed and stored as the point.
INSTANTIATE_TEST_SUITE_P(
    CommaIsTheDecimalPoint, DisplayUncertaintyTyping,
    ::testing::Combine(::testing::Values(UncertaintyCase{"commaHalf", "0,5", "0,5", 0.5f},
                                         UncertaintyCase{"commaWithExponent", "1,5e-3", "1,5e-3", 1.5e-3f},
                                         UncertaintyCase{"commaOneAndAHalf", "1,5", "1,5", 1.5f},
                                         UncertaintyCase{"commaAfterFiveDigits", "12,500", "12,500", 12.5f},
                                         // The comma is the decimal point, so the later point is refused.
                                         UncertaintyCase{"groupedThousands", "1,000.5", "1,0005", 1.0005f}),
                       ::testing::Values("de_DE", "fr_FR")),
    CaseName());

// Where a comma groups digits (and in the C locale), a comma that groups them in threes groups
// them, and any other is the decimal point.
INSTANTIATE_TEST_SUITE_P(
    CommaGroupsDigits, DisplayUncertaintyTyping,
    ::testing::Combine(::testing::Values(UncertaintyCase{"commaHalf", "0,5", "0,5", 0.5f},
                                         UncertaintyCase{"commaWithExponent", "1,5e-3", "1,5e-3", 1.5e-3f},
                                         UncertaintyCase{"oneThousand", "1,000", "1,000", 1000.0f},
                                         UncertaintyCase{"twelveThousandFiveHundred", "12,500", "12,500", 12500.0f},
                                         UncertaintyCase{"groupedThousands", "1,000.5", "1,000.5", 1000.5f}),
                       ::testing::Values("C", "en_US")),
    CaseName());
