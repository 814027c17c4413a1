#include "dialogs/tollvane_display.h"
#include "dialogs/tollvane_display_p.h"

#include "dialogs/name_tooltip_delegate.h"
#include "dialogs/screen_fit.h"
#include "dialogs/search_field_keys.h"
#include "dialogs/search_filter_proxy_model.h"
#include "dialogs/tollvane_display_ui.h"
#include "dialogs/uncertainty_validator.h"

#include <QDebug>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QList>
#include <QShowEvent>
#include <QStandardItem>
#include <QStandardItemModel>

#include <limits>
#include <utility>
#include <vector>

namespace {

// Rows as wide as the list whatever the names, so that the list never scrolls sideways; a name
// wider than the list is elided in its middle and whole in the row's tooltip.
class AssayRowDelegate : public NameToolTipDelegate
{
public:
    using NameToolTipDelegate::NameToolTipDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // QListView widens every row to the list's width, never narrows one.
        return QSize(0, NameToolTipDelegate::sizeHint(option, index).height());
    }
};

} // namespace

TollvaneDisplayPrivate::TollvaneDisplayPrivate(TollvaneDisplay *q)
    : q(q)
    , ui(new Ui_TollvaneDisplay)
    , m_currentAssay(NoAssay)
    , m_currentRow(-1)
    , m_rowsAreDocumentNames(false)
    , m_model(new QStandardItemModel(q))
    , m_proxyModel(new SearchFilterProxyModel(q))
    , m_editor(ui)
    , m_searchChanging(false)
    , m_listPaintedBeforeSweep(true)
    , m_open(false)
    , m_partLost(false)
    , m_modelLost(false)
    , m_call(nullptr)
{
}

TollvaneDisplayPrivate::~TollvaneDisplayPrivate()
{
    delete ui;
}

TollvaneDisplay::TollvaneDisplay(QWidget *parent)
    : QDialog(parent)
    , d(new TollvaneDisplayPrivate(this))
{
    d->setUp();
}

void TollvaneDisplayPrivate::setUp()
{
    ui->setupUi(q);
    new ScreenFit(q);
    // The name a script finds the list's model by, as it finds the widgets.
    m_model->setObjectName(QStringLiteral("assayModel"));
    // A label's minimum width is otherwise that of its text: the name, once elided to a wide
    // label, would keep the dialog from being made narrower again.
    ui->assayNameLabel->setMinimumWidth(1);
    m_editor.followLabelWidth();
    // QLineEdit's default maximum of 32,767 characters would cut a longer alias at its first save.
    ui->lineEditDisplayName->setMaxLength(std::numeric_limits<int>::max());

    ui->lineEditUncertainty->setValidator(new UncertaintyValidator(ui->lineEditUncertainty));

    // Connected before the search filter's own connections, so that a loop over the rows ends
    // (as far as it got, with the rows as it knew them) before anything follows the change.
    const auto endLoops = [this] { endLoopsOverRows(); };
    QObject::connect(m_model, &QAbstractItemModel::modelAboutToBeReset, q, endLoops);
    QObject::connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, q, endLoops);
    QObject::connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, q, endLoops);
    QObject::connect(m_model, &QAbstractItemModel::rowsAboutToBeMoved, q, endLoops);
    QObject::connect(m_model, &QAbstractItemModel::columnsAboutToBeInserted, q, endLoops);
    QObject::connect(m_model, &QAbstractItemModel::columnsAboutToBeRemoved, q, endLoops);
    QObject::connect(m_model, &QAbstractItemModel::columnsAboutToBeMoved, q, endLoops);
    // Also the change that QStandardItemModel::setItem makes when it replaces (deletes) an item.
    QObject::connect(m_model, &QAbstractItemModel::layoutAboutToBeChanged, q, endLoops);
    // A change of an item other than its check box may rename it.
    QObject::connect(m_model, &QAbstractItemModel::dataChanged, q,
                     [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                         if (roles.size() != 1 || roles.front() != Qt::CheckStateRole)
                             m_rowsAreDocumentNames = false;
                     });

    m_proxyModel->setSourceModel(m_model);
    m_proxyModel->setFilterCaseSensitivity(Qt::CaseInsensitive);

    QObject::connect(m_model, &QStandardItemModel::itemChanged, q, &TollvaneDisplay::selectOnCheck);
    QObject::connect(ui->lineEditSearch, &QLineEdit::textChanged, q,
                     [this](const QString &text) { searchTextChanged(text); });

    // Every row is one line: a check box and a name in the list's font. With uniform sizes the
    // view takes one row's size for all instead of measuring each row's text.
    ui->listView->setUniformItemSizes(true);
    ui->listView->setItemDelegate(new AssayRowDelegate(ui->listView));
    ui->listView->setTextElideMode(Qt::ElideMiddle);
    ui->listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->listView->setModel(m_proxyModel);
    QObject::connect(ui->listView->selectionModel(), &QItemSelectionModel::selectionChanged, q,
                     &TollvaneDisplay::selectionChangedSlot);

    QObject::connect(ui->selectButton, &QPushButton::clicked, q, &TollvaneDisplay::selectAllSlot);
    QObject::connect(ui->clearButton, &QPushButton::clicked, q, &TollvaneDisplay::clearSelectionSlot);
    new SearchFieldKeys(ui->lineEditSearch, ui->listView);
    watchParts();
}

bool TollvaneDisplay::run()
{
    const TollvaneDisplayPrivate::Call call(d.get());
    if (!call)
        return false;
    const bool accepted = exec() == QDialog::Accepted;
    // A slot may have deleted the dialog while it ran: exec() then returned Rejected.
    if (!call.dialogExists())
        return false;
    // exec() also returns when something else ends its event loop (QCoreApplication::exit): the
    // dialog is not left on screen after the run.
    if (isVisible())
        hide();
    return accepted;
}

void TollvaneDisplay::setDisplayData(const QByteArray &display_data)
{
    const TollvaneDisplayPrivate::Call call(d.get());
    if (!call)
        return;
    // Called from a slot that Select all or Clear set off, it ends that first, as far as it got.
    d->endSweep();
    if (!call)
        return;
    // No assay is current before the model is cleared, so the selection handling that the
    // clearing may fire saves nothing.
    d->m_currentAssay = NoAssay;
    d->m_currentRow = -1;
    d->m_model->clear();
    if (!call)
        return;
    d->m_displayData.read(display_data);
    // clear() leaves no column, and appending rows to a model without columns would insert the
    // column in the middle of inserting the rows, which no observer of the model can follow.
    d->m_model->setColumnCount(1);
    if (!call)
        return;

    // The items are complete before they enter the model, so filling it fires no itemChanged;
    // they enter in one insertion. The search is handed each name as its item is made of it.
    const QStringList &names = d->m_displayData.names();
    QList<QStandardItem *> items;
    items.reserve(names.size());
    SearchFilterProxyModel::RowTexts texts;
    texts.reserve(names.size());
    for (qsizetype row = 0; row < names.size(); ++row) {
        const QString &name = names.at(row);
        auto *item = new QStandardItem(name);
        item->setData(name, Qt::UserRole);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(d->m_displayData.isSelected(row) ? Qt::Checked : Qt::Unchecked);
        items.append(item);
        texts.append(name);
    }
    d->m_proxyModel->setNextRowTexts(std::move(texts));
    d->m_model->invisibleRootItem()->appendRows(items);
    if (!call)
        return;
    d->m_rowsAreDocumentNames = true;

    if (d->m_model->rowCount() > 0)
        d->ui->listView->selectionModel()->select(d->m_proxyModel->index(0, 0), QItemSelectionModel::Select);
}

QJsonParseError TollvaneDisplay::documentParseError() const
{
    return d->m_displayData.parseError();
}

// Read from the list's model and the document alone, so that the settings saved until a part was
// lost are not.
QByteArray TollvaneDisplay::displayData() const
{
    if (d->m_modelLost)
        return QByteArray();
    if (d->m_rowsAreDocumentNames) {
        // The rows are the document's names in their order: only their boxes are read.
        std::vector<bool> checked;
        checked.reserve(std::size_t(d->m_model->rowCount()));
        for (int row = 0; row < d->m_model->rowCount(); ++row) {
            const QStandardItem *item = d->m_model->item(row, 0);
            if (!item)
                break;
            checked.push_back(item->checkState() == Qt::Checked);
        }
        if (checked.size() == std::size_t(d->m_displayData.names().size()))
            return d->m_displayData.writeInNameOrder(checked);
    }
    QList<DisplaySettingsDocument::RowState> rows;
    rows.reserve(d->m_model->rowCount());
    for (int row = 0; row < d->m_model->rowCount(); ++row) {
        const QStandardItem *item = d->m_model->item(row, 0);
        if (item)
            rows.append({assayName(item->data(Qt::UserRole).toString()), item->checkState() == Qt::Checked});
        else
            rows.append({NoAssay, false});
    }
    return d->m_displayData.write(rows);
}

void TollvaneDisplay::accept()
{
    const TollvaneDisplayPrivate::Call call(d.get());
    if (call)
        d->saveDisplayData();
    QDialog::accept();
}

void TollvaneDisplay::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (d->m_partLost)
        return;
    qDebug() << "Resizing: " << width() << ", " << d->ui->lineEditDisplayName->width();
    // A window manager resizes at will (maximising, tiling): only the name follows the width,
    // and what the person has typed into the editor stays.
    d->m_editor.showName(d->m_currentAssay);
}

void TollvaneDisplay::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (d->m_partLost)
        return;
    qDebug() << "Showing: " << width() << ", " << d->ui->lineEditDisplayName->width();
    if (d->m_open || event->spontaneous()) {
        d->m_editor.showName(d->m_currentAssay);
        return;
    }
    d->m_open = true;
    d->updateDisplay();
}

void TollvaneDisplay::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        d->m_open = false;
}

void TollvaneDisplayPrivate::updateDisplay()
{
    m_editor.show(m_currentAssay, m_displayData.settingsOf(m_currentAssay, m_currentRow));
}

void TollvaneDisplay::selectionChangedSlot(const QItemSelection &, const QItemSelection &)
{
    d->selectionChangedSlot();
}

void TollvaneDisplayPrivate::selectionChangedSlot()
{
    if (m_partLost || m_searchChanging)
        return;
    const int sourceRow = selectedSourceRow();
    // While Select all or Clear runs, its own changes are followed already.
    if (m_sweep.isRunning() && sourceRow == m_sweep.selectedRow())
        return;
    selectionMovedTo(sourceRow);
}

void TollvaneDisplay::saveDisplayData()
{
    if (!d->m_partLost)
        d->saveDisplayData();
}

void TollvaneDisplayPrivate::saveDisplayData()
{
    if (m_currentAssay.isEmpty())
        return;
    if (m_sweep.isRunning() && m_sweep.showsStoredSettings())
        m_displayData.saveAsShown(m_currentAssay, m_currentRow);
    else
        m_displayData.save(m_currentAssay, m_editor.settings(), m_currentRow);
}

void TollvaneDisplay::selectOnCheck(QStandardItem *item)
{
    d->selectOnCheck(item);
}

void TollvaneDisplayPrivate::selectOnCheck(QStandardItem *item)
{
    if (m_partLost)
        return;
    // The box Select all or Clear just set: its state and row are the loop's.
    CheckStateSweep::Box box;
    if (m_sweep.takeBox(item, &box)) {
        if (!box.checked)
            return;
        const int sourceRow = m_proxyModel->showsSourceRow(box.row) ? box.row : -1;
        if (sourceRow != m_sweep.selectedRow())
            selectionMovedTo(sourceRow);
        return;
    }
    if (item->checkState() != Qt::Checked)
        return;
    // An assay the search hides maps to an invalid index: the command then only clears.
    const QModelIndex row = m_proxyModel->mapFromSource(item->index());
    if (!m_sweep.isRunning()) {
        ui->listView->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect);
        return;
    }
    // What the command does to the selection, followed by the sweep.
    const int sourceRow = row.isValid() ? item->row() : -1;
    if (sourceRow != m_sweep.selectedRow())
        selectionMovedTo(sourceRow);
}

void TollvaneDisplayPrivate::selectionMovedTo(int sourceRow)
{
    if (m_sweep.isRunning())
        m_sweep.select(sourceRow);
    saveDisplayData();
    // An emptied selection only saves: the editor keeps showing the assay, and later saves still
    // go to it.
    if (sourceRow < 0)
        return;
    m_currentRow = sourceRow;
    m_currentAssay = nameOfRow(sourceRow);
    if (m_sweep.isRunning())
        m_sweep.setShowsStoredSettings(true);
    else
        updateDisplay();
}

QString TollvaneDisplayPrivate::nameOfRow(int sourceRow) const
{
    const QStringList &names = m_displayData.names();
    if (m_rowsAreDocumentNames && sourceRow < names.size())
        return assayName(names.at(sourceRow));
    return assayNameOf(m_model->index(sourceRow, 0));
}

int TollvaneDisplayPrivate::selectedSourceRow() const
{
    const QModelIndexList rows = ui->listView->selectionModel()->selectedRows(0);
    return rows.isEmpty() ? -1 : m_proxyModel->mapToSource(rows.first()).row();
}

void TollvaneDisplayPrivate::endLoopsOverRows()
{
    m_rowsAreDocumentNames = false;
    endSweep();
    m_searchChanging = false;
}
