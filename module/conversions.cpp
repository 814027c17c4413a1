/*
 * Converts text and containers between UTF-8 std::string and Qt's types. The container functions
 * build a new result element by element through toQString or toStdString, so the encoding is
 * decided in those two alone.
 */
#include "module/conversions.h"

namespace morvath::python_wrapper {

QString toQString(const std::string &text)
{
    // The explicit length keeps text after an embedded zero byte; invalid UTF-8 is replaced rather
    // than refused.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string toStdString(const QString &text)
{
    return text.toUtf8().toStdString();
}

QStringList toQStringList(const std::vector<std::string> &list)
{
    QStringList result;
    result.reserve(qsizetype(list.size()));
    for (const std::string &element : list)
        result.append(toQString(element));
    return result;
}

QVariantList toQVariantList(const std::vector<std::string> &list)
{
    QVariantList result;
    result.reserve(qsizetype(list.size()));
    for (const std::string &element : list)
        result.append(QVariant(toQString(element)));
    return result;
}

QVariantMap toQVariantMap(const std::map<std::string, std::string> &map)
{
    QVariantMap result;
    // Should two keys decode to the same QString, the later one replaces the earlier.
    for (const auto &[key, value] : map)
        result.insert(toQString(key), QVariant(toQString(value)));
    return result;
}

std::vector<std::string> toStdStringList(const QList<QString> &list)
{
    std::vector<std::string> result;
    result.reserve(size_t(list.size()));
    for (const QString &element : list)
        result.push_back(toStdString(element));
    return result;
}

std::map<std::string, std::string> toStdStringMap(const QMap<QString, QVariant> &map)
{
    std::map<std::string, std::string> result;
    // Uses iterators because a range-for over a QMap gives the values without their keys. An
    // integer value 5 comes out as "5".
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        result[toStdString(it.key())] = toStdString(it.value().toString());
    return result;
}

} // namespace morvath::python_wrapper
