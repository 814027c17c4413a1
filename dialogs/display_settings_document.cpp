#include "dialogs/display_settings_document.h"
#include "dialogs/uncertainty_validator.h"

#include <QJsonDocument>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

const QString SelectedKey = QStringLiteral("selected");
const QString AliasKey = QStringLiteral("alias");
const QString UncertaintyKey = QStringLiteral("default_uncertainty");
const QString CountKey = QStringLiteral("include_count");
const QString ValuesKey = QStringLiteral("include_values");
const QString FactorKey = QStringLiteral("factor");

// Whether two names are one: the rows' names are the very strings names() holds, so mostly the
// same data.
bool sameName(const QString &a, const QString &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

} // namespace

void DisplaySettingsDocument::read(const QByteArray &text)
{
    // The document and the names read before go first, so that the new ones (and the list's items
    // made of them next) take the place they leave, rather than lying among the holes that the
    // old ones, freed afterwards, would leave among them.
    m_names = QStringList();
    m_document = QJsonObject();
    const QJsonDocument parsed = QJsonDocument::fromJson(text, &m_parseError);
    if (m_parseError.error == QJsonParseError::NoError && !parsed.isObject())
        m_parseError = QJsonParseError{0, QJsonParseError::MissingObject};
    m_document = parsed.object();
    std::vector<SavedAssay>().swap(m_saved);
    m_savedElsewhere.clear();

    // One assay per member in QString order, which is the order of the QVariantMap that
    // QJsonDocument::toVariant gives; the reader mostly keeps its keys so, one per name.
    m_names = m_document.keys();
    m_inMemberOrder = std::is_sorted(m_names.cbegin(), m_names.cend());
    if (!m_inMemberOrder) {
        // The reader may order escaped and plain names differently, and value() then misses
        // members: copied member by member, the object has one order (docs/display-dialog.md).
        QJsonObject members;
        for (auto member = m_document.constBegin(); member != m_document.constEnd(); ++member)
            members.insert(member.key(), member.value());
        m_document = members;
        m_names = m_document.keys();
        m_inMemberOrder = std::is_sorted(m_names.cbegin(), m_names.cend());
        if (!m_inMemberOrder)
            std::sort(m_names.begin(), m_names.end());
    }
    // A null QString is not an empty one to every lookup (QJsonObject::value with a null key
    // crashes on Qt 6.8 when the document holds a key that was written with an escape).
    for (QString &name : m_names) {
        if (name.isNull())
            name = QStringLiteral("");
    }

    m_selectedAsRead.assign(std::size_t(m_names.size()), SelectedAsRead::OtherOrAbsent);
    for (qsizetype row = 0; row < m_names.size(); ++row) {
        const QJsonObject settings = member(row).toObject();
        const auto selected = settings.constFind(SelectedKey);
        if (selected != settings.constEnd() && selected->isBool())
            m_selectedAsRead[std::size_t(row)] = selected->toBool() ? SelectedAsRead::True : SelectedAsRead::False;
    }
}

bool DisplaySettingsDocument::isSelected(qsizetype row) const
{
    switch (m_selectedAsRead.at(std::size_t(row))) {
    case SelectedAsRead::True:
        return true;
    case SelectedAsRead::False:
        return false;
    case SelectedAsRead::OtherOrAbsent:
        break;
    }
    // As QVariantMap::value(SelectedKey, true).toBool() on the member converted to a map: a
    // member that is no object, or has no "selected", is checked.
    const QJsonObject settings = member(row).toObject();
    const auto selected = settings.constFind(SelectedKey);
    return selected == settings.constEnd() || selected->toVariant().toBool();
}

DisplaySettingsDocument::EditorSettings DisplaySettingsDocument::settingsOf(const QString &name, qsizetype row) const
{
    const qsizetype at = indexOf(name, row);
    if (at < 0)
        return m_savedElsewhere.value(name);
    return isSaved(at) ? savedSettings(at) : settingsAsRead(at);
}

DisplaySettingsDocument::EditorSettings DisplaySettingsDocument::settingsAsRead(qsizetype at) const
{
    // A member that is no object gives no keys, as QVariant::toMap would give an empty map.
    const QJsonObject settings = member(at).toObject();
    EditorSettings editor;
    // A string's variant would only wrap the same string.
    const auto alias = settings.constFind(AliasKey);
    if (alias != settings.constEnd())
        editor.alias = alias->isString() ? alias->toString() : alias->toVariant().toString();
    const auto uncertainty = settings.constFind(UncertaintyKey);
    if (uncertainty != settings.constEnd()) {
        // A number's variant is a double, whose float within a float's range is the nearest one.
        const bool number = uncertainty->isDouble();
        const double value = number ? uncertainty->toDouble() : uncertainty->toVariant().toDouble();
        editor.uncertainty = number && std::abs(value) <= double(std::numeric_limits<float>::max())
                                 ? float(value)
                                 : uncertainty->toVariant().toFloat();
        // A number beyond a float's range converts to an infinity, and a non-zero one too near 0
        // converts to 0.
        editor.documentUncertainty = std::isinf(editor.uncertainty) || (editor.uncertainty == 0 && value != 0);
    }
    // A bool's variant converts to that bool.
    const auto toBool = [](const QJsonValueConstRef &value) {
        return value.isBool() ? value.toBool() : value.toVariant().toBool();
    };
    const auto count = settings.constFind(CountKey);
    if (count != settings.constEnd())
        editor.count = toBool(*count);
    const auto values = settings.constFind(ValuesKey);
    if (values != settings.constEnd())
        editor.values = toBool(*values);
    const auto factor = settings.constFind(FactorKey);
    if (factor != settings.constEnd())
        editor.geometric = toBool(*factor);
    return editor;
}

void DisplaySettingsDocument::save(const QString &name, const EditorSettings &settings, qsizetype row)
{
    const qsizetype at = indexOf(name, row);
    if (at < 0) {
        m_savedElsewhere.insert(name, settings);
        return;
    }
    if (m_saved.empty())
        m_saved.resize(std::size_t(m_names.size()));
    m_saved[std::size_t(at)] = {settings, SavedAssay::State::Values};
}

void DisplaySettingsDocument::saveAsShown(const QString &name, qsizetype row)
{
    const qsizetype at = indexOf(name, row);
    // Saved values are no longer the settings as read: they are converted now.
    if (at < 0 || (isSaved(at) && m_saved[std::size_t(at)].state == SavedAssay::State::Values)) {
        EditorSettings settings = settingsOf(name, at);
        settings.uncertainty = uncertaintyAsShown(settings.uncertainty);
        save(name, settings, at);
        return;
    }
    if (m_saved.empty())
        m_saved.resize(std::size_t(m_names.size()));
    m_saved[std::size_t(at)] = {EditorSettings(), SavedAssay::State::AsShown};
}

QString DisplaySettingsDocument::uncertaintyText(float value)
{
    return QStringLiteral("%1").arg(double(value), 0, 'g', -1);
}

float DisplaySettingsDocument::uncertaintyOfText(const QString &text)
{
    return UncertaintyValidator::valueOf(text);
}

float DisplaySettingsDocument::uncertaintyAsShown(float value) const
{
    if (!m_hasShownUncertainty || std::memcmp(&m_uncertaintyRead, &value, sizeof value) != 0) {
        m_hasShownUncertainty = true;
        m_uncertaintyRead = value;
        m_uncertaintyShown = uncertaintyOfText(uncertaintyText(value));
    }
    return m_uncertaintyShown;
}

QByteArray DisplaySettingsDocument::write(const QList<RowState> &rows) const
{
    // As fromVariant of every row's settings with "selected" set, converting only what changes;
    // rows that are the members in their order rewrite the document in place.
    if (m_inMemberOrder && rows.size() == m_names.size()) {
        QJsonObject document = m_document;
        qsizetype row = 0;
        for (; row < rows.size() && sameName(rows.at(row).name, m_names.at(row)); ++row)
            rewriteInPlace(document, row, rows.at(row).checked);
        if (row == rows.size())
            return QJsonDocument(document).toJson(QJsonDocument::Indented);
    }
    // Rows that a script added, removed, moved or renamed: one member per row, by name.
    QJsonObject document;
    for (const RowState &state : rows)
        document.insert(state.name, memberOf(state));
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

QByteArray DisplaySettingsDocument::writeInNameOrder(const std::vector<bool> &checked) const
{
    Q_ASSERT(checked.size() == std::size_t(m_names.size()));
    if (!m_inMemberOrder) {
        QList<RowState> rows;
        rows.reserve(m_names.size());
        for (qsizetype row = 0; row < m_names.size(); ++row)
            rows.append({m_names.at(row), checked[std::size_t(row)]});
        return write(rows);
    }
    QJsonObject document = m_document;
    for (qsizetype row = 0; row < m_names.size(); ++row)
        rewriteInPlace(document, row, checked[std::size_t(row)]);
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

void DisplaySettingsDocument::rewriteInPlace(QJsonObject &document, qsizetype row, bool checked) const
{
    // Only a member whose "selected" is not already the row's bool, or that was saved, is
    // written: the copy of the document as read stays shared until then.
    if (isSaved(row)) {
        *(document.begin() + row) = savedMember(savedSettings(row), member(row), checked);
        return;
    }
    if (m_selectedAsRead[std::size_t(row)] == (checked ? SelectedAsRead::True : SelectedAsRead::False))
        return;
    QJsonObject settings = member(row).toObject();
    settings.insert(SelectedKey, checked);
    *(document.begin() + row) = settings;
}

qsizetype DisplaySettingsDocument::indexOf(const QString &name, qsizetype row) const
{
    if (row >= 0 && row < m_names.size() && sameName(name, m_names.at(row)))
        return row;
    const auto at = std::lower_bound(m_names.cbegin(), m_names.cend(), name);
    return at != m_names.cend() && *at == name ? qsizetype(at - m_names.cbegin()) : -1;
}

QJsonValue DisplaySettingsDocument::member(qsizetype row) const
{
    return m_inMemberOrder ? (m_document.constBegin() + row).value() : m_document.value(m_names.at(row));
}

QJsonObject DisplaySettingsDocument::savedMember(const EditorSettings &settings, const QJsonValue &asRead,
                                                 bool checked) const
{
    QJsonObject member;
    member.insert(AliasKey, settings.alias);
    const QJsonValue documentUncertainty =
        settings.documentUncertainty ? asRead.toObject().value(UncertaintyKey) : QJsonValue(QJsonValue::Undefined);
    member.insert(UncertaintyKey,
                  documentUncertainty.isUndefined() ? QJsonValue(double(settings.uncertainty)) : documentUncertainty);
    member.insert(CountKey, settings.count);
    member.insert(ValuesKey, settings.values);
    member.insert(FactorKey, settings.geometric);
    member.insert(SelectedKey, checked);
    return member;
}

QJsonObject DisplaySettingsDocument::memberOf(const RowState &row) const
{
    const qsizetype at = indexOf(row.name, -1);
    if (at < 0) {
        const auto saved = m_savedElsewhere.constFind(row.name);
        if (saved != m_savedElsewhere.constEnd())
            return savedMember(*saved, QJsonValue(), row.checked);
        return QJsonObject{{SelectedKey, row.checked}};
    }
    if (isSaved(at))
        return savedMember(savedSettings(at), member(at), row.checked);
    QJsonObject settings = member(at).toObject();
    settings.insert(SelectedKey, row.checked);
    return settings;
}

bool DisplaySettingsDocument::isSaved(qsizetype at) const
{
    return std::size_t(at) < m_saved.size() && m_saved[std::size_t(at)].state != SavedAssay::State::NotSaved;
}

DisplaySettingsDocument::EditorSettings DisplaySettingsDocument::savedSettings(qsizetype at) const
{
    const SavedAssay &saved = m_saved[std::size_t(at)];
    if (saved.state == SavedAssay::State::Values)
        return saved.settings;
    EditorSettings settings = settingsAsRead(at);
    settings.uncertainty = uncertaintyAsShown(settings.uncertainty);
    return settings;
}
