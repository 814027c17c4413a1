#include "dialogs/tollvane_display.h"

#include "dialogs/display_settings_document.h"
#include "dialogs/name_tooltip_delegate.h"
#include "dialogs/screen_fit.h"
#include "dialogs/search_field_keys.h"
#include "dialogs/search_filter_proxy_model.h"
#include "dialogs/tollvane_display_ui.h"
#include "dialogs/uncertainty_validator.h"

#include <QApplication>
#include <QDebug>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QList>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStandardItem>
#include <QStandardItemModel>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

// "No current assay" is the empty name, as an empty string that is not null: a null QString is
// not an empty one to every lookup (QJsonObject::value with a null key crashes on Qt 6.8 when
// the document holds a key that was written with an escape). Every name the dialog keeps or
// looks up goes through assayName.
const QString NoAssay = QStringLiteral("");

const char *const DataChangedSignal = SIGNAL(dataChanged(QModelIndex, QModelIndex, QList<int>));
const char *const ItemChangedSignal = SIGNAL(itemChanged(QStandardItem *));

QString assayName(const QString &name)
{
    return name.isNull() ? NoAssay : name;
}

QString assayNameOf(const QModelIndex &index)
{
    return assayName(index.data(Qt::UserRole).toString());
}

// The row of the model that lists `name`: `hint` when it still does, else, since setDisplayData
// enters the rows in name order, looked up by halves; rows that a script has reordered are
// searched one by one.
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

// The assay list's model: a QStandardItemModel, to scripts too (no meta-object of its own), that
// tells the dialog how many receivers its signals have.
class AssayListModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;
    using QStandardItemModel::receivers;
};

// Rows of the assay list are as wide as the list whatever the names, so the list never scrolls
// sideways. (With uniform row sizes the list would otherwise take one row's width, the last
// row's, for all: one document's list would scroll and another's would cut names off.) The
// delegate elides a name wider than the list in its middle, so names that differ only at the
// end stay apart; the row's tooltip has the whole name.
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
    explicit TollvaneDisplayPrivate(TollvaneDisplay *q);
    ~TollvaneDisplayPrivate();

    // Builds the widgets, installs the validator and the models and makes the connections.
    void setUp();
    // The bodies of the dialog's slots of the same names.
    void selectionChangedSlot();
    void saveDisplayData();
    void selectOnCheck(QStandardItem *item);
    // What selectOnCheck does while Select all or Clear runs, for a box checked on the model's
    // `sourceRow`, or on a row the search hides (-1).
    void followCheckedBox(int sourceRow);
    // Applies a new search text to the list, quietly: no save, no other current assay.
    void searchTextChanged(const QString &text);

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
    // m_currentAssay, also while Select all has not set it yet.
    const QString &currentAssay() const;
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
    // Select all and Clear: every row of the model, also those the search hides.
    void setEveryCheckState(Qt::CheckState state);
    // Hands the selection and the editor that Select all or Clear has reached to the selection
    // model and the editor's widgets, and ends it.
    void endCheckingAll();
    // Sets the check state of `item`, the model's `row`, as QStandardItem::setData sets it, with
    // the model's signals blocked for that call (no slot runs inside it), and notes the change for
    // reportCheckStates. Whether the state changed, that is whether setData would have reported
    // it: a state of the same type and value is no change.
    bool setCheckStateQuietly(QStandardItem *item, const QVariant &state, int row);
    // The filter's one change of the rows whose check states setCheckStateQuietly has set.
    void reportCheckStates();
    // Whether the model's `signal` has receivers beyond the `ownReceivers` it had once the dialog
    // had made its connections (a script's, a tester's).
    bool othersHear(const char *signal, int ownReceivers) const;

    TollvaneDisplay *const q;
    Ui_TollvaneDisplay *ui;
    // The document's members as read and the settings that saveDisplayData stored in their place.
    DisplaySettingsDocument m_displayData;
    // The assay the editor shows; the empty name (never a null string) while there is none.
    QString m_currentAssay;
    // The row of m_model that showed m_currentAssay when it became current: where the document
    // looks for it first.
    int m_currentRow;
    // Set while the model's rows are the document's names in names() order, as setDisplayData
    // entered them: unset by any change of the rows, and of an item's data other than its box.
    bool m_rowsAsRead;
    AssayListModel *m_model;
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
        // The values the editor is to show for m_currentAssay, when editorPending: `editor`, or
        // while editorAsDocument the settings the document gives m_currentAssay, not made yet.
        EditorValues editor;
        bool editorPending = false;
        bool editorAsDocument = false;
        // Set while the loop runs with the model silent: nothing but the loop runs meanwhile.
        bool silent = false;
        // Set while the current assay is names().at(m_currentRow) and m_currentAssay not set.
        bool currentFromRow = false;
        // Whether the list was painted before.
        bool listUpdates = true;
        // The first and the last row whose check state changed and is not reported yet, and
        // whether each of them had a check state before (so that no row's size changed).
        int changedFirst = -1;
        int changedLast = -1;
        bool sizesKept = true;
    };
    CheckingAll m_checkAll;
    // The receivers of the model's dataChanged and itemChanged once the dialog has made its
    // connections: Qt's own, the filter's and the dialog's.
    int m_ownDataChangedReceivers;
    int m_ownItemChangedReceivers;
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

TollvaneDisplayPrivate::TollvaneDisplayPrivate(TollvaneDisplay *q)
    : q(q)
    , ui(new Ui_TollvaneDisplay)
    , m_currentAssay(NoAssay)
    , m_currentRow(-1)
    , m_rowsAsRead(false)
    , m_model(new AssayListModel(q))
    , m_proxyModel(new SearchFilterProxyModel(q))
    , m_filtering(false)
    , m_checkingAll(false)
    , m_ownDataChangedReceivers(0)
    , m_ownItemChangedReceivers(0)
    , m_open(false)
    , m_shownDocumentUncertainty(false)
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
    // A label's minimum width is otherwise that of its text: the name, once elided to a wide
    // label, would keep the dialog from being made narrower again.
    ui->assayNameLabel->setMinimumWidth(1);
    // A display name of any length is kept whole: QLineEdit's default maximum of 32,767
    // characters would cut a longer alias of the document at its first save.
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
                             m_rowsAsRead = false;
                     });

    m_proxyModel->setSourceModel(m_model);
    m_proxyModel->setFilterCaseSensitivity(Qt::CaseInsensitive);

    QObject::connect(m_model, &QStandardItemModel::itemChanged, q, &TollvaneDisplay::selectOnCheck);
    m_ownDataChangedReceivers = m_model->receivers(DataChangedSignal);
    m_ownItemChangedReceivers = m_model->receivers(ItemChangedSignal);

    QObject::connect(ui->lineEditSearch, &QLineEdit::textChanged, q,
                     [this](const QString &text) { searchTextChanged(text); });

    // Every row is one line: a check box and a name in the list's font. With uniform sizes the
    // view takes one row's size for all instead of measuring each row's text whenever it lays
    // the list out (on every filter change) or locates a row (on every selection change).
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
}

TollvaneDisplay::~TollvaneDisplay() = default;

bool TollvaneDisplay::run()
{
    const bool accepted = exec() == QDialog::Accepted;
    // exec() also returns when something else than closing the dialog ends its event loop
    // (QCoreApplication::exit): the dialog is not left on screen after the run.
    if (isVisible())
        hide();
    return accepted;
}

void TollvaneDisplay::setDisplayData(const QByteArray &display_data)
{
    // Called from a slot that Select all or Clear set off, it ends that first, as far as it got:
    // the editor shows what it showed then, and nothing of it reaches the new document.
    d->endCheckingAll();
    // No assay is current before the model is cleared, so the selection handling that the
    // clearing may fire saves nothing.
    d->m_currentAssay = NoAssay;
    d->m_currentRow = -1;
    d->m_model->clear();
    d->m_displayData.read(display_data);

    // The items are complete before they enter the model, so filling it fires no itemChanged;
    // they enter in one insertion rather than one per assay. The search is handed each name as
    // its item is made of it.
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
    // clear() leaves no column, and appending rows to a model without columns would insert the
    // column in the middle of inserting the rows, which no observer of the model can follow.
    d->m_model->setColumnCount(1);
    d->m_proxyModel->setNextRowTexts(std::move(texts));
    d->m_model->invisibleRootItem()->appendRows(items);

    d->m_rowsAsRead = true;

    if (d->m_model->rowCount() > 0)
        d->ui->listView->selectionModel()->select(d->m_proxyModel->index(0, 0), QItemSelectionModel::Select);
}

QByteArray TollvaneDisplay::displayData() const
{
    if (d->m_rowsAsRead) {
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
    d->saveDisplayData();
    QDialog::accept();
}

void TollvaneDisplay::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    qDebug() << "Resizing: " << width() << ", " << d->ui->lineEditDisplayName->width();
    // A window manager resizes at will (maximising, tiling): only the name follows the width,
    // and what the person has typed into the editor stays.
    d->showAssayName();
}

void TollvaneDisplay::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    qDebug() << "Showing: " << width() << ", " << d->ui->lineEditDisplayName->width();
    if (d->m_open || event->spontaneous()) {
        d->showAssayName();
        return;
    }
    d->m_open = true;
    d->updateDisplay(d->m_displayData.settingsOf(d->m_currentAssay, d->m_currentRow));
}

void TollvaneDisplay::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        d->m_open = false;
}

void TollvaneDisplayPrivate::selectionChangedSlot()
{
    if (m_filtering)
        return;
    const int sourceRow = selectedSourceRow();
    // While Select all or Clear runs, a change that a slot it set off made; its own changes are
    // followed already.
    if (m_checkingAll && sourceRow == m_checkAll.selectedRow)
        return;
    selectionMovedTo(sourceRow);
}

void TollvaneDisplayPrivate::selectOnCheck(QStandardItem *item)
{
    if (item->checkState() != Qt::Checked)
        return;
    // An assay the search hides maps to an invalid index: the command then only clears.
    const QModelIndex row = m_proxyModel->mapFromSource(item->index());
    if (!m_checkingAll) {
        ui->listView->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect);
        return;
    }
    followCheckedBox(row.isValid() ? item->row() : -1);
}

// Select all and Clear hand the selection model only the row they end on; what the command would
// do to the selection is followed here.
void TollvaneDisplayPrivate::followCheckedBox(int sourceRow)
{
    if (sourceRow != m_checkAll.selectedRow)
        selectionMovedTo(sourceRow);
}

void TollvaneDisplayPrivate::selectionMovedTo(int sourceRow)
{
    if (m_checkingAll)
        m_checkAll.selectedRow = sourceRow;
    saveDisplayData();
    // An emptied selection only saves: the editor keeps showing the assay, and later saves still
    // go to it.
    if (sourceRow < 0)
        return;
    m_currentRow = sourceRow;
    if (m_checkingAll && m_checkAll.silent) {
        // Nothing but the loop runs until it ends: the editor's values are made when needed, and
        // the assay's name, while the rows are the document's names, taken once it ends.
        m_checkAll.currentFromRow = m_rowsAsRead && sourceRow < m_displayData.names().size();
        if (!m_checkAll.currentFromRow)
            m_currentAssay = assayNameOf(m_model->index(sourceRow, 0));
        m_checkAll.editorPending = true;
        m_checkAll.editorAsDocument = true;
        return;
    }
    m_currentAssay = assayNameOf(m_model->index(sourceRow, 0));
    const EditorValues values = editorValuesFor(m_displayData.settingsOf(m_currentAssay, m_currentRow));
    if (m_checkingAll) {
        m_checkAll.editor = values;
        m_checkAll.editorPending = true;
        m_checkAll.editorAsDocument = false;
    } else {
        showInEditor(values);
    }
}

void TollvaneDisplayPrivate::saveDisplayData()
{
    const QString &assay = currentAssay();
    if (assay.isEmpty())
        return;
    if (m_checkingAll && m_checkAll.editorPending && m_checkAll.editorAsDocument) {
        m_displayData.saveAsShown(assay, m_currentRow);
        return;
    }
    m_displayData.save(assay, settingsFor(currentEditorValues()), m_currentRow);
}

const QString &TollvaneDisplayPrivate::currentAssay() const
{
    return m_checkingAll && m_checkAll.currentFromRow ? m_displayData.names().at(m_currentRow) : m_currentAssay;
}

void TollvaneDisplay::selectionChangedSlot(const QItemSelection &, const QItemSelection &)
{
    d->selectionChangedSlot();
}

// Filtering only hides rows. Left to themselves, hiding and revealing rows make the selection
// model report changes, so selectionChangedSlot would save the editor; and hiding the current row
// (the row last clicked) makes the view move the current row, and the selection with it, to a
// neighbour. So the filter changes under m_filtering and without a current row, which comes back
// afterwards if it is still shown. The selection model itself keeps the selected row while it is
// shown and drops it when it is hidden; when the search shows the current assay's row again while
// no row is selected, that row is selected and current again, as quietly.
void TollvaneDisplayPrivate::searchTextChanged(const QString &text)
{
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
    const bool wasFiltering = std::exchange(m_filtering, true);
    selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    m_proxyModel->setSearchText(text);
    // A slot that refilled or cleared the model meanwhile has ended the change
    // (endLoopsOverRows): the list, its selection and its current row are the new document's.
    if (!m_filtering)
        return;
    const QPersistentModelIndex revealed =
        selection->hasSelection() ? QModelIndex() : m_proxyModel->mapFromSource(hiddenAssay);
    if (revealed.isValid()) {
        selection->select(revealed, QItemSelectionModel::Select);
        if (!m_filtering)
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
    m_filtering = wasFiltering;
}

void TollvaneDisplay::saveDisplayData()
{
    d->saveDisplayData();
}

void TollvaneDisplay::selectOnCheck(QStandardItem *item)
{
    d->selectOnCheck(item);
}

void TollvaneDisplay::clearSelectionSlot()
{
    d->setEveryCheckState(Qt::Unchecked);
}

void TollvaneDisplay::selectAllSlot()
{
    d->setEveryCheckState(Qt::Checked);
}

// Each change is reported through itemChanged, and checking an assay selects its row, so Select
// all selects each assay it checks, one after another, and each selection change saves the
// editor into the assay shown until then and loads the next one. While the loop runs, that chain
// (selectOnCheck, selectionMovedTo) keeps the row that would be selected and the editor's values
// in m_checkAll instead of handing them to the selection model and the editor's widgets, which
// get only the outcome. Each box is set as QStandardItem::setData sets it, and whoever listens
// hears of it as setData reports it: on itemChanged as it is made, and on dataChanged one box at a
// time while anything besides the filter listens to that. Otherwise the filter, and through it
// the list, hears of the changed rows once, as one change from the first to the last of them, when
// the loop ends or before a change of the model's rows; and while only the dialog listens to
// itemChanged too, the boxes are set with the model silent. The list is repainted once afterwards.
//
// A slot on itemChanged (a script's) runs inside the loop, after selectOnCheck. A change of
// selection that it makes is followed in m_checkAll too, and a Select all or Clear that it starts
// goes on from there. One that refills or clears the dialog changes the model's rows, which ends
// the loop before the change (endLoopsOverRows): the loop touches no item after its change was
// reported.
void TollvaneDisplayPrivate::setEveryCheckState(Qt::CheckState state)
{
    const bool outermost = !m_checkingAll;
    if (outermost) {
        m_checkAll = CheckingAll();
        m_checkAll.selectedRow = selectedSourceRow();
        m_checkAll.listUpdates = ui->listView->updatesEnabled();
        m_checkingAll = true;
        // With its updates off, the list skips locating the rows of each change to repaint them;
        // turning them on again repaints it whole.
        ui->listView->setUpdatesEnabled(false);
    }
    const QVariant newState(static_cast<int>(state));
    if (!othersHear(ItemChangedSignal, m_ownItemChangedReceivers) &&
        !othersHear(DataChangedSignal, m_ownDataChangedReceivers)) {
        // Only the dialog hears of the items, so nothing else runs inside the loop: the boxes are
        // set with the model silent, and the dialog follows each change as its slot would.
        {
            const QSignalBlocker silent(m_model);
            m_checkAll.silent = true;
            // The filter's rows are some of the model's: as many of them are all of them.
            const bool everyRowShown = m_proxyModel->rowCount() == m_model->rowCount();
            for (int row = 0; row < m_model->rowCount(); ++row) {
                QStandardItem *item = m_model->item(row, 0);
                // As selectOnCheck, which follows a box checked and nothing else.
                if (item && setCheckStateQuietly(item, newState, row) && state == Qt::Checked) {
                    const bool shown = everyRowShown || m_proxyModel->mapFromSource(item->index()).isValid();
                    followCheckedBox(shown ? row : -1);
                }
            }
            m_checkAll.silent = false;
            if (std::exchange(m_checkAll.currentFromRow, false))
                m_currentAssay = m_displayData.names().at(m_currentRow);
        }
        if (outermost)
            endCheckingAll();
        return;
    }
    // A script's slot on itemChanged may connect one to dataChanged meanwhile.
    bool quiet = !othersHear(DataChangedSignal, m_ownDataChangedReceivers);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem *item = m_model->item(row, 0);
        if (!item)
            continue;
        if (quiet && othersHear(DataChangedSignal, m_ownDataChangedReceivers)) {
            // From now on dataChanged reports each box as it changes; the filter hears of the
            // boxes before first.
            reportCheckStates();
            quiet = false;
        }
        if (!quiet)
            item->setData(newState, Qt::CheckStateRole);
        else if (setCheckStateQuietly(item, newState, row))
            Q_EMIT m_model->itemChanged(item);
        if (!m_checkingAll)
            return;
    }
    if (outermost)
        endCheckingAll();
}

bool TollvaneDisplayPrivate::setCheckStateQuietly(QStandardItem *item, const QVariant &state, int row)
{
    const QVariant before = item->data(Qt::CheckStateRole);
    if (before.isValid() && before.metaType() == state.metaType() && before == state)
        return false;
    {
        const QSignalBlocker quiet(m_model);
        item->setData(state, Qt::CheckStateRole);
    }
    if (m_checkAll.changedFirst < 0)
        m_checkAll.changedFirst = row;
    m_checkAll.changedLast = std::max(m_checkAll.changedLast, row);
    m_checkAll.sizesKept = m_checkAll.sizesKept && before.isValid();
    return true;
}

// What the model's dataChanged of each box would have told the filter, and through it the list,
// told once: nothing else hears of the model's dataChanged meanwhile.
void TollvaneDisplayPrivate::reportCheckStates()
{
    const int first = std::exchange(m_checkAll.changedFirst, -1);
    const int last = std::exchange(m_checkAll.changedLast, -1);
    const bool sizesKept = std::exchange(m_checkAll.sizesKept, true);
    if (first < 0 || last >= m_model->rowCount())
        return;
    ui->listView->sizesKept = sizesKept;
    m_proxyModel->sourceDataChanged(m_model->index(first, 0), m_model->index(last, 0), {Qt::CheckStateRole});
    ui->listView->sizesKept = false;
}

bool TollvaneDisplayPrivate::othersHear(const char *signal, int ownReceivers) const
{
    return m_model->receivers(signal) > ownReceivers;
}

void TollvaneDisplayPrivate::endCheckingAll()
{
    if (!m_checkingAll)
        return;
    // (A slot on the filter's change that changes the model's rows has ended the loop meanwhile.)
    reportCheckStates();
    if (!m_checkingAll)
        return;
    const int selectedRow = m_checkAll.selectedRow;
    const QModelIndex shown =
        selectedRow < 0 ? QModelIndex() : m_proxyModel->mapFromSource(m_model->index(selectedRow, 0));
    // (A slot's search may have hidden the row since.)
    if (!shown.isValid())
        m_checkAll.selectedRow = -1;
    // m_checkingAll is still set: selectionChangedSlot finds this change followed already.
    if (selectedSourceRow() != m_checkAll.selectedRow)
        ui->listView->selectionModel()->select(shown, QItemSelectionModel::ClearAndSelect);
    if (m_checkAll.editorPending)
        showInEditor(currentEditorValues());
    m_checkingAll = false;
    ui->listView->setUpdatesEnabled(m_checkAll.listUpdates);
}

void TollvaneDisplayPrivate::endLoopsOverRows()
{
    m_rowsAsRead = false;
    endCheckingAll();
    m_filtering = false;
}

int TollvaneDisplayPrivate::selectedSourceRow() const
{
    const QModelIndexList rows = ui->listView->selectionModel()->selectedRows(0);
    return rows.isEmpty() ? -1 : m_proxyModel->mapToSource(rows.first()).row();
}

TollvaneDisplayPrivate::EditorValues
TollvaneDisplayPrivate::editorValuesFor(const DisplaySettingsDocument::EditorSettings &settings) const
{
    EditorValues values;
    values.alias = settings.alias;
    // As DisplaySettingsDocument::uncertaintyText shows it. A value that no float holds shows as
    // the float's text (inf, 0) and is written back as the document has it, unless edited.
    quint32 bits;
    std::memcpy(&bits, &settings.uncertainty, sizeof bits);
    UncertaintyMemo &memo = m_uncertaintyMemo;
    if (!memo.hasValue || memo.valueBits != bits) {
        memo.hasValue = true;
        memo.valueBits = bits;
        memo.textOfValue = DisplaySettingsDocument::uncertaintyText(settings.uncertainty);
    }
    values.uncertainty = memo.textOfValue;
    values.documentUncertainty = settings.documentUncertainty;
    values.count = settings.count;
    values.values = settings.values;
    values.geometric = settings.geometric;
    return values;
}

DisplaySettingsDocument::EditorSettings TollvaneDisplayPrivate::settingsFor(const EditorValues &values) const
{
    DisplaySettingsDocument::EditorSettings settings;
    settings.alias = values.alias;
    UncertaintyMemo &memo = m_uncertaintyMemo;
    if (!memo.hasText || memo.text != values.uncertainty) {
        memo.hasText = true;
        memo.text = values.uncertainty;
        memo.valueOfText = DisplaySettingsDocument::uncertaintyOfText(values.uncertainty);
    }
    settings.uncertainty = memo.valueOfText;
    settings.documentUncertainty = values.documentUncertainty;
    settings.count = values.count;
    settings.values = values.values;
    settings.geometric = values.geometric;
    return settings;
}

TollvaneDisplayPrivate::EditorValues TollvaneDisplayPrivate::shownEditorValues() const
{
    EditorValues values;
    values.alias = ui->lineEditDisplayName->text();
    values.uncertainty = ui->lineEditUncertainty->text();
    // The text shown for a value that no float holds, left as it was: the document's value.
    values.documentUncertainty = m_shownDocumentUncertainty && values.uncertainty == m_shownUncertainty;
    values.count = ui->cbDisplayCount->isChecked();
    values.values = ui->cbDisplayValues->isChecked();
    values.geometric = ui->rbgeometric->isChecked();
    return values;
}

TollvaneDisplayPrivate::EditorValues TollvaneDisplayPrivate::currentEditorValues() const
{
    if (!m_checkingAll || !m_checkAll.editorPending)
        return shownEditorValues();
    if (m_checkAll.editorAsDocument)
        return editorValuesFor(m_displayData.settingsOf(currentAssay(), m_currentRow));
    return m_checkAll.editor;
}

void TollvaneDisplayPrivate::showAssayName()
{
    const QFontMetrics metrics(ui->assayNameLabel->font());
    ui->assayNameLabel->setText(metrics.elidedText(m_currentAssay, Qt::ElideRight, ui->assayNameLabel->width()));
    ui->assayNameLabel->setToolTip(m_currentAssay);
    // A screen reader would read the label's text, cut to its width.
    ui->assayNameLabel->setAccessibleName(m_currentAssay);
}

void TollvaneDisplayPrivate::showInEditor(const EditorValues &values)
{
    showAssayName();
    ui->lineEditDisplayName->setText(values.alias);
    ui->lineEditUncertainty->setText(values.uncertainty);
    m_shownUncertainty = values.uncertainty;
    m_shownDocumentUncertainty = values.documentUncertainty;
    // Whatever Select all or Clear had yet to show is replaced (a show while it runs).
    m_checkAll.editorPending = false;
    ui->cbDisplayCount->setChecked(values.count);
    ui->cbDisplayValues->setChecked(values.values);
    // Only the chosen button is set; the pair's exclusivity clears the other.
    if (values.geometric)
        ui->rbgeometric->setChecked(true);
    else
        ui->rbArithmetic->setChecked(true);
}

void TollvaneDisplayPrivate::updateDisplay(const DisplaySettingsDocument::EditorSettings &settings)
{
    showInEditor(editorValuesFor(settings));
}
