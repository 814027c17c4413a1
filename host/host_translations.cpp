/*
 * Loads Qt's translation and then the module's, with the application as parent of both
 * translators, and installs each only once it has loaded.
 */
#include "host_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool HostTranslations::install(QCoreApplication &application, const QString &moduleFolder, const QString &moduleFile,
                               QString *error)
{
    qt = new QTranslator(&application);
    if (qt->load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    // Installed after Qt's, so its texts are searched first.
    module = new QTranslator(&application);
    if (!moduleFile.isEmpty()) {
        if (!module->load(moduleFile)) {
            *error = moduleFile;
            // Qt's translator, if loaded, stays installed on this path.
            return false;
        }
        QCoreApplication::installTranslator(module);
    } else if (module->load(QLocale(), QStringLiteral("TollvaneWidgets"), QStringLiteral("_"), moduleFolder)) {
        QCoreApplication::installTranslator(module);
    }
    return true;
}
