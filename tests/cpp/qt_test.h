#pragma once

// Shared by every C++ test: Qt's text types printed as text in GoogleTest's messages, and the
// warnings a test expects. (The test main, qt_test_main.cpp, fails any test that leaves a
// top-level window behind or that makes Qt write a warning it did not expect.)

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <ostream>
#include <utility>
#include <vector>

// A warning the test expects Qt to write while this object lives, once; the test fails if it
// was not written by then.
class ExpectedQtMessage
{
public:
    ExpectedQtMessage(QtMsgType type, QString message)
        : m_expected(type, std::move(message))
    {
        pending().push_back(m_expected);
    }
    ExpectedQtMessage(const ExpectedQtMessage &) = delete;
    ExpectedQtMessage &operator=(const ExpectedQtMessage &) = delete;
    ~ExpectedQtMessage()
    {
        auto &all = pending();
        const auto left = std::find(all.begin(), all.end(), m_expected);
        if (left != all.end()) {
            all.erase(left);
            ADD_FAILURE() << "expected Qt message not written: " << m_expected.second.toStdString();
        }
    }

    // Whether `message` was expected; it is then no longer.
    static bool take(QtMsgType type, const QString &message)
    {
        auto &all = pending();
        const auto found = std::find(all.begin(), all.end(), std::make_pair(type, message));
        if (found == all.end())
            return false;
        all.erase(found);
        return true;
    }

private:
    using Message = std::pair<QtMsgType, QString>;
    static std::vector<Message> &pending()
    {
        static std::vector<Message> messages;
        return messages;
    }

    Message m_expected;
};

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
