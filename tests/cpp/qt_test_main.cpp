#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>

namespace {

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
    ::testing::UnitTest::GetInstance()->listeners().Append(new NoWindowLeftBehind);
    return RUN_ALL_TESTS();
}
