#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The display settings document: a JSON object mapping each assay name to its settings. It holds
// the document's members as read and, in their place, the settings that the details editor saved
// for an assay, and writes the document back with each assay's "selected" taken from its check box.
// Every assay that was never saved comes back as read, keys of the script's own included.
class DisplaySettingsDocument
{
public:
    // The five settings that the details editor shows and saves for one assay.
    struct EditorSettings
    {
        QString alias;
        float uncertainty = 0;
        bool count = false;
        bool values = false;
        bool geometric = false;
        // The uncertainty is the document's own, a number that no float holds (1e39, 1e-50):
        // written back as the document has it, not as `uncertainty` (an infinity, or 0).
        bool documentUncertainty = false;

        friend bool operator==(const EditorSettings &a, const EditorSettings &b)
        {
            return a.alias == b.alias && a.uncertainty == b.uncertainty && a.count == b.count && a.values == b.values &&
                   a.geometric == b.geometric && a.documentUncertainty == b.documentUncertainty;
        }
    };

    // One row of the list when the document is written: the assay's name and its check box.
    struct RowState
    {
        QString name;
        bool checked = false;
    };

    // Replaces the document and drops every saved setting. Text that is not a JSON object gives
    // a document without assays.
    void read(const QByteArray &text);
    // Why the last read() found no JSON object: the reader's error, or MissingObject at offset 0
    // for a document whose top level is no object (an array); NoError for an object and before a read.
    const QJsonParseError &parseError() const { return m_parseError; }

    // The assays, one per member, in QString order of their names (case-sensitive, by UTF-16
    // code unit). "No name" is the empty string, never a null one.
    const QStringList &names() const { return m_names; }
    // Whether the assay of names().at(row) starts checked: its "selected", true when absent or
    // when its settings are no object.
    bool isSelected(qsizetype row) const;

    // The settings the editor shows for `name`: as saved, else the editor's keys as the document
    // gives them (converted as QJsonDocument::toVariant and QVariant convert them), else the
    // defaults. `row`, the assay's place in names() if known, spares the search for it.
    EditorSettings settingsOf(const QString &name, qsizetype row = -1) const;
    // Stores `settings` as the assay's saved settings: from then on its member in the document
    // is exactly the editor's five keys plus "selected".
    void save(const QString &name, const EditorSettings &settings, qsizetype row = -1);
    // Saves what the editor saves once it has shown the assay's settings and nothing was typed:
    // settingsOf(name) with the uncertainty as uncertaintyOfText(uncertaintyText()) gives it back.
    // Settings as read are read when they are next needed, not now.
    void saveAsShown(const QString &name, qsizetype row = -1);

    // How the details editor shows an uncertainty (C-locale %g: six significant digits, trailing
    // zeros dropped), and the value it stores for a text.
    static QString uncertaintyText(float value);
    static float uncertaintyOfText(const QString &text);

    // The document as indented JSON text: one member per row, its settings as saved or as read,
    // with "selected" set from the row's check box. Members appear in key order.
    QByteArray write(const QList<RowState> &rows) const;
    // The same for rows that are names() in their order, names().at(row) with the box checked[row].
    QByteArray writeInNameOrder(const std::vector<bool> &checked) const;

private:
    // An assay's saved settings: the editor's values, or (AsShown) the settings as read as the
    // editor shows them, which are read when they are next needed.
    struct SavedAssay
    {
        enum class State : std::uint8_t { NotSaved, Values, AsShown };
        EditorSettings settings;
        State state = State::NotSaved;
    };
    // What read() found of a member's "selected": how write() knows a member it need not rewrite.
    enum class SelectedAsRead : std::uint8_t { OtherOrAbsent, False, True };

    // The place of `name` in names(); -1 for a name the document does not hold.
    qsizetype indexOf(const QString &name, qsizetype row) const;
    // The settings of names().at(row) as read.
    QJsonValue member(qsizetype row) const;
    // The member that a saved assay is written as, "selected" included.
    // `asRead` is the assay's member as read, which holds an uncertainty that no float holds.
    QJsonObject savedMember(const EditorSettings &settings, const QJsonValue &asRead, bool checked) const;
    // Sets the member of names().at(row) in `document`, a copy of the document as read in
    // names() order, as the row with the box `checked` has it.
    void rewriteInPlace(QJsonObject &document, qsizetype row, bool checked) const;
    // The member of one row: saved, else as read, with "selected" set.
    QJsonObject memberOf(const RowState &row) const;
    // Whether names().at(at) is saved, and its saved settings.
    bool isSaved(qsizetype at) const;
    EditorSettings savedSettings(qsizetype at) const;
    // The editor's settings of names().at(at) as read.
    EditorSettings settingsAsRead(qsizetype at) const;
    // An uncertainty through uncertaintyText and uncertaintyOfText.
    float uncertaintyAsShown(float value) const;

    QJsonObject m_document;
    QJsonParseError m_parseError{0, QJsonParseError::NoError};
    QStringList m_names;
    // Whether the document's members are in names() order, so that the row of a name is the
    // place of its member.
    bool m_inMemberOrder = true;
    std::vector<SelectedAsRead> m_selectedAsRead;
    // One per assay in names() order once anything is saved.
    std::vector<SavedAssay> m_saved;
    // Saved settings of names that the document does not hold (a row that a script added).
    QHash<QString, EditorSettings> m_savedElsewhere;
    // The last uncertainty that uncertaintyAsShown converted: the assays of one document mostly
    // share a few.
    mutable bool m_hasShownUncertainty = false;
    mutable float m_uncertaintyRead = 0;
    mutable float m_uncertaintyShown = 0;
};
