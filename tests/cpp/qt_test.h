#pragma once

// Shared by every C++ test: Qt's text types printed as text in GoogleTest's messages, the
// warnings a test expects, and the named rows of a TEST_P table. (The test main,
// qt_test_main.cpp, fails any test that leaves a top-level window behind or that makes Qt write
// a warning it did not expect.)

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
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

// A row of a TEST_P table, named after the case it covers: `struct XCase : NamedCase<XCase>
// {...}`, written `XCase{"caseName", ...}`. GoogleTest prints a row by its name.
template <typename Case> struct NamedCase
{
    // Not explicit, so that a row's name needs no braces of its own.
    NamedCase(const char *caseName)
        : name(caseName)
    {
    }

    const char *name;

    friend void PrintTo(const Case &row, std::ostream *out) { *out << row.name; }
};

// The name generator for INSTANTIATE_TEST_SUITE_P: a test is named after its row, or, over a
// ::testing::Combine of tables, after its rows joined by "_" ("ProgressDialog_german").
struct CaseName
{
    template <typename Param> std::string operator()(const ::testing::TestParamInfo<Param> &info) const
    {
        return nameOf(info.param);
    }

private:
    template <typename Row> static std::string nameOf(const Row &row) { return row.name; }

    template <typename... Rows> static std::string nameOf(const std::tuple<Rows...> &rows)
    {
        std::string joined;
        const char *separator = "";
        std::apply([&](const auto &...row) { ((joined += separator, joined += row.name, separator = "_"), ...); },
                   rows);
        return joined;
    }
};
