// TollvaneDisplay's modal run: OK, Escape and the other ways its loop ends.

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

TEST_F(DisplayTest, runReturnsTrueAfterOkWithTheEditorSaved)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(FiveAssays);
    QTimer::singleShot(0, &dialog, [&] {
        typeInto(displayName(dialog), QStringLiteral("from run"));
        button(dialog, QDialogButtonBox::Ok)->click();
    });
    EXPECT_TRUE(dialog.run());
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("Alpha"), QStringLiteral("alias")),
              QStringLiteral("\"from run\""));
}

// A caller's slot on accepted or finished reads the document the person confirmed: OK stores the
// editor before the dialog reports that it was accepted.
TEST_F(DisplayTest, okStoresTheEditorBeforeAcceptedAndFinishedAreEmitted)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(FiveAssays);
    dialog.show();
    typeInto(displayName(dialog), QStringLiteral("typed before OK"));
    QStringList heard;
    const auto aliasNow = [&](const char *signal) {
        heard.append(QString::fromLatin1(signal) + QLatin1Char('=') +
                     writtenValue(dialog.displayData(), QStringLiteral("Alpha"), QStringLiteral("alias")));
    };
    QObject::connect(&dialog, &QDialog::accepted, &dialog, [&] { aliasNow("accepted"); });
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&] { aliasNow("finished"); });
    button(dialog, QDialogButtonBox::Ok)->click();
    // (Qt emits the two in one order or the other, by its version.)
    heard.sort();
    EXPECT_EQ(heard, (QStringList{QStringLiteral("accepted=\"typed before OK\""),
                                  QStringLiteral("finished=\"typed before OK\"")}));
}

TEST_F(DisplayTest, runReturnsFalseAfterEscapeAndKeepsOnlyEarlierSaves)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(FiveAssays);
    QTimer::singleShot(0, &dialog, [&] {
        typeInto(displayName(dialog), QStringLiteral("left"));
        selectRow(dialog, QStringLiteral("Beta"));
        setChecked(dialog, QStringLiteral("Epsilon"), false);
        typeInto(displayName(dialog), QStringLiteral("dropped"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog.run());
    const QByteArray document = dialog.displayData();
    EXPECT_EQ(writtenValue(document, QStringLiteral("Alpha"), QStringLiteral("alias")), QStringLiteral("\"left\""));
    EXPECT_EQ(writtenValue(document, QStringLiteral("Beta"), QStringLiteral("alias")), QStringLiteral("\"b\""));
    EXPECT_EQ(writtenValue(document, QStringLiteral("Epsilon"), QStringLiteral("selected")), QStringLiteral("false"));

    // A second run starts from the state the first one left.
    QTimer::singleShot(0, &dialog, [&] { button(dialog, QDialogButtonBox::Ok)->click(); });
    EXPECT_TRUE(dialog.run());
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("Beta"), QStringLiteral("alias")),
              QStringLiteral("\"b\""));
    EXPECT_EQ(savedAssays(dialog), names({"Alpha", "Beta"}));
}

// However the modal loop of run() ends, the dialog is hidden when run() returns, and only OK
// gives true. (QCoreApplication::exit() ends every event loop, the dialog's too.)
struct RunEndCase : NamedCase<RunEndCase>
{
    std::function<void(TollvaneDisplay &)> end;
    bool accepted;
};

using DisplayRunEnd = DisplayTestOver<RunEndCase>;

// After QCoreApplication::exit(), every event loop returns at once until the application's own
// loop has run, as a host's does: it runs once here, and ends at once.
void runTheApplicationLoop()
{
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

TEST_P(DisplayRunEnd, runReturnsWithTheDialogHiddenAndCanRunAgain)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(FiveAssays);
    bool shownDuringRun = false;
    QTimer::singleShot(0, &dialog, [&] {
        shownDuringRun = dialog.isVisible();
        GetParam().end(dialog);
    });
    EXPECT_EQ(dialog.run(), GetParam().accepted);
    EXPECT_TRUE(shownDuringRun);
    EXPECT_FALSE(dialog.isVisible());

    runTheApplicationLoop();
    shownDuringRun = false;
    QTimer::singleShot(0, &dialog, [&] {
        shownDuringRun = dialog.isVisible();
        button(dialog, QDialogButtonBox::Ok)->click();
    });
    EXPECT_TRUE(dialog.run());
    EXPECT_TRUE(shownDuringRun);
    EXPECT_FALSE(dialog.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DisplayRunEnd,
    ::testing::Values(RunEndCase{"ok", [](TollvaneDisplay &d) { button(d, QDialogButtonBox::Ok)->click(); }, true},
                      RunEndCase{"anotherResult", [](TollvaneDisplay &d) { d.done(2); }, false},
                      RunEndCase{"applicationExit", [](TollvaneDisplay &) { QCoreApplication::exit(0); }, false},
                      RunEndCase{"applicationExitWithACode", [](TollvaneDisplay &) { QCoreApplication::exit(1); },
                                 false}),
    CaseName());
