#include "dialogs/tollvane_selection.h"

#include "dialogs/check_counts.h"
#include "dialogs/name_tooltip_delegate.h"
#include "dialogs/screen_fit.h"
#include "dialogs/selection_item.h"
#include "dialogs/tollvane_selection_ui.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidgetItemIterator>

#include <utility>

class TollvaneSelectionPrivate final : public SelectionItem::Reaction
{
public:
    explicit TollvaneSelectionPrivate(TollvaneSelection *dialog);
    TollvaneSelectionPrivate(const TollvaneSelectionPrivate &) = delete;
    TollvaneSelectionPrivate &operator=(const TollvaneSelectionPrivate &) = delete;
    ~TollvaneSelectionPrivate();

    // Checked when every child is, unchecked when none is, partly checked otherwise; the group
    // has at least one child.
    Qt::CheckState stateOfChildren(const QTreeWidgetItem *group) const;
    // What the tree's rows do to the counts, before any slot of a script's hears of it.
    void rowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void rowsInserted(const QModelIndex &parent, int first, int last);
    // Passes a change of `item` on (a group's state to its children, a library's to its group),
    // shows the groups again if slots changed rows meanwhile, and decides OK; `item` is null when
    // a slot deleted it. Runs with m_updating set, and clears it unless a slot deleted the dialog.
    void passOn(QTreeWidgetItem *item, int column);
    // A change of one of the dialog's items, once it has reached every slot.
    void afterEverySlot(QTreeWidgetItem *item, int column) override;
    // Sets every child of `group` to the group's state; false if a slot deleted the dialog.
    bool checkChildrenOf(QTreeWidgetItem *group);
    // Shows every group's state from its libraries, again while slots remove rows meanwhile;
    // false if a slot deleted the dialog.
    bool showGroupStatesAgain();
    // A check state the dialog sets itself, told apart from a slot's change meanwhile.
    void setOwnCheckState(QTreeWidgetItem *item, Qt::CheckState state);
    // A script added, removed or cleared away rows: the groups and OK follow, once the dialog's
    // own slot or fill (if one runs) has done its part.
    void rowsChanged();

    TollvaneSelection *const q;
    Ui_TollvaneSelection *ui;
    bool m_updating;
    // Guards the dialog's reactions to the rows setAvailableItems enters itself.
    bool m_filling;
    // A script changed rows while the dialog was busy: every group's state is shown again.
    bool m_groupStatesStale;
    // Rows removed so far (the model's resets included), for TreeWatch.
    unsigned m_removals;
    // The item whose check state the dialog is setting, until its notification arrives.
    const QTreeWidgetItem *m_ownChange;
    // Groups a slot checked or unchecked while the dialog was busy.
    QList<QPersistentModelIndex> m_slotsGroupChecks;
    // The group setAvailableItems enters (unchecked, and so counted already), until it is in.
    const QTreeWidgetItem *m_enteringGroup;
    // The groups follow a script's inserted rows once the event loop runs.
    bool m_groupStatesRefreshQueued;
    CheckCounts counts;
    // The parts the dialog uses, held so that one deleted from outside is seen as gone.
    QPointer<SelectionTree> tree;
    QPointer<QRadioButton> compound;
    QPointer<QRadioButton> batch;
    QPointer<QDialogButtonBox> buttons;
};

namespace {

// What a loop of the dialog's asks after each change it makes: whether a slot has since deleted
// the dialog or removed rows of its tree, so that the items the loop holds may be gone.
class TreeWatch
{
public:
    TreeWatch(TollvaneSelection *dialog, const TollvaneSelectionPrivate *d)
        : m_dialog(dialog)
        , m_d(d)
        , m_removals(d->m_removals)
    {
    }

    bool dialogDeleted() const { return m_dialog.isNull(); }
    bool interrupted() const { return m_dialog.isNull() || m_d->m_removals != m_removals || !m_d->tree; }

private:
    const QPointer<TollvaneSelection> m_dialog;
    const TollvaneSelectionPrivate *const m_d;
    const unsigned m_removals;
};

} // namespace

TollvaneSelectionPrivate::TollvaneSelectionPrivate(TollvaneSelection *dialog)
    : q(dialog)
    , ui(new Ui_TollvaneSelection)
    , m_updating(false)
    , m_filling(false)
    , m_groupStatesStale(false)
    , m_removals(0)
    , m_ownChange(nullptr)
    , m_enteringGroup(nullptr)
    , m_groupStatesRefreshQueued(false)
{
}

TollvaneSelectionPrivate::~TollvaneSelectionPrivate()
{
    delete ui;
}

TollvaneSelection::TollvaneSelection(QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<TollvaneSelectionPrivate>(this))
{
    Ui_TollvaneSelection *ui = d->ui;
    ui->setupUi(this);
    new ScreenFit(this);
    d->tree = static_cast<SelectionTree *>(ui->treeWidget);
    d->compound = ui->rbCompound;
    d->batch = ui->rbBatch;
    d->buttons = ui->buttonBox;
    // A name wider than the tree is cut off; its tooltip shows it whole.
    ui->treeWidget->setItemDelegate(new NameToolTipDelegate(ui->treeWidget));
    enableOKButton();
    connect(ui->treeWidget, &QTreeWidget::itemChanged, this, &TollvaneSelection::listSelectionChanged);
    // Made before a script can connect to the model, so that the dialog hears of a removal first.
    QAbstractItemModel *model = ui->treeWidget->model();
    TollvaneSelectionPrivate *rows = d.get();
    connect(
        model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [rows](const QModelIndex &parent, int first, int last) { rows->rowsAboutToBeRemoved(parent, first, last); });
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [rows] {
        ++rows->m_removals;
        rows->counts.clear();
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [rows] { rows->rowsChanged(); });
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [rows](const QModelIndex &parent, int first, int last) { rows->rowsInserted(parent, first, last); });
    connect(model, &QAbstractItemModel::modelReset, this, [rows] { rows->rowsChanged(); });
}

TollvaneSelection::~TollvaneSelection()
{
    // QWidget's destructor deletes the tree after this one has run: its model's last reset must
    // not reach the dialog's slots.
    if (d->tree) {
        disconnect(d->tree->model(), nullptr, this, nullptr);
        disconnect(d->tree, nullptr, this, nullptr);
        // Deleted from a slot while the tree notifies: the call of Qt's that notified goes on
        // with the tree and its model once the slot returns, so they go from the event loop.
        if (d->m_updating || d->m_filling || SelectionItem::Notification::running()) {
            d->tree->hide();
            d->tree->setParent(nullptr);
            d->tree->deleteLater();
        }
    }
}

bool TollvaneSelection::run()
{
    const QPointer<TollvaneSelection> self(this);
    const bool accepted = exec() == QDialog::Accepted;
    if (!self)
        return false; // deleted while its loop ran
    // A modal loop ended by anything but done() (QCoreApplication::exit) leaves the window up, and
    // Qt keeps a window hidden without its modality in its list of modal windows.
    if (isVisible()) {
        setAttribute(Qt::WA_ShowModal, true);
        hide();
        setAttribute(Qt::WA_ShowModal, false);
    }
    return accepted;
}

void TollvaneSelection::setAvailableItems(const QVariantMap &available_items)
{
    QTreeWidget *tree = d->tree;
    if (!tree)
        return;
    const TreeWatch watch(this, d.get());
    const bool wasFilling = std::exchange(d->m_filling, true);
    // Each group is built whole before it enters the tree, so the fill notifies no itemChanged:
    // every new item is unchecked, which changes neither a group's state nor OK.
    for (auto entry = available_items.constBegin(); entry != available_items.constEnd(); ++entry) {
        auto *group = new SelectionItem(QStringList(entry.key()));
        const QVariantList libraries = entry.value().toList();
        for (const QVariant &library : libraries) {
            auto *item = new SelectionItem(group, QStringList(library.toString()));
            item->setCheckState(0, Qt::Unchecked);
            item->setData(0, Qt::UserRole, LibraryMarker);
        }
        group->setCheckState(0, Qt::Unchecked);
        {
            // A slot on rowsInserted may delete the group, which Qt reads after notifying.
            const SelectionItem::Notification notification;
            d->m_enteringGroup = group;
            tree->addTopLevelItem(group);
        }
        if (watch.dialogDeleted())
            break;
        d->m_enteringGroup = nullptr;
        if (watch.interrupted())
            break; // what the slot did is the last word
        tree->expandItem(group);
        if (watch.interrupted())
            break;
    }
    if (watch.dialogDeleted())
        return;
    d->m_filling = wasFilling;
    if (d->m_groupStatesStale)
        d->rowsChanged();
}

QStringList TollvaneSelection::selectedItems() const
{
    QStringList selected;
    if (!d->tree)
        return selected;
    for (QTreeWidgetItemIterator it(d->tree); *it; ++it) {
        if ((*it)->checkState(0) == Qt::Checked && carriesLibraryMarker(*it, 0))
            selected.append((*it)->text(0));
    }
    return selected;
}

QString TollvaneSelection::aggregationMode() const
{
    const bool compound = d->compound ? d->compound->isChecked() : !(d->batch && d->batch->isChecked());
    return compound ? QStringLiteral("compound") : QStringLiteral("batch");
}

void TollvaneSelection::listSelectionChanged(QTreeWidgetItem *item, int column)
{
    // Counted before the guard: a slot's change during the dialog's own loops counts all the same.
    d->counts.itemChanged(item);
    if (d->m_updating || d->m_filling) {
        // The first notification of the item the dialog sets is its own; any other is a slot's,
        // passed on once the dialog's call is done.
        if (std::exchange(d->m_ownChange, nullptr) == item)
            return;
        d->m_groupStatesStale = true;
        if (!carriesLibraryMarker(item, column) && d->tree)
            d->m_slotsGroupChecks.append(d->tree->indexFromItem(item));
        return;
    }
    d->m_updating = true;
    // A change of one of the dialog's items is passed on once every slot has heard of it: the
    // changes the dialog makes then are notified inside no other, so a slot that deletes items
    // on them deletes none that a notification still hands out. A script's own item's change is
    // passed on here.
    if (SelectionItem::Notification::afterEverySlot(item, column, d.get()))
        return;
    d->passOn(item, column);
}

void TollvaneSelectionPrivate::afterEverySlot(QTreeWidgetItem *item, int column)
{
    // An item a slot took out of the tree passes nothing on; its removal showed the groups again.
    passOn(item && item->treeWidget() == tree ? item : nullptr, column);
}

void TollvaneSelectionPrivate::passOn(QTreeWidgetItem *item, int column)
{
    // Items that a nested slot deletes keep their memory until this call's caller is done.
    const SelectionItem::Notification notification;
    const TreeWatch watch(q, this);
    const SelectionTree::CheckBatch batch(tree);
    if (item) {
        if (!carriesLibraryMarker(item, column) && !checkChildrenOf(item))
            return;
        // A group shows the state of all its children, a script's unmarked ones too.
        if (!watch.interrupted()) {
            if (QTreeWidgetItem *group = item->parent()) {
                setOwnCheckState(group, stateOfChildren(group));
                if (watch.dialogDeleted())
                    return;
            }
        }
    }
    if (watch.interrupted())
        m_groupStatesStale = true;
    if (!showGroupStatesAgain())
        return;
    q->enableOKButton();
    m_ownChange = nullptr;
    m_updating = false;
}

bool TollvaneSelectionPrivate::checkChildrenOf(QTreeWidgetItem *group)
{
    // A group that already shows its children's state changed in looks only (a tooltip, a colour,
    // a font, a name): there is nothing to pass on.
    const Qt::CheckState state = group->checkState(0);
    if (group->childCount() == 0 || stateOfChildren(group) == state)
        return true;
    const TreeWatch watch(q, this);
    const SelectionTree::CheckBatch batch(tree);
    for (int i = 0; !watch.interrupted() && i < group->childCount(); ++i)
        setOwnCheckState(group->child(i), state);
    return !watch.dialogDeleted();
}

void TollvaneSelectionPrivate::setOwnCheckState(QTreeWidgetItem *item, Qt::CheckState state)
{
    m_ownChange = item;
    item->setCheckState(0, state);
}

bool TollvaneSelectionPrivate::showGroupStatesAgain()
{
    while (std::exchange(m_groupStatesStale, false)) {
        const TreeWatch watch(q, this);
        const SelectionTree::CheckBatch batch(tree);
        // Groups a slot checked or unchecked meanwhile pass their state on first.
        while (!m_slotsGroupChecks.isEmpty() && !watch.interrupted()) {
            const QPersistentModelIndex group = m_slotsGroupChecks.takeFirst();
            if (group.isValid() && !checkChildrenOf(tree->itemFromIndex(group)))
                return false;
        }
        for (int i = 0; !watch.interrupted() && i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *group = tree->topLevelItem(i);
            if (group->childCount() > 0)
                setOwnCheckState(group, stateOfChildren(group));
            else if (group->checkState(0) == Qt::PartiallyChecked)
                setOwnCheckState(group, Qt::Unchecked); // a script took its last libraries away
        }
        if (watch.dialogDeleted())
            return false;
        if (watch.interrupted() && tree)
            m_groupStatesStale = true;
    }
    return true;
}

void TollvaneSelectionPrivate::rowsChanged()
{
    m_groupStatesStale = true;
    if (m_updating || m_filling)
        return;
    m_updating = true;
    // A slot may delete what Qt's insertion or removal still reads once this returns.
    const SelectionItem::Notification notification;
    if (!showGroupStatesAgain())
        return;
    q->enableOKButton();
    m_ownChange = nullptr;
    m_updating = false;
}

void TollvaneSelection::enableOKButton()
{
    QPushButton *ok = d->buttons ? d->buttons->button(QDialogButtonBox::Ok) : nullptr;
    if (ok)
        ok->setEnabled(d->counts.checkedLibraries() > 0);
}

Qt::CheckState TollvaneSelectionPrivate::stateOfChildren(const QTreeWidgetItem *group) const
{
    const int checked = counts.checkedChildren(group);
    return checked == group->childCount() ? Qt::Checked : checked == 0 ? Qt::Unchecked : Qt::PartiallyChecked;
}

void TollvaneSelectionPrivate::rowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    ++m_removals;
    QTreeWidgetItem *parentItem = tree->itemFromIndex(parent);
    for (int row = first; row <= last; ++row) {
        if (QTreeWidgetItem *item = parentItem ? parentItem->child(row) : tree->topLevelItem(row))
            counts.leaving(item);
    }
}

void TollvaneSelectionPrivate::rowsInserted(const QModelIndex &parent, int first, int last)
{
    QTreeWidgetItem *parentItem = tree->itemFromIndex(parent);
    for (int row = first; row <= last; ++row) {
        QTreeWidgetItem *item = parentItem ? parentItem->child(row) : tree->topLevelItem(row);
        if (item && item != std::exchange(m_enteringGroup, nullptr))
            counts.entered(item);
    }
    m_groupStatesStale = true;
    if (m_updating || m_filling || std::exchange(m_groupStatesRefreshQueued, true))
        return;
    // Qt's insertion still reads and writes the rows after notifying: a slot that the groups'
    // changes run must not delete them under it, so the groups follow from the event loop.
    QMetaObject::invokeMethod(
        q,
        [this] {
            m_groupStatesRefreshQueued = false;
            rowsChanged();
        },
        Qt::QueuedConnection);
}
