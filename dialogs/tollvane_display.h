#pragma once

#include "module/export.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QVariantMap>

class QItemSelection;
class QResizeEvent;
class QShowEvent;
class QSortFilterProxyModel;
class QStandardItem;
class QStandardItemModel;
class Ui_TollvaneDisplay;

// The assay display dialog: a searchable list of checkable assays and, below it, an editor for
// the display settings of the selected assay. Filled from and read back as the display settings
// document, a JSON object mapping each assay name to its settings.
class TOLLVANE_EXPORT TollvaneDisplay : public QDialog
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
    // Both reload the editor from the current assay's stored settings, re-eliding its name.
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    // Saves the assay shown until now and shows the newly selected one, if any.
    void selectionChangedSlot(const QItemSelection &before, const QItemSelection &after);
    // Writes the editor's values into m_displayData under m_currentAssay (none while it is empty).
    void saveDisplayData();
    void clearSelectionSlot();
    void selectAllSlot();
    // Checking an assay selects its row.
    void selectOnCheck(QStandardItem *);

private:
    // Fills the editor from one assay's settings; the assay name label shows m_currentAssay.
    void updateDisplay(const QVariantMap &settings);

    Ui_TollvaneDisplay *ui;
    QVariantMap m_displayData;
    QString m_currentAssay;
    QStandardItemModel *m_model;
    QSortFilterProxyModel *m_proxyModel;
    // Set while the search filter changes, so that the selection changes it causes neither save
    // the editor nor make another assay current.
    bool m_filtering;
};
