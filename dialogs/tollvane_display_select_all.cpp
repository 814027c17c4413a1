// Select all and Clear: every box set in turn, the selection and the editor handed over once.

#include "dialogs/tollvane_display_p.h"

#include "dialogs/search_filter_proxy_model.h"
#include "dialogs/tollvane_display_ui.h"

#include <QItemSelectionModel>
#include <QStandardItem>
#include <QStandardItemModel>

void TollvaneDisplay::clearSelectionSlot()
{
    d->setEveryCheckState(Qt::Unchecked);
}

void TollvaneDisplay::selectAllSlot()
{
    d->setEveryCheckState(Qt::Checked);
}

// Each box is set as QStandardItem::setData sets it and heard by every observer; a checked box
// selects its row through selectOnCheck, which the sweep follows (docs/display-dialog.md).
void TollvaneDisplayPrivate::setEveryCheckState(Qt::CheckState state)
{
    const Call call(this);
    if (!call)
        return;
    const bool outermost = m_sweep.begin(selectedSourceRow());
    if (outermost) {
        m_heldBackList = ui->listView;
        m_listPaintedBeforeSweep = ui->listView->updatesEnabled();
        // With its updates off, the list skips locating each changed row to repaint it; turning
        // them on again repaints it whole.
        ui->listView->setUpdatesEnabled(false);
        m_proxyModel->holdCheckStateChanges();
    }
    const QVariant value(static_cast<int>(state));
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (QStandardItem *item = m_model->item(row, 0)) {
            m_sweep.setBox({item, row, state == Qt::Checked});
            item->setData(value, Qt::CheckStateRole);
            if (!call.dialogExists())
                return;
            m_sweep.setBox({});
        }
        // A slot on itemChanged may have refilled the dialog (which ended the sweep) or deleted a part.
        if (!call || !m_sweep.isRunning())
            break;
    }
    if (outermost && call.dialogExists())
        endSweep();
}

void TollvaneDisplayPrivate::endSweep()
{
    if (!m_sweep.isRunning())
        return;
    const Call call(this);
    if (call) {
        m_proxyModel->releaseCheckStateChanges();
        if (!call)
            return;
        const QModelIndex shown = m_sweep.selectedRow() < 0
                                      ? QModelIndex()
                                      : m_proxyModel->mapFromSource(m_model->index(m_sweep.selectedRow(), 0));
        // (A slot's search may have hidden the row since.)
        if (!shown.isValid())
            m_sweep.select(-1);
        // The sweep still runs: selectionChangedSlot finds this change followed already.
        if (selectedSourceRow() != m_sweep.selectedRow())
            ui->listView->selectionModel()->select(shown, QItemSelectionModel::ClearAndSelect);
        if (!call.dialogExists())
            return;
    }
    const CheckStateSweep::Outcome outcome = m_sweep.end();
    if (call && outcome.showCurrentAssay)
        updateDisplay();
    if (m_heldBackList)
        m_heldBackList->setUpdatesEnabled(m_listPaintedBeforeSweep);
}
