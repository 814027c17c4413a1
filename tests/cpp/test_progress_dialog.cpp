#include "dialogs/progress_dialog.h"
#include "qt_test.h"
#include "translated_test.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <functional>
#include <tuple>

namespace {

QLabel *labelOf(const ProgressDialog &dialog)
{
    return dialog.findChild<QLabel *>(QStringLiteral("label"));
}

// Looks the button up by its standard role, not by its text, so the tests that install a language
// find the same button. The result is null if the box lacks that button, and callers use it
// unchecked.
QPushButton *buttonOf(const ProgressDialog &dialog, QDialogButtonBox::StandardButton which)
{
    return dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(which);
}

using ProgressDialogTest = ::testing::Test;

} // namespace

TEST_F(ProgressDialogTest, newDialogShowsTextLabelAndIsNotCancelled)
{
    ProgressDialog dialog;
    EXPECT_FALSE(dialog.cancelled());
    EXPECT_EQ(labelOf(dialog)->text(), QStringLiteral("TextLabel"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Query Progress"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("ProgressDialog"));
    EXPECT_EQ(dialog.size(), QSize(400, 65));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    // The dialog has not been shown, so isVisible would be false for both buttons. isHidden tells
    // the explicitly hidden OK from Cancel, which will appear with the dialog.
    EXPECT_TRUE(buttonOf(dialog, QDialogButtonBox::Ok)->isHidden());
    EXPECT_FALSE(buttonOf(dialog, QDialogButtonBox::Cancel)->isHidden());
}

TEST_F(ProgressDialogTest, metaObjectListsTheFourPublicSlotsInOrder)
{
    const QMetaObject &meta = ProgressDialog::staticMetaObject;
    EXPECT_STREQ(meta.className(), "ProgressDialog");
    EXPECT_EQ(meta.superClass(), &QDialog::staticMetaObject);
    // methodOffset skips what QDialog and its bases declare, so only the class's own signals,
    // slots and invokables count. Adding one changes this number and must be matched in the list
    // below. The assertion also keeps the loop from indexing past the last method.
    ASSERT_EQ(meta.methodCount() - meta.methodOffset(), 4);
    const char *expected[] = {"reject()", "cancelled()", "setMessage(QString)", "tick()"};
    for (int i = 0; i < 4; ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        EXPECT_EQ(method.methodSignature(), QByteArray(expected[i]));
        EXPECT_EQ(method.methodType(), QMetaMethod::Slot);
        EXPECT_EQ(method.access(), QMetaMethod::Public);
    }
    // A total equal to the offset means that the class adds no property of its own.
    EXPECT_EQ(meta.propertyCount(), meta.propertyOffset());
}

// With setMessage false, message is ignored and the dialog keeps the text it was built with; that
// differs from setting an empty message.
struct TickCase : NamedCase<TickCase>
{
    bool setMessage;
    QString message;
    int ticks;
    QString expected;
};

class ProgressDialogTicks : public ProgressDialogTest, public ::testing::WithParamInterface<TickCase>
{
};

TEST_P(ProgressDialogTicks, labelFollowsTheDotCycle)
{
    const TickCase &c = GetParam();
    ProgressDialog dialog;
    // An unset message and an empty one start differently: the first grows from "TextLabel", the
    // second from nothing.
    if (c.setMessage)
        dialog.setMessage(c.message);
    for (int i = 0; i < c.ticks; ++i)
        dialog.tick();
    EXPECT_EQ(labelOf(dialog)->text(), c.expected);
}

// Lengths chosen around the 40-character limit of the dot cycle: well below it, exactly on it and
// one past it.
const QString Eight = QStringLiteral("Querying");
const QString Forty = QString(40, QLatin1Char('x'));
const QString FortyOne = QString(41, QLatin1Char('y'));

// "TextLabel" has 9 characters, so 31 dots fill it to 40 and tick 32 clears it, the stored message
// being empty. From there one round takes 41 ticks: tick 33 shows one dot, tick 72 shows 40 and
// tick 73 clears again. "Querying" has 8, so tick 32 shows 32 dots, tick 33 the bare message and
// tick 34 one dot. A message of 40 characters or more has no place for a dot.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressDialogTicks,
    ::testing::Values(TickCase{"noMessageGrowsTextLabelTo40Characters",
                               false,
                               {},
                               31,
                               QStringLiteral("TextLabel") + QString(31, QLatin1Char('.'))},
                      TickCase{"noMessageThenClearsToTheEmptyMessage", false, {}, 32, QString()},
                      TickCase{"noMessageThenCyclesFromOneDot", false, {}, 33, QStringLiteral(".")},
                      TickCase{"noMessageCycleReaches40Dots", false, {}, 72, QString(40, QLatin1Char('.'))},
                      TickCase{"noMessageCycleClearsAfter40Dots", false, {}, 73, QString()},
                      TickCase{"eightCharactersShow32DotsAfter32Ticks", true, Eight, 32,
                               Eight + QString(32, QLatin1Char('.'))},
                      TickCase{"eightCharactersShowBareMessageOn33rdTick", true, Eight, 33, Eight},
                      TickCase{"eightCharactersShowOneDotOn34thTick", true, Eight, 34, Eight + QLatin1Char('.')},
                      TickCase{"messageOf40CharactersNeverShowsADot", true, Forty, 1, Forty},
                      TickCase{"messageOf40CharactersStaysBare", true, Forty, 7, Forty},
                      TickCase{"longerMessageStaysBare", true, FortyOne, 3, FortyOne},
                      TickCase{"emptyMessageGrowsFromNothing", true, QString(), 3, QStringLiteral("...")},
                      TickCase{"setMessageWithoutTickShowsIt", true, Eight, 0, Eight}),
    CaseName());

TEST_F(ProgressDialogTest, setMessageReplacesDotsAndRestartsFromNewMessage)
{
    ProgressDialog dialog;
    dialog.setMessage(QStringLiteral("First"));
    dialog.tick();
    dialog.tick();
    dialog.setMessage(QStringLiteral("Second"));
    EXPECT_EQ(labelOf(dialog)->text(), QStringLiteral("Second"));
    // "Second" has 6 characters, so 34 ticks add dots up to 40 and the 35th returns to the bare
    // text. Dots carried over from "First" would shift that point.
    for (int i = 0; i < 35; ++i)
        dialog.tick();
    EXPECT_EQ(labelOf(dialog)->text(), QStringLiteral("Second")) << "the cycle restarts from the new message";
}

// Holds one way of dismissing the dialog, as a function run on the shown dialog, so that every way
// is held to the same outcome.
struct RejectCase : NamedCase<RejectCase>
{
    std::function<void(ProgressDialog &)> reject;
};

class ProgressDialogRejection : public ProgressDialogTest, public ::testing::WithParamInterface<RejectCase>
{
};

TEST_P(ProgressDialogRejection, hidesAndStaysCancelledAfterShow)
{
    ProgressDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    GetParam().reject(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.cancelled());
    // Showing the dialog again does not clear the cancelled state; a caller that checks it late
    // still sees the cancellation.
    dialog.show();
    EXPECT_TRUE(dialog.cancelled());
    dialog.hide();
}

// The button, the Escape key, closing the window and a direct call must all end in the same state:
// hidden and cancelled.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressDialogRejection,
    ::testing::Values(RejectCase{"cancelButton",
                                 [](ProgressDialog &d) { buttonOf(d, QDialogButtonBox::Cancel)->click(); }},
                      RejectCase{"escapeKey", [](ProgressDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
                      RejectCase{"closingTheWindow", [](ProgressDialog &d) { d.close(); }},
                      RejectCase{"rejectCall", [](ProgressDialog &d) { d.reject(); }}),
    CaseName());

// Hiding alone does not count as cancelling: accept closes the dialog too, yet cancelled() stays
// false.
TEST_F(ProgressDialogTest, acceptHidesWithoutCancelling)
{
    ProgressDialog dialog;
    dialog.show();
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.cancelled());
}

// A script may turn `modal` off while the dialog is shown: the window stays modal to Qt until it
// is hidden (as Qt documents for a shown window), and Qt's list of modal windows keeps nothing of
// it afterwards, also once it is deleted.
TEST_F(ProgressDialogTest, modalTurnedOffWhileShownLeavesNoModalWindowOnceHidden)
{
    QPointer<ProgressDialog> dialog = new ProgressDialog;
    dialog->setModal(true);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(QApplication::activeModalWidget(), dialog.data());
    dialog->setModal(false);
    EXPECT_FALSE(dialog->isModal());
    dialog->hide();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "shown again, not modal";
    dialog->setModal(true);
    dialog->hide();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(QApplication::activeModalWidget(), dialog.data()) << "shown again, modal";
    // Set and unset again while shown, with a show in between (Qt 6.8 sends a shown dialog a
    // show event of its own).
    dialog->show();
    dialog->setModal(true);
    dialog->setModal(false);
    dialog->reject();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    dialog->setModal(true);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->setModal(false);
    delete dialog;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ProgressDialogTest, cancelClickDeliveredDuringTickIsSeenAfterIt)
{
    ProgressDialog dialog;
    dialog.show();
    // A zero timer only queues the click. It cannot run before events are processed, so
    // cancelled() is still false on the next line and turns true only because tick runs the
    // events.
    QTimer::singleShot(0, buttonOf(dialog, QDialogButtonBox::Cancel), &QPushButton::click);
    EXPECT_FALSE(dialog.cancelled());
    dialog.tick();
    EXPECT_TRUE(dialog.cancelled());
}

TEST_F(ProgressDialogTest, tickOnHiddenDialogUpdatesLabelAndRunsEvents)
{
    ProgressDialog dialog;
    bool delivered = false;
    const auto deliver = [&] { delivered = true; };
    // The queued connection holds the call back until events run; a direct call would set the flag
    // at once and prove nothing about tick.
    QMetaObject::invokeMethod(&dialog, deliver, Qt::QueuedConnection);
    dialog.tick();
    EXPECT_TRUE(delivered);
    EXPECT_EQ(labelOf(dialog)->text(), QStringLiteral("TextLabel."));
}

TEST_F(ProgressDialogTest, cancelHasTheKeyboardFocusOnceTheWindowIsActive)
{
    ProgressDialog dialog;
    dialog.show();
    dialog.activateWindow();
    // No widget has the application's focus until a window is active, so the focus check and the
    // key press below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), buttonOf(dialog, QDialogButtonBox::Cancel));
    // Space presses whichever button has the focus, so this confirms that the keyboard alone can
    // cancel.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(dialog.cancelled());
}

// The dialog's width: however long its message, the dialog fits the available width of its
// screen and Cancel stays on it; the label shows a message that fits whole, and the start of a
// longer one with an ellipsis, the whole of it in its tooltip.

namespace {

const QChar Ellipsis(0x2026);

// A message of `length` characters made of words, as a script's message is.
QString messageOf(qsizetype length)
{
    // The text is 57 characters long. For 417, 417 / 57 gives 7, and one more makes 8 repeats or
    // 456 characters, which left cuts to 417. The extra repeat covers the remainder that the
    // division drops.
    const QString words = QStringLiteral("Querying the assay results of library group 7, batch 12; ");
    return words.repeated(length / words.size() + 1).left(length);
}

const QString Message417 = messageOf(417);
const QString TenMillion = messageOf(10'000'000);

// The room the label of a shown dialog has on its screen: the screen's available width less the
// window's frame and the margins of the dialog's layout.
int labelRoom(const ProgressDialog &dialog)
{
    const QMargins margins = dialog.layout()->contentsMargins();
    // Frame width less window width is what the window's borders add, which is known only once the
    // window is shown. With 1920 pixels available, 2 of frame and margins of 9 on each side, the
    // room is 1900.
    return dialog.screen()->availableGeometry().width() - (dialog.frameGeometry().width() - dialog.width()) -
           margins.left() - margins.right();
}

// The longest run of "x" that a plain label shows within `room` pixels.
QString longestFitting(int room)
{
    // An unparented label measures with the application's default font and style, so the result
    // suits the dialog's label only while that label uses the same ones.
    QLabel probe;
    const auto fits = [&probe, room](qsizetype length) {
        probe.setText(QString(length, QLatin1Char('x')));
        return probe.sizeHint().width() <= room;
    };
    // Dividing by the width of one "x" gives a starting guess, and the floor of 1 avoids dividing
    // by zero. With 100 pixels and 7 per character the search starts at 14.
    qsizetype length = room / std::max(1, probe.fontMetrics().horizontalAdvance(QLatin1Char('x')));
    // Climbs while one more character still fits; the next loop steps back if the guess itself was
    // too long. Either way the result fits and one more character does not, which the case that
    // adds an "x" relies on.
    while (fits(length + 1))
        ++length;
    while (!fits(length))
        --length;
    return QString(length, QLatin1Char('x'));
}

void expectFitsItsScreen(const ProgressDialog &dialog)
{
    const QRect available = dialog.screen()->availableGeometry();
    EXPECT_LE(dialog.frameGeometry().width(), available.width());
    const QPushButton *cancel = buttonOf(dialog, QDialogButtonBox::Cancel);
    // The button's own position is relative to its parent, so it is mapped to global coordinates
    // before it is compared with the screen's area.
    const QRect shownCancel(cancel->mapToGlobal(QPoint(0, 0)), cancel->size());
    EXPECT_TRUE(available.contains(shownCancel)) << "Cancel at x " << shownCancel.x() << " to " << shownCancel.right()
                                                 << ", screen from " << available.x() << " to " << available.right();
}

// The label shows `message` whole with no tooltip, or, where `whole` is false, the message's
// start and an ellipsis, all of it visible, and the whole message in its tooltip.
void expectShows(const ProgressDialog &dialog, const QString &message, bool whole)
{
    const QLabel *label = labelOf(dialog);
    const QString shown = label->text();
    // A label's size hint is the width its text needs; if that exceeds the actual width, part of
    // the text is out of sight even though text() returns all of it.
    EXPECT_LE(label->sizeHint().width(), label->width()) << "the label's text is clipped";
    if (whole) {
        EXPECT_EQ(shown, message);
        EXPECT_EQ(label->toolTip(), QString());
        return;
    }
    // Compared, not printed: a failure would print ten million characters.
    EXPECT_TRUE(label->toolTip() == message) << "the tooltip holds " << label->toolTip().size() << " characters";
    // Stops this helper before the last character is chopped off below, which needs a text that is
    // not empty. It ends only the helper; the calling test goes on.
    ASSERT_TRUE(shown.endsWith(Ellipsis)) << shown.left(200).toStdString();
    // An ellipsis by itself would pass the prefix check below, since every string starts with the
    // empty one, so some of the message must come before it.
    EXPECT_FALSE(shown.chopped(1).isEmpty());
    EXPECT_TRUE(message.startsWith(shown.chopped(1))) << shown.left(200).toStdString();
    // No more characters than the screen has pixels across: a huge message is never put in whole.
    EXPECT_LE(shown.size(), dialog.screen()->availableGeometry().width());
}

using Translated = TranslatedTest<ProgressDialogTest>;

struct WidthCase : NamedCase<WidthCase>
{
    // The message, given the room the label has on the screen.
    std::function<QString(int room)> message;
    // True where the label must show all of the message, false where it must cut it and keep the
    // whole in the tooltip.
    bool whole;
};

// Each parameter joins a message case with a language, because translated button texts can change
// the width the dialog needs.
class ProgressDialogWidth : public Translated, public ::testing::WithParamInterface<std::tuple<WidthCase, Language>>
{
};

} // namespace

TEST_P(ProgressDialogWidth, dialogFitsItsScreenAndShowsTheMessageOrItsStart)
{
    const auto &[c, language] = GetParam();
    // Comes before the dialog is built, so that the texts it sets up while being constructed can
    // be translated.
    install(language);
    ProgressDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The window's frame is known once it is shown; the tick measures the room with it.
    dialog.tick();
    // The message is made only now because the boundary cases depend on the room of this window on
    // this screen.
    const QString message = c.message(labelRoom(dialog));
    dialog.setMessage(message);
    // The layout takes the label's new size.
    QCoreApplication::processEvents();
    expectFitsItsScreen(dialog);
    expectShows(dialog, message, c.whole);
    // Made narrower, or as wide as the screen (by the person or the window manager), the
    // dialog still fits, and its label shows the same.
    dialog.resize(200, dialog.height());
    QCoreApplication::processEvents();
    expectFitsItsScreen(dialog);
    expectShows(dialog, message, c.whole);
    const QRect available = dialog.screen()->availableGeometry();
    // The window goes to the left edge first; widened from where it stood, it could run past the
    // right edge and take Cancel with it.
    dialog.move(available.left(), dialog.frameGeometry().top());
    // resize sets the width without the frame, so the frame's share is taken off to make the outer
    // width equal to the available width.
    dialog.resize(available.width() - (dialog.frameGeometry().width() - dialog.width()), dialog.height());
    QCoreApplication::processEvents();
    expectFitsItsScreen(dialog);
    expectShows(dialog, message, c.whole);
    dialog.hide();
}

// The second and third cases form the boundary: the longest run of "x" that fits is shown whole,
// and the same run with one more is cut. The room is worked out at run time, so this holds on a
// screen of any width.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressDialogWidth,
    ::testing::Combine(
        ::testing::Values(
            WidthCase{"shortMessageIsShownWhole", [](int) { return QStringLiteral("Querying assays"); }, true},
            WidthCase{"messageThatJustFillsTheRoomIsShownWhole", longestFitting, true},
            WidthCase{"oneCharacterMoreIsCut", [](int room) { return longestFitting(room) + QLatin1Char('x'); }, false},
            WidthCase{"messageOf417CharactersIsCut", [](int) { return Message417; }, false},
            WidthCase{"messageOfTenMillionCharactersIsCut", [](int) { return TenMillion; }, false},
            // Combining marks take no width: what is measured of the message fits, and the rest
            // is not measured.
            WidthCase{"messageOfMarksBeyondWhatIsMeasuredIsCut",
                      [](int) { return QStringLiteral("Querying") + QString(100'000, QChar(0x0301)); }, false}),
        Languages),
    CaseName());

class ProgressDialogLongMessage : public Translated, public ::testing::WithParamInterface<Language>
{
};

TEST_P(ProgressDialogLongMessage, messageSetBeforeShowingFitsFromTheFirstShowAndStaysCutTheSame)
{
    install(GetParam());
    ProgressDialog dialog;
    dialog.setMessage(Message417);
    dialog.show();
    // Only this wait comes between showing and checking, with no tick, so the first layout must
    // already fit the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    expectFitsItsScreen(dialog);
    expectShows(dialog, Message417, false);
    // The first tick measures the room with the frame the shown window has; from then on every
    // tick shows the same cut message, with no dot.
    dialog.tick();
    expectFitsItsScreen(dialog);
    expectShows(dialog, Message417, false);
    // Taken after the first tick, which may still adjust the cut to the real frame; the later
    // ticks must leave this text and the tooltip unchanged.
    const QString shown = labelOf(dialog)->text();
    for (int i = 0; i < 3; ++i) {
        dialog.tick();
        EXPECT_EQ(labelOf(dialog)->text(), shown);
        EXPECT_TRUE(labelOf(dialog)->toolTip() == Message417);
    }
    expectFitsItsScreen(dialog);
    dialog.hide();
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressDialogLongMessage, Languages, CaseName());

// A cut message must leave nothing behind: the short one drops the tooltip, and its first tick
// adds a dot as if no long message had come before.
TEST_F(ProgressDialogTest, shortMessageAfterALongOneIsShownWholeWithItsDots)
{
    ProgressDialog dialog;
    dialog.setMessage(TenMillion);
    dialog.setMessage(QStringLiteral("Querying"));
    dialog.tick();
    EXPECT_EQ(labelOf(dialog)->text(), QStringLiteral("Querying."));
    EXPECT_EQ(labelOf(dialog)->toolTip(), QString());
}

// A message wider than the dialog widens it; a shorter one that fits its width before gives it
// back, unless the person resized the dialog meanwhile.
TEST_F(ProgressDialogTest, shortMessageAfterAWideOneNarrowsTheDialogBackUnlessResizedMeanwhile)
{
    ProgressDialog dialog;
    dialog.setMessage(QStringLiteral("Querying"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const int designed = dialog.width();
    const QString wide =
        QStringLiteral("Querying the assays of every library chosen, one after another, and their measured values");
    dialog.setMessage(wide);
    const int widened = dialog.width();
    ASSERT_GT(widened, designed);
    dialog.tick();
    EXPECT_EQ(dialog.width(), widened) << "its dots keep it wide";
    dialog.setMessage(QStringLiteral("Done"));
    EXPECT_EQ(dialog.width(), designed);
    dialog.setMessage(wide);
    dialog.resize(widened + 40, dialog.height());
    dialog.setMessage(QStringLiteral("Done"));
    EXPECT_EQ(dialog.width(), widened + 40);
}

// Run with two screens by the ctest entry test_progress_dialog_on_two_screens.
TEST_F(ProgressDialogTest, movedToANarrowerScreenIsCutToItOnTheNextTick)
{
    QList<QScreen *> screens = QGuiApplication::screens();
    // Sorts the widest screen first, so the two ends of the list are the widest and the narrowest.
    // If their widths are equal, all the screens are equally wide and the test has nothing to
    // show.
    std::sort(screens.begin(), screens.end(), [](const QScreen *a, const QScreen *b) {
        return a->availableGeometry().width() > b->availableGeometry().width();
    });
    if (screens.size() < 2 ||
        screens.front()->availableGeometry().width() == screens.back()->availableGeometry().width())
        GTEST_SKIP() << "needs two screens of different widths";
    QScreen *wide = screens.front();
    QScreen *narrow = screens.back();
    ProgressDialog dialog;
    dialog.move(wide->availableGeometry().topLeft() + QPoint(10, 10));
    dialog.setMessage(Message417);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.tick();
    ASSERT_EQ(dialog.screen(), wide);
    // The dialog must first be wider than the narrow screen; otherwise it would fit there without
    // being cut again and the move would test nothing.
    ASSERT_GT(dialog.frameGeometry().width(), narrow->availableGeometry().width());
    const QString shownOnWide = labelOf(dialog)->text();

    dialog.move(narrow->availableGeometry().topLeft() + QPoint(10, 10));
    // The move may take effect only after window events arrive, so this keeps checking while
    // events run. A tick before the screen changes would measure the old one.
    QTRY_COMPARE(dialog.screen(), narrow);
    dialog.tick();
    EXPECT_LE(dialog.frameGeometry().width(), narrow->availableGeometry().width());
    expectShows(dialog, Message417, false);
    EXPECT_LT(labelOf(dialog)->text().size(), shownOnWide.size());

    dialog.move(wide->availableGeometry().topLeft() + QPoint(10, 10));
    QTRY_COMPARE(dialog.screen(), wide);
    dialog.tick();
    QCoreApplication::processEvents();
    // Getting the longer text back requires cutting the whole message anew; cutting the text
    // already shortened for the narrow screen could never restore it.
    EXPECT_EQ(labelOf(dialog)->text(), shownOnWide) << "back on the wide screen, as much of the message as before";
    expectFitsItsScreen(dialog);
    dialog.hide();
}

// A script's slot that deletes the dialog (sip.delete) on finished, the last signal of a
// rejection, whichever way the dialog is rejected: the rejection ends with the dialog, and touches
// nothing of it after. (QDialog emits finished after rejected without asking whether the dialog
// is still there: a slot on rejected can only delete it later.)
struct DeletedFromASlotCase : NamedCase<DeletedFromASlotCase>
{
    std::function<void(ProgressDialog &)> reject;
};

using ProgressDialogDeletedFromASlot = ::testing::TestWithParam<DeletedFromASlotCase>;

TEST_P(ProgressDialogDeletedFromASlot, rejectionEndsWithTheDialog)
{
    QPointer<ProgressDialog> dialog = new ProgressDialog;
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QObject::connect(dialog, &QDialog::finished, dialog, [&dialog] { delete dialog.data(); });
    GetParam().reject(*dialog);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressDialogDeletedFromASlot,
    ::testing::Values(DeletedFromASlotCase{"reject", [](ProgressDialog &dialog) { dialog.reject(); }},
                      DeletedFromASlotCase{"cancel",
                                           [](ProgressDialog &dialog) {
                                               QTest::mouseClick(buttonOf(dialog, QDialogButtonBox::Cancel),
                                                                 Qt::LeftButton);
                                           }},
                      DeletedFromASlotCase{"escape",
                                           [](ProgressDialog &dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
                      DeletedFromASlotCase{"closingTheWindow", [](ProgressDialog &dialog) { dialog.close(); }}),
    CaseName());
