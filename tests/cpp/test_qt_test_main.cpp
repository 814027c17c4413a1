// The shared test main's check of Qt's messages: a warning fails the test that caused it, unless
// the test expects it; an expected warning that never comes fails it too.
#include "qt_test.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QtGlobal>

#include <optional>

TEST(QtMessages, anUnexpectedWarningFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(qWarning("QAbstractItemView: the model is gone"),
                            "unexpected Qt warning: QAbstractItemView: the model is gone");
}

TEST(QtMessages, anExpectedWarningPassesOnceAndOnlyOnce)
{
    const ExpectedQtMessage expected(QtWarningMsg, QStringLiteral("model reset"));
    qWarning("model reset");
    EXPECT_NONFATAL_FAILURE(qWarning("model reset"), "unexpected Qt warning: model reset");
}

TEST(QtMessages, anExpectedWarningThatNeverComesFailsTheTest)
{
    std::optional<ExpectedQtMessage> expected;
    expected.emplace(QtWarningMsg, QStringLiteral("never written"));
    EXPECT_NONFATAL_FAILURE(expected.reset(), "expected Qt message not written: never written");
}

TEST(QtMessages, debugMessagesAndPlatformNoticesPass)
{
    qDebug("Resizing: 400, 100");
    qWarning("This plugin does not support propagateSizeHints()");
}
