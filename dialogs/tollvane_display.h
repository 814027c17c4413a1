#pragma once

#include <TollvaneWidgets/tollvane_dialogs_export.h>

#include "dialogs/display_settings_document.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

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
    // A change of the rows or columns of the model (a slot on itemChanged that refills or clears
    // the dialog) ends Select all, Clear and the search filter's change if one of them is going
    // over the rows: Select all and Clear as far as they got, before the change is made.
    void endLoopsOverRows();
    // What the details editor holds, field by field.
    struct EditorValues
    {
        QString alias;
        QString uncertainty;
        // The text is the one shown for the document's own uncertainty, which no float holds
        // (1e39, 1e-50): the document's value is stored in place of the text's float.
        bool documentUncertainty = false;
        bool count = false;
        bool values = false;
        bool geometric = false;
    };
    // Fills the editor from one assay's settings; the assay name label shows m_currentAssay.
    void updateDisplay(const DisplaySettingsDocument::EditorSettings &settings);
    // The values the editor shows once updateDisplay has loaded `settings` into it, and back.
    EditorValues editorValuesFor(const DisplaySettingsDocument::EditorSettings &settings) const;
    DisplaySettingsDocument::EditorSettings settingsFor(const EditorValues &values) const;
    EditorValues shownEditorValues() const;
    // What the editor holds for m_currentAssay: while Select all or Clear runs, the values it has
    // not shown yet, if any.
    EditorValues currentEditorValues() const;
    // Puts `values` into the editor's widgets and m_currentAssay into the assay name label.
    void showInEditor(const EditorValues &values);
    // The row of m_model that the list has selected; -1 for none.
    int selectedSourceRow() const;
    // What a change of the list's selection to the model's row `sourceRow` (-1: none) does, for
    // a click, a checked box and Select all alike: the editor is saved into the assay shown until
    // now, then the row's assay becomes current and the editor is filled from its settings. While
    // Select all or Clear runs, the selection and the editor are those kept in m_checkAll.
    void selectionMovedTo(int sourceRow);
    // The assay name label: m_currentAssay elided to the label's width, whole as its tooltip.
    void showAssayName();
    // Shrinks the dialog to the space for windows of the screen it is placed on, if larger.
    void fitToScreen();
    // Select all and Clear: every row of the model, also those the search hides.
    void setEveryCheckState(Qt::CheckState state);
    // Hands the selection and the editor that Select all or Clear has reached to the selection
    // model and the editor's widgets, and ends it.
    void endCheckingAll();

    Ui_TollvaneDisplay *ui;
    // The document's members as read and the settings that saveDisplayData stored in their place.
    DisplaySettingsDocument m_displayData;
    // The assay the editor shows; the empty name (never a null string) while there is none.
    QString m_currentAssay;
    // The row of m_model that showed m_currentAssay when it became current: where the document
    // looks for it first.
    int m_currentRow;
    QStandardItemModel *m_model;
    SearchFilterProxyModel *m_proxyModel;
    // Set while the search filter changes, so that the selection changes it causes neither save
    // the editor nor make another assay current.
    bool m_filtering;
    // Set while Select all or Clear runs: the selection model and the editor's widgets learn only
    // where the loop ends.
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
    // The last uncertainty converted each way (value to text for the editor, text to value for a
    // save): Select all converts the same few values for every assay, and the conversions cost
    // more than the rest of its work on an assay.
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
    // The text that showInEditor put into the uncertainty field, and whether it stands for the
    // document's own uncertainty, which no float holds.
    QString m_shownUncertainty;
    bool m_shownDocumentUncertainty;
};
