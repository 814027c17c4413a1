#include "qt_test.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>

namespace {

// What the platform itself says on its own account, whatever a test does: the offscreen
// platform for what it cannot do with a window (its size hints, raising a tooltip), Qt when the
// environment has no runtime directory.
bool isPlatformNotice(const QString &message)
{
    return message.startsWith(QStringLiteral("This plugin does not support ")) ||
           message.startsWith(QStringLiteral("QStandardPaths: "));
}

// Every warning Qt or our code writes fails the running test, unless the test said it expects
// it (ExpectedQtMessage); debug and info messages pass.
void failOnUnexpectedWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg || isPlatformNotice(message))
        return;
    if (ExpectedQtMessage::take(type, message))
        return;
    ADD_FAILURE() << "unexpected Qt " << (type == QtWarningMsg ? "warning" : "message") << ": "
                  << message.toStdString();
}

// Every dialog and window a test makes is gone by the test's end (QApplication::topLevelWidgets()
// empty), checked after each test of every executable.
class NoWindowLeftBehind : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        QStringList left;
        const QWidgetList widgets = QApplication::topLevelWidgets();
        for (const QWidget *widget : widgets)
            left.append(QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                        widget->objectName());
        if (!left.isEmpty())
            ADD_FAILURE() << "top-level widgets left behind: " << left.join(QStringLiteral(", ")).toStdString();
    }
};

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    qInstallMessageHandler(failOnUnexpectedWarning);
    ::testing::UnitTest::GetInstance()->listeners().Append(new NoWindowLeftBehind);
    return RUN_ALL_TESTS();
}
