#pragma once

#include <TollvaneWidgets/tollvane_dialogs_export.h>

#include <QByteArray>
#include <QDialog>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QHideEvent;
class QItemSelection;
class QResizeEvent;
class QShowEvent;
class QStandardItem;
class QStandardItemModel;
class SearchFilterProxyModel;
class Ui_TollvaneDisplay;

// The assay display dialog: a searchable list of checkable assays and, below it, an editor for
// the display settings of the selected assay. Filled from and read back as the display settings
// document, a JSON object mapping each assay name to its settings.
class TOLLVANE_DIALOGS_EXPORT TollvaneDisplay : public QDialog
{
    Q_OBJECT

public:
    explicit TollvaneDisplay(QWidget *parent = nullptr);
    ~TollvaneDisplay() override;

public Q_SLOTS:
    // Shows the dialog modally; true when it was closed with OK.
    bool run();
    // Replaces the assays and their settings with those of the document and makes the first
    // listed assay current. Text that is not a JSON object gives an empty list.
    void setDisplayData(const QByteArray &display_data);
    // The document: every assay's settings with "selected" taken from its check box.
    QByteArray displayData() const;

protected Q_SLOTS:
    // Saves the editor into the current assay, then closes as accepted.
    void accept() override;
    // Re-elides the assay name to the new width; the editor keeps what was typed into it.
    void resizeEvent(QResizeEvent *event) override;
    // Reloads the editor from the current assay's stored settings when the dialog is opened (a
    // show after a hide, or the first). On the first show, a dialog larger than the space its
    // screen has for windows is first shrunk to fit.
    void showEvent(QShowEvent *event) override;

protected:
    // Closing the dialog (not minimising it) makes the next show an opening again.
    void hideEvent(QHideEvent *event) override;

private Q_SLOTS:
    // Saves the assay shown until now and shows the newly selected one, if any.
    void selectionChangedSlot(const QItemSelection &before, const QItemSelection &after);
    // Stores the editor's values as m_currentAssay's saved settings (none while it is empty).
    void saveDisplayData();
    void clearSelectionSlot();
    void selectAllSlot();
    // Checking an assay selects its row.
    void selectOnCheck(QStandardItem *);

private:
    // Applies a new search text to the list, quietly: no save, no other current assay. Connected
    // to the search field's textChanged; not a slot of the meta-object, whose slots are fixed.
    void searchTextChanged(const QString &text);
    // A change of the rows or columns of the model (a slot on itemChanged that refills or clears
    // the dialog) ends Select all, Clear and the search filter's change if one of them is going
    // over the rows: Select all and Clear as far as they got, before the change is made.
    void endLoopsOverRows();
    // Fills the editor from one assay's settings; the assay name label shows m_currentAssay.
    void updateDisplay(const QVariantMap &settings);
    // What the details editor holds, field by field.
    struct EditorValues
    {
        QString alias;
        QString uncertainty;
        // The document's own uncertainty where no float holds it (1e39, 1e-50): stored in place of
        // the text's float while the text is the one shown for it. Invalid for every other value.
        QVariant documentUncertainty;
        bool count = false;
        bool values = false;
        bool geometric = false;
    };
    // The values the editor shows once updateDisplay has loaded `settings` into it.
    EditorValues editorValuesFor(const QVariantMap &settings) const;
    EditorValues shownEditorValues() const;
    // What the editor holds for m_currentAssay: while Select all or Clear runs, the values it has
    // not shown yet, if any.
    EditorValues currentEditorValues() const;
    // Stores `editor` as m_currentAssay's saved settings (none while it is empty).
    void saveSettings(const EditorValues &editor);
    // Puts `values` into the editor's widgets and m_currentAssay into the assay name label.
    void showInEditor(const EditorValues &values);
    // The row of m_model that the list has selected; -1 for none.
    int selectedSourceRow() const;
    // The assay name label: m_currentAssay elided to the label's width, whole as its tooltip.
    void showAssayName();
    // Shrinks the dialog to the space for windows of the screen it is placed on, if larger.
    void fitToScreen();
    // One assay's settings as the editor takes them: as saved, else the editor's keys as the
    // document gave them (converted as QJsonDocument::toVariant converts), else empty.
    QVariantMap settingsOf(const QString &assay) const;
    // Select all and Clear: every row of the model, also those the search hides.
    void setEveryCheckState(Qt::CheckState state);
    // While Select all or Clear runs: what a change of the selection to the model's row
    // `sourceRow` (-1: none) does, kept in m_checkAll instead of the selection and the editor.
    void followSelection(int sourceRow);
    // Hands the selection and the editor that Select all or Clear has reached to the selection
    // model and the editor's widgets, and ends it.
    void endCheckingAll();

    Ui_TollvaneDisplay *ui;
    // The display settings of every assay, held in two parts: the document's own members as
    // parsed, and the settings saveDisplayData stored, which take their place. Kept in JSON form,
    // the unsaved majority costs what the parsed document costs and is written back without
    // conversion.
    QJsonObject m_documentSettings;
    QHash<QString, QVariantMap> m_savedSettings;
    // The assay the editor shows; the empty name (never a null string) while there is none.
    QString m_currentAssay;
    QStandardItemModel *m_model;
    SearchFilterProxyModel *m_proxyModel;
    // Set while the search filter changes, so that the selection changes it causes neither save
    // the editor nor make another assay current.
    bool m_filtering;
    // Set while Select all or Clear runs: the loop selects and saves as it goes, so neither
    // selectOnCheck nor selectionChangedSlot acts on the changes it makes.
    bool m_checkingAll;
    // While m_checkingAll: the selection and the editor as Select all or Clear has made them so
    // far (a change that a slot it sets off makes is followed there too), handed over when it ends.
    struct CheckingAll
    {
        // The model's row that is selected; -1 for none.
        int selectedRow = -1;
        // The values the editor is to show for m_currentAssay, when editorPending.
        EditorValues editor;
        bool editorPending = false;
        // The item whose check state the loop is setting: its own change, not a slot's.
        const QStandardItem *settingItem = nullptr;
        // Whether the list was painted before.
        bool listUpdates = true;
    };
    CheckingAll m_checkAll;
    // Whether the dialog was shown before: only the first show fits it to its screen, so that a
    // size the person chose later stays.
    bool m_shownBefore;
    // Set from the show that opens the dialog until it is closed: a show event while it is set
    // (Qt 6.8 sends one when a shown dialog is maximised, the window system one when a minimised
    // one is restored) only re-elides the name, as a resize does, and keeps the editor's edits.
    bool m_open;
    // The last uncertainty converted each way, by editorValuesFor (value to text) and by
    // saveSettings (text to value): Select all converts the same few values for every assay, and
    // the conversions cost more than the rest of its work on an assay.
    struct UncertaintyMemo
    {
        bool hasValue = false;
        quint32 valueBits = 0;
        QString textOfValue;
        bool hasText = false;
        QString text;
        float valueOfText = 0;
    };
    mutable UncertaintyMemo m_uncertaintyMemo;
    // The text that showInEditor put into the uncertainty field, and the document's value that it
    // stands for when no float holds that value (invalid otherwise).
    QString m_shownUncertainty;
    QVariant m_shownDocumentUncertainty;
};
