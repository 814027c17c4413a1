// The dialogs' shared library as a program that links it sees it: the German translation is built
// into it, so that a host finds it without knowing where the library was installed, and its file is
// named after the version that its installed header gives.
#include "dialogs/progress_dialog.h"
#include "qt_test.h"

#include <TollvaneWidgets/tollvane_version.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

#include <dlfcn.h>
#include <link.h>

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

TEST(DialogsLibrary, versionHeaderSpellsItsVersionFromItsParts)
{
    EXPECT_EQ(QStringLiteral(TOLLVANE_WIDGETS_VERSION_STRING), QStringLiteral("%1.%2.%3")
                                                                   .arg(TOLLVANE_WIDGETS_VERSION_MAJOR)
                                                                   .arg(TOLLVANE_WIDGETS_VERSION_MINOR)
                                                                   .arg(TOLLVANE_WIDGETS_VERSION_PATCH));
}

TEST(DialogsLibrary, isLoadedByItsSonameWhichLeadsToTheFileOfTheHeadersVersion)
{
    // The loaded library by its soname (a data symbol's address may be the executable's copy).
    const QByteArray soname =
        QByteArrayLiteral("libTollvaneWidgetsDialogs.so.") + QByteArray::number(TOLLVANE_WIDGETS_VERSION_MAJOR);
    void *handle = dlopen(soname.constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr) << soname.constData() << " is not loaded";
    link_map *library = nullptr;
    ASSERT_EQ(dlinfo(handle, RTLD_DI_LINKMAP, &library), 0);
    const QFileInfo loaded(QString::fromUtf8(library->l_name));
    dlclose(handle);
    EXPECT_EQ(loaded.fileName(), QStringLiteral("libTollvaneWidgetsDialogs.so.%1").arg(TOLLVANE_WIDGETS_VERSION_MAJOR));
    EXPECT_EQ(QFileInfo(loaded.canonicalFilePath()).fileName(),
              QStringLiteral("libTollvaneWidgetsDialogs.so." TOLLVANE_WIDGETS_VERSION_STRING));
}

} // namespace
