// The dialogs' shared library as a program that links it sees it: the German translation is built
// into it, so that a host finds it without knowing where the library was installed.
#include "dialogs/progress_dialog.h"
#include "qt_test.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTranslator>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

TEST(DialogsLibrary, holdsTheCompiledGermanTranslationAsAResource)
{
    const QByteArray resource = contents(QStringLiteral(":/i18n/TollvaneWidgets_de.qm"));
    EXPECT_FALSE(resource.isEmpty());
    EXPECT_EQ(resource, contents(QString::fromUtf8(TOLLVANE_GERMAN_TRANSLATION)));
}

TEST(DialogsLibrary, germanSessionLoadsTheTranslationFromTheResourceByLocale)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("TollvaneWidgets"),
                                QStringLiteral("_"), QStringLiteral(":/i18n")));
    QCoreApplication::installTranslator(&translator);
    const ProgressDialog dialog;
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Abfragefortschritt"));
}

TEST(DialogsLibrary, englishSessionFindsNoTranslation)
{
    QTranslator translator;
    EXPECT_FALSE(translator.load(QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("TollvaneWidgets"),
                                 QStringLiteral("_"), QStringLiteral(":/i18n")));
}

} // namespace
