#pragma once

// TollvaneDisplay's private class, shared by the dialog's sources and installed nowhere.

#include "dialogs/tollvane_display.h"

#include "dialogs/assay_editor.h"
#include "dialogs/check_state_sweep.h"
#include "dialogs/display_settings_document.h"

#include <QListView>
#include <QModelIndex>
#include <QPointer>
#include <QString>

#include <vector>

class QStandardItem;
class QStandardItemModel;
class SearchFilterProxyModel;
class Ui_TollvaneDisplay;

// "No current assay" is the empty name, as an empty string that is not null: a null QString is
// not an empty one to every lookup (QJsonObject::value with a null key crashes on Qt 6.8).
inline const QString NoAssay = QStringLiteral("");

inline QString assayName(const QString &name)
{
    return name.isNull() ? NoAssay : name;
}

inline QString assayNameOf(const QModelIndex &index)
{
    return assayName(index.data(Qt::UserRole).toString());
}

// The dialog's state and the behaviour behind its slots.
class TollvaneDisplayPrivate
{
public:
    // One call into the dialog, which asks after each change that others hear whether a slot has
    // deleted the dialog or a part; models the call is inside outlive the dialog until it returns.
    class Call
    {
    public:
        explicit Call(TollvaneDisplayPrivate *d);
        ~Call();
        Call(const Call &) = delete;
        Call &operator=(const Call &) = delete;

        bool dialogExists() const { return !m_dialog.isNull(); }
        // The dialog and every part it works with exist.
        explicit operator bool() const { return m_dialog && !m_d->m_partLost; }
        // Deletes `model` once this call returns.
        void keep(QObject *model) { m_kept.push_back(model); }

    private:
        QPointer<TollvaneDisplay> m_dialog;
        TollvaneDisplayPrivate *m_d;
        // The models of a dialog deleted while this, the outermost call, ran.
        std::vector<QObject *> m_kept;
    };

    explicit TollvaneDisplayPrivate(TollvaneDisplay *q);
    ~TollvaneDisplayPrivate();

    // Builds the widgets, installs the validator and the models and makes the connections.
    void setUp();
    // Every part the dialog works with, watched for a deletion from outside.
    void watchParts();

    // The bodies of the dialog's slots of the same names.
    void selectionChangedSlot();
    void saveDisplayData();
    void selectOnCheck(QStandardItem *item);
    void setEveryCheckState(Qt::CheckState state);
    // Applies a new search text to the list: no save, no other current assay.
    void searchTextChanged(const QString &text);

    // A change of the model's rows or columns (a slot that refills or clears the dialog) ends
    // Select all, Clear and a search change, as far as they got, before the change is made.
    void endLoopsOverRows();
    // Hands the selection and the editor that Select all or Clear reached to the selection model
    // and the editor's widgets.
    void endSweep();
    // The row of m_model that the list has selected; -1 for none.
    int selectedSourceRow() const;
    // The assay that the model's `sourceRow` lists: the document's name while the rows are its names.
    QString nameOfRow(int sourceRow) const;
    // A change of the list's selection to the model's `sourceRow` (-1: none): the editor is saved
    // into the assay shown until now, then the row's assay becomes current and is shown.
    void selectionMovedTo(int sourceRow);
    // Fills the editor from the current assay's stored settings.
    void updateDisplay();

    TollvaneDisplay *const q;
    Ui_TollvaneDisplay *ui;
    // The document's members as read and the settings that saveDisplayData stored in their place.
    DisplaySettingsDocument m_displayData;
    // The assay the editor shows; the empty name (never a null string) while there is none.
    QString m_currentAssay;
    // The row of m_model that listed m_currentAssay when it became current: looked at first.
    int m_currentRow;
    // Set while the model's rows are the document's names as setDisplayData entered them, so
    // that displayData reads only their boxes; any other change of the rows unsets it.
    bool m_rowsAreDocumentNames;
    QStandardItemModel *m_model;
    SearchFilterProxyModel *m_proxyModel;
    AssayEditor m_editor;
    // Set while the search text changes: the selection changes it causes neither save nor load.
    bool m_searchChanging;
    CheckStateSweep m_sweep;
    // The list whose painting Select all or Clear holds back, and whether it was painted before.
    QPointer<QListView> m_heldBackList;
    bool m_listPaintedBeforeSweep;
    // From the show that opens the dialog until it is closed: a show meanwhile (a maximised or
    // restored window) only re-elides the name and keeps the editor's edits.
    bool m_open;
    // Set once a part of the dialog (a widget, a model) was deleted from outside.
    bool m_partLost;
    // Set once the list's model was: displayData, which reads only it and the document, needs it.
    bool m_modelLost;
    // The outermost call running, if any.
    Call *m_call;
};
