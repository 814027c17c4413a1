#pragma once

#include <QString>

class QCoreApplication;
class QTranslator;

// The translations a localised Qt application installs for the default locale (the user's:
// LANG, LC_ALL, LC_MESSAGES): Qt's own, from Qt's translations folder, and the module's, from
// `moduleFolder`, or the file `moduleFile` instead where it is not empty.
struct HostTranslations
{
    // False, with the file named in `error`, when `moduleFile` does not load. A locale without a
    // translation (English, say) loads none, which is no error.
    bool install(QCoreApplication &application, const QString &moduleFolder, const QString &moduleFile, QString *error);

    QTranslator *qt = nullptr;
    QTranslator *module = nullptr;
};
