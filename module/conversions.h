#pragma once

#include "module/export.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <string>
#include <vector>

// Conversions between the standard containers that the binding layer produces (std::string
// holding UTF-8) and the Qt containers that the dialogs work with. Every input converts;
// element order is kept and nothing is trimmed, deduplicated or sorted.
namespace morvath::python_wrapper {

TOLLVANE_EXPORT QString toQString(const std::string &text);
TOLLVANE_EXPORT std::string toStdString(const QString &text);

TOLLVANE_EXPORT QStringList toQStringList(const std::vector<std::string> &list);
TOLLVANE_EXPORT QVariantList toQVariantList(const std::vector<std::string> &list);
TOLLVANE_EXPORT QVariantMap toQVariantMap(const std::map<std::string, std::string> &map);
TOLLVANE_EXPORT std::vector<std::string> toStdStringList(const QList<QString> &list);
// Every value goes through QVariant::toString(): values without a text form give "".
TOLLVANE_EXPORT std::map<std::string, std::string> toStdStringMap(const QMap<QString, QVariant> &map);

} // namespace morvath::python_wrapper
