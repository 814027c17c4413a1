#include "dialogs/progress_dialog.h"
#include "qt_test.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

QLabel *labelOf(const ProgressDialog &dialog)
{
    return dialog.findChild<QLabel *>(QStringLiteral("label"));
}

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
    EXPECT_TRUE(buttonOf(dialog, QDialogButtonBox::Ok)->isHidden());
    EXPECT_FALSE(buttonOf(dialog, QDialogButtonBox::Cancel)->isHidden());
}

TEST_F(ProgressDialogTest, metaObjectListsTheFourPublicSlotsInOrder)
{
    const QMetaObject &meta = ProgressDialog::staticMetaObject;
    EXPECT_STREQ(meta.className(), "ProgressDialog");
    EXPECT_EQ(meta.superClass(), &QDialog::staticMetaObject);
    ASSERT_EQ(meta.methodCount() - meta.methodOffset(), 4);
    const char *expected[] = {"reject()", "cancelled()", "setMessage(QString)", "tick()"};
    for (int i = 0; i < 4; ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        EXPECT_EQ(method.methodSignature(), QByteArray(expected[i]));
        EXPECT_EQ(method.methodType(), QMetaMethod::Slot);
        EXPECT_EQ(method.access(), QMetaMethod::Public);
    }
    EXPECT_EQ(meta.propertyCount(), meta.propertyOffset());
}

struct TickCase
{
    const char *name;
    bool setMessage;
    QString message;
    int ticks;
    QString expected;
};

void PrintTo(const TickCase &c, std::ostream *out)
{
    *out << c.name;
}

class ProgressDialogTicks : public ProgressDialogTest, public ::testing::WithParamInterface<TickCase>
{
};

TEST_P(ProgressDialogTicks, labelFollowsTheDotCycle)
{
    const TickCase &c = GetParam();
    ProgressDialog dialog;
    if (c.setMessage)
        dialog.setMessage(c.message);
    for (int i = 0; i < c.ticks; ++i)
        dialog.tick();
    EXPECT_EQ(labelOf(dialog)->text(), c.expected);
}

const QString Eight = QStringLiteral("Querying");
const QString Forty = QString(40, QLatin1Char('x'));
const QString FortyOne = QString(41, QLatin1Char('y'));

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
    [](const ::testing::TestParamInfo<TickCase> &info) { return std::string(info.param.name); });

TEST_F(ProgressDialogTest, setMessageReplacesDotsAndRestartsFromNewMessage)
{
    ProgressDialog dialog;
    dialog.setMessage(QStringLiteral("First"));
    dialog.tick();
    dialog.tick();
    dialog.setMessage(QStringLiteral("Second"));
    EXPECT_EQ(labelOf(dialog)->text(), QStringLiteral("Second"));
    for (int i = 0; i < 35; ++i)
        dialog.tick();
    EXPECT_EQ(labelOf(dialog)->text(), QStringLiteral("Second")) << "the cycle restarts from the new message";
}

struct RejectCase
{
    const char *name;
    std::function<void(ProgressDialog &)> reject;
};

void PrintTo(const RejectCase &c, std::ostream *out)
{
    *out << c.name;
}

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
    dialog.show();
    EXPECT_TRUE(dialog.cancelled());
    dialog.hide();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressDialogRejection,
    ::testing::Values(RejectCase{"cancelButton",
                                 [](ProgressDialog &d) { buttonOf(d, QDialogButtonBox::Cancel)->click(); }},
                      RejectCase{"escapeKey", [](ProgressDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
                      RejectCase{"closingTheWindow", [](ProgressDialog &d) { d.close(); }},
                      RejectCase{"rejectCall", [](ProgressDialog &d) { d.reject(); }}),
    [](const ::testing::TestParamInfo<RejectCase> &info) { return std::string(info.param.name); });

TEST_F(ProgressDialogTest, acceptHidesWithoutCancelling)
{
    ProgressDialog dialog;
    dialog.show();
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.cancelled());
}

TEST_F(ProgressDialogTest, cancelClickDeliveredDuringTickIsSeenAfterIt)
{
    ProgressDialog dialog;
    dialog.show();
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), buttonOf(dialog, QDialogButtonBox::Cancel));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(dialog.cancelled());
}
