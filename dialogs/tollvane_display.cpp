#include "dialogs/tollvane_display.h"

#include "dialogs/assay_editor.h"
#include "dialogs/check_state_sweep.h"
#include "dialogs/display_settings_document.h"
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
#include <QPointer>
#include <QShowEvent>
#include <QStandardItem>
#include <QStandardItemModel>

#include <limits>
#include <utility>
#include <vector>

namespace {

// "No current assay" is the empty name, as an empty string that is not null: a null QString is
// not an empty one to every lookup (QJsonObject::value with a null key crashes on Qt 6.8).
const QString NoAssay = QStringLiteral("");

QString assayName(const QString &name)
{
    return name.isNull() ? NoAssay : name;
}

QString assayNameOf(const QModelIndex &index)
{
    return assayName(index.data(Qt::UserRole).toString());
}

// The row of the model that lists `name`: `hint` when it still does, else looked up by halves
// (setDisplayData enters the rows in name order), else one by one (a script reordered them).
QModelIndex indexOfAssay(const QStandardItemModel &model, const QString &name, int hint)
{
    if (hint >= 0 && hint < model.rowCount() && assayNameOf(model.index(hint, 0)) == name)
        return model.index(hint, 0);
    int low = 0;
    int high = model.rowCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (assayNameOf(model.index(middle, 0)) < name)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < model.rowCount() && assayNameOf(model.index(low, 0)) == name)
        return model.index(low, 0);
    for (int row = 0; row < model.rowCount(); ++row)
        if (assayNameOf(model.index(row, 0)) == name)
            return model.index(row, 0);
    return QModelIndex();
}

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

// The dialog's state and the behaviour behind its slots.
class TollvaneDisplayPrivate
{
public:
    // One call into the dialog. A slot that the call sets off may delete the dialog or one of its
    // parts: the call asks after each change that others hear whether it may go on, and models
    // the call is inside outlive the dialog until it returns.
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
    // The outermost call running, if any.
    Call *m_call;
};

TollvaneDisplayPrivate::Call::Call(TollvaneDisplayPrivate *d)
    : m_dialog(d->q)
    , m_d(d)
{
    if (!d->m_call)
        d->m_call = this;
}

TollvaneDisplayPrivate::Call::~Call()
{
    if (m_dialog && m_d->m_call == this)
        m_d->m_call = nullptr;
    qDeleteAll(m_kept);
}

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

void TollvaneDisplayPrivate::watchParts()
{
    const QObject *const parts[] = {m_model,
                                    m_proxyModel,
                                    ui->listView,
                                    ui->listView->selectionModel(),
                                    ui->lineEditSearch,
                                    ui->lineEditDisplayName,
                                    ui->lineEditUncertainty,
                                    ui->assayNameLabel,
                                    ui->cbDisplayCount,
                                    ui->cbDisplayValues,
                                    ui->rbArithmetic,
                                    ui->rbgeometric,
                                    ui->selectButton,
                                    ui->clearButton};
    for (const QObject *part : parts)
        QObject::connect(part, &QObject::destroyed, q, [this] { m_partLost = true; });
}

// A part deleted with the dialog, after this destructor, reaches none of the dialog's slots; the
// models that a running call is inside are deleted once it returns.
TollvaneDisplay::~TollvaneDisplay()
{
    for (QObject *part : findChildren<QObject *>())
        QObject::disconnect(part, nullptr, this, nullptr);
    if (d->m_call) {
        for (QObject *model : {static_cast<QObject *>(d->m_proxyModel), static_cast<QObject *>(d->m_model)}) {
            if (children().contains(model)) {
                model->setParent(nullptr);
                d->m_call->keep(model);
            }
        }
    }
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

QByteArray TollvaneDisplay::displayData() const
{
    if (d->m_partLost)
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

void TollvaneDisplayPrivate::endLoopsOverRows()
{
    m_rowsAreDocumentNames = false;
    endSweep();
    m_searchChanging = false;
}

// Filtering only hides rows: the filter changes under m_searchChanging and without a current row
// (docs/display-dialog.md says why).
void TollvaneDisplayPrivate::searchTextChanged(const QString &text)
{
    const Call call(this);
    if (!call)
        return;
    QListView *list = ui->listView;
    QItemSelectionModel *selection = list->selectionModel();
    // Persistent, as a slot on the filter's changes may refill or clear the model meanwhile.
    const QPersistentModelIndex current = m_proxyModel->mapToSource(selection->currentIndex());
    // Typing leaves the rows the person is looking at where they are: the row at the top
    // stays at the top while the search shows it, also when rows above it go or come back.
    const QModelIndex shownTop = list->isVisible() ? list->indexAt(QPoint(0, 0)) : QModelIndex();
    const int shownTopRow = shownTop.row();
    const QPersistentModelIndex top = m_proxyModel->mapToSource(shownTop);
    // The current assay's row, while the search hides it and no row is selected.
    QPersistentModelIndex hiddenAssay;
    if (!selection->hasSelection() && !m_currentAssay.isEmpty()) {
        const QModelIndex row = indexOfAssay(*m_model, m_currentAssay, m_currentRow);
        if (row.isValid() && !m_proxyModel->mapFromSource(row).isValid())
            hiddenAssay = row;
    }
    const bool wasFiltering = std::exchange(m_searchChanging, true);
    selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    m_proxyModel->setSearchText(text);
    // A slot that refilled or cleared the model meanwhile has ended the change (endLoopsOverRows).
    if (!call || !m_searchChanging)
        return;
    const QPersistentModelIndex revealed =
        selection->hasSelection() ? QModelIndex() : m_proxyModel->mapFromSource(hiddenAssay);
    if (revealed.isValid()) {
        selection->select(revealed, QItemSelectionModel::Select);
        if (!call || !m_searchChanging)
            return;
    }
    // A new current row makes the view scroll to it.
    const bool autoScroll = list->hasAutoScroll();
    list->setAutoScroll(false);
    selection->setCurrentIndex(revealed.isValid() ? QModelIndex(revealed) : m_proxyModel->mapFromSource(current),
                               QItemSelectionModel::NoUpdate);
    list->setAutoScroll(autoScroll);
    const QModelIndex newTop = m_proxyModel->mapFromSource(top);
    if (newTop.isValid() && newTop.row() != shownTopRow)
        list->scrollTo(newTop, QAbstractItemView::PositionAtTop);
    // The row that comes back selected is in view, where the person left it.
    if (revealed.isValid())
        list->scrollTo(revealed);
    m_searchChanging = wasFiltering;
}
