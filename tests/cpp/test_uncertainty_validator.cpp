// UncertaintyValidator in the display dialog's uncertainty field: what a person types (keystroke
// by keystroke) or pastes in a user's locale, what the field then shows and what OK stores. A
// comma that cannot group digits in the locale is the decimal point; one that groups them the
// locale's way groups them; text whose commas are neither is refused, so the field never shows a
// text that is stored as another number.

#include "dialogs/uncertainty_validator.h"
#include "tollvane_display_testing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>

using namespace display_testing;

namespace {

struct CommaCase : NamedCase<CommaCase>
{
    const char *text;
    // What the field shows once the text was typed into it, and once it was pasted into it.
    const char *typedShows;
    const char *pastedShows;
    // What OK stores for what the field shows after typing, and after pasting.
    float typedStores;
    float pastedStores;
};

// The document's text for a stored float, as QJsonDocument writes it.
QString writtenFloat(float value)
{
    const QByteArray object =
        QJsonDocument(QJsonObject{{QStringLiteral("v"), double(value)}}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(object.mid(5, object.size() - 6));
}

class UncertaintyComma : public DisplayTestInLocale<CommaCase>
{
protected:
    // The text the field shows and the document's written value after `enter` filled it and
    // OK was pressed.
    std::pair<QString, QString> entered(const std::function<void(QLineEdit *)> &enter)
    {
        TollvaneDisplay dialog;
        dialog.setDisplayData(R"({"A": {"default_uncertainty": 0.25}})");
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit *field = uncertainty(dialog);
        field->setFocus();
        field->clear();
        enter(field);
        const QString shown = field->text();
        button(dialog, QDialogButtonBox::Ok)->click();
        EXPECT_EQ(field->text(), shown) << "OK fixed the text up";
        return {shown, writtenValue(dialog.displayData(), QStringLiteral("A"), QStringLiteral("default_uncertainty"))};
    }
};

TEST_P(UncertaintyComma, typedTextIsStoredAsTheFieldShowsIt)
{
    const CommaCase &c = std::get<0>(GetParam());
    const auto [shown, stored] = entered([&](QLineEdit *field) { QTest::keyClicks(field, QString::fromUtf8(c.text)); });
    EXPECT_EQ(shown, QString::fromUtf8(c.typedShows));
    EXPECT_EQ(stored, writtenFloat(c.typedStores));
}

TEST_P(UncertaintyComma, pastedTextIsStoredAsTheFieldShowsIt)
{
    const CommaCase &c = std::get<0>(GetParam());
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.text));
    const auto [shown, stored] =
        entered([](QLineEdit *field) { QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier); });
    EXPECT_EQ(shown, QString::fromUtf8(c.pastedShows));
    EXPECT_EQ(stored, writtenFloat(c.pastedStores));
}

// A comma that no locale's grouping can explain is the decimal point everywhere, the point is the
// decimal point everywhere, and a text with both a decimal comma and a point is refused: its
// point as it is typed, the whole of it when it is pasted.
INSTANTIATE_TEST_SUITE_P(
    EveryLocale, UncertaintyComma,
    ::testing::Combine(::testing::Values(CommaCase{"commaHalf", "0,5", "0,5", "0,5", 0.5f, 0.5f},
                                         CommaCase{"leadingComma", ",5", ",5", ",5", 0.5f, 0.5f},
                                         CommaCase{"commaOneAndAHalf", "1,5", "1,5", "1,5", 1.5f, 1.5f},
                                         CommaCase{"commaTwoDecimals", "1,25", "1,25", "1,25", 1.25f, 1.25f},
                                         CommaCase{"commaAfterLeadingZero", "0,500", "0,500", "0,500", 0.5f, 0.5f},
                                         CommaCase{"commaWithExponent", "1,5e-3", "1,5e-3", "1,5e-3", 1.5e-3f, 1.5e-3f},
                                         CommaCase{"trailingComma", "2,", "2,", "2,", 2.0f, 2.0f},
                                         CommaCase{"pointHalf", "0.5", "0.5", "0.5", 0.5f, 0.5f},
                                         CommaCase{"pointBeforeThreeDigits", "1.000", "1.000", "1.000", 1.0f, 1.0f},
                                         CommaCase{"decimalCommaThenPoint", "1,5.3", "1,53", "", 1.53f, 0.0f},
                                         CommaCase{"twoDecimalCommas", "1,5,2", "1,52", "", 1.52f, 0.0f},
                                         CommaCase{"commaInTheExponent", "1e3,5", "1e35", "", 1e35f, 0.0f}),
                       ::testing::Values("C", "en_US", "de_DE", "fr_FR")),
    CaseName());

// Where a comma groups digits, digits grouped in threes are grouped; digits still being grouped
// are no number yet, as a half-typed exponent is not.
INSTANTIATE_TEST_SUITE_P(
    CommaGroupsDigits, UncertaintyComma,
    ::testing::Combine(
        ::testing::Values(CommaCase{"oneThousand", "1,000", "1,000", "1,000", 1000.0f, 1000.0f},
                          CommaCase{"twelveMillion", "12,345,678", "12,345,678", "12,345,678", 12345678.0f,
                                    12345678.0f},
                          CommaCase{"groupedWithDecimals", "1,000.5", "1,000.5", "1,000.5", 1000.5f, 1000.5f},
                          CommaCase{"groupedWithExponent", "1,000e-3", "1,000e-3", "1,000e-3", 1.0f, 1.0f},
                          CommaCase{"groupingUnfinished", "1,000,5", "1,000,5", "1,000,5", 0.0f, 0.0f},
                          CommaCase{"misgroupedBeforePoint", "10,00.5", "10,005", "", 10005.0f, 0.0f}),
        ::testing::Values("C", "en_US")),
    CaseName());

// Where the decimal point is a comma, every comma is a decimal point: a second one, or a point
// after one, is refused.
INSTANTIATE_TEST_SUITE_P(
    CommaIsTheDecimalPoint, UncertaintyComma,
    ::testing::Combine(::testing::Values(CommaCase{"oneThousand", "1,000", "1,000", "1,000", 1.0f, 1.0f},
                                         CommaCase{"twelveMillion", "12,345,678", "12,345678", "", 12.345678f, 0.0f},
                                         CommaCase{"groupedWithDecimals", "1,000.5", "1,0005", "", 1.0005f, 0.0f}),
                       ::testing::Values("de_DE", "fr_FR")),
    CaseName());

// The validator and the stored value read a text in the same locale: what the field takes is
// stored as the number it reads, whatever the user's locale is when it reads it.
struct ReadingCase : NamedCase<ReadingCase>
{
    const char *text;
    UncertaintyValidator::Commas commas;
    const char *number;
};

class UncertaintyReading : public DisplayTestInLocale<ReadingCase>
{
};

TEST_P(UncertaintyReading, validatorAndStoredValueReadTheSameNumber)
{
    const ReadingCase &c = std::get<0>(GetParam());
    const UncertaintyValidator::Reading reading = UncertaintyValidator::read(QString::fromUtf8(c.text));
    EXPECT_EQ(reading.commas, c.commas);
    EXPECT_EQ(reading.numberText, QString::fromUtf8(c.number));
    UncertaintyValidator validator;
    QString text = QString::fromUtf8(c.text);
    int pos = int(text.size());
    const QValidator::State state = validator.validate(text, pos);
    EXPECT_EQ(text, QString::fromUtf8(c.text)) << "the validator changed the text";
    const float stored = UncertaintyValidator::valueOf(QString::fromUtf8(c.text));
    switch (c.commas) {
    case UncertaintyValidator::Commas::Unreadable:
        EXPECT_EQ(state, QValidator::Invalid);
        EXPECT_EQ(stored, 0.0f);
        break;
    case UncertaintyValidator::Commas::Unfinished:
        EXPECT_EQ(state, QValidator::Intermediate);
        EXPECT_EQ(stored, 0.0f);
        break;
    case UncertaintyValidator::Commas::Read:
        EXPECT_EQ(state, QValidator::Acceptable);
        EXPECT_EQ(stored, QString::fromUtf8(c.number).toFloat());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    English, UncertaintyReading,
    ::testing::Combine(
        ::testing::Values(ReadingCase{"decimalComma", "0,5", UncertaintyValidator::Commas::Read, "0.5"},
                          ReadingCase{"signedDecimalComma", "+,5", UncertaintyValidator::Commas::Read, "+.5"},
                          ReadingCase{"grouped", "1,000", UncertaintyValidator::Commas::Read, "1000"},
                          ReadingCase{"fourDigitsAfterComma", "1,0000", UncertaintyValidator::Commas::Read, "1.0000"},
                          ReadingCase{"leadingGroupOfFour", "1000,000", UncertaintyValidator::Commas::Read, "1000.000"},
                          ReadingCase{"groupBeingTyped", "1,000,", UncertaintyValidator::Commas::Unfinished, ""},
                          ReadingCase{"twoCommasNoGroup", "1,5,", UncertaintyValidator::Commas::Unreadable, ""},
                          ReadingCase{"commaAfterPoint", "1.5,", UncertaintyValidator::Commas::Unreadable, ""},
                          ReadingCase{"noComma", "1e5", UncertaintyValidator::Commas::Read, "1e5"}),
        ::testing::Values("C", "en_US")),
    CaseName());

// India's grouping (12,34,567) is India's, not threes.
INSTANTIATE_TEST_SUITE_P(
    India, UncertaintyReading,
    ::testing::Combine(
        ::testing::Values(ReadingCase{"lakhs", "12,34,567", UncertaintyValidator::Commas::Read, "1234567"},
                          ReadingCase{"thousand", "1,000", UncertaintyValidator::Commas::Read, "1000"},
                          ReadingCase{"threesRefused", "1,234,567", UncertaintyValidator::Commas::Unreadable, ""}),
        ::testing::Values("en_IN")),
    CaseName());

} // namespace
