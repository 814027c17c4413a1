#pragma once

#include <TollvaneWidgets/tollvane_dialogs_export.h>

#include <QByteArray>
#include <QDialog>

#include <memory>

class QHideEvent;
class QItemSelection;
class QResizeEvent;
class QShowEvent;
class QStandardItem;
class TollvaneDisplayPrivate;
struct QJsonParseError;

// The assay display dialog: a searchable list of checkable assays over an editor of the selected
// one's display settings, filled from and read back as a JSON object of each assay's settings.
class TOLLVANE_DIALOGS_EXPORT TollvaneDisplay : public QDialog
{
    Q_OBJECT

public:
    explicit TollvaneDisplay(QWidget *parent = nullptr);
    ~TollvaneDisplay() override;

    // The reader's error for the document setDisplayData last read (MissingObject: no object).
    QJsonParseError documentParseError() const;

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
    // Opening the dialog (the first show, or one after a hide) reloads the editor from the current
    // assay's stored settings; the first show shrinks a dialog larger than its screen's work area.
    void showEvent(QShowEvent *event) override;

protected:
    // Closing the dialog (not minimising it) makes the next show an opening again.
    void hideEvent(QHideEvent *event) override;

private Q_SLOTS:
    // Saves the assay shown until now and shows the newly selected one, if any.
    void selectionChangedSlot(const QItemSelection &before, const QItemSelection &after);
    // Stores the editor's values as the current assay's saved settings (none while there is none).
    void saveDisplayData();
    void clearSelectionSlot();
    void selectAllSlot();
    // Checking an assay selects its row.
    void selectOnCheck(QStandardItem *);

private:
    friend class TollvaneDisplayPrivate;
    std::unique_ptr<TollvaneDisplayPrivate> const d;
};
