/*
 * Runs the adapters that call a Qt member function with std::string arguments, or return its text
 * as std::string, on a plain struct that records what reached it. Text must arrive decoded from
 * UTF-8 and leave encoded as UTF-8, while a QByteArray passes through byte for byte.
 */
#include "module/call_adapters.h"
#include "qt_test.h"

#include <gtest/gtest.h>

#include <QByteArray>

using namespace morvath::python_wrapper;
using namespace std::string_literals;

namespace {

struct Recorder
{
    QStringList calls;
    void take(const QString &text) { calls.append(text); }
    int takeTwo(const QString &first, const QString &second)
    {
        calls.append(first + QLatin1Char('|') + second);
        return int(calls.size());
    }
    QString name() const { return QStringLiteral("\u00e9t\u00e9"); }
    // The explicit length keeps the zero byte; without it QByteArray would stop there and hold
    // only "{".
    QByteArray bytes() const { return QByteArray("{\0}", 3); }
};

} // namespace

TEST(CallAdapters, callsMemberOnceWithDecodedText)
{
    Recorder recorder;
    callMemberFuncWithQStrings<&Recorder::take, Recorder, std::string>(recorder, "\xc3\xa9");
    callMemberFuncWithQStrings<&Recorder::take, Recorder, std::string>(recorder, "");
    EXPECT_EQ(recorder.calls, (QStringList{QString(QChar(0xe9)), QString()}));
}

TEST(CallAdapters, passesArgumentsInOrderAndReturnsResult)
{
    Recorder recorder;
    const int result =
        callMemberFuncWithQStrings<&Recorder::takeTwo, Recorder, std::string, std::string>(recorder, "a", "b");
    // takeTwo returns the number of recorded calls, so 1 also proves that the adapter called it
    // once.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(recorder.calls, QStringList{QStringLiteral("a|b")});
}

TEST(CallAdapters, returnsQStringAsUtf8AndBytesUnchanged)
{
    Recorder recorder;
    EXPECT_EQ((returnAsStdString<&Recorder::name, Recorder>(recorder)), "\xc3\xa9t\xc3\xa9");
    EXPECT_EQ((returnAsStdString<&Recorder::bytes, Recorder>(recorder)), "{\0}"s);
}
