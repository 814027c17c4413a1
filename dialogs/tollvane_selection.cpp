#include "dialogs/tollvane_selection.h"

#include "dialogs/name_tooltip_delegate.h"
#include "dialogs/screen_fit.h"
#include "dialogs/tollvane_selection_ui.h"

#include <QPushButton>
#include <QTreeWidgetItemIterator>

#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// Library items carry this under Qt::UserRole (each the same shared string, not a copy of its
// own); group items carry nothing there.
const QString LibraryMarker = QStringLiteral("Library");

bool isLibrary(const QTreeWidgetItem *item, int column)
{
    // A group carries no data there: test that before comparing, so that no null string (the
    // toString of nothing) reaches a comparison.
    const QVariant marker = item->data(column, Qt::UserRole);
    return marker.typeId() == QMetaType::QString && marker.toString() == LibraryMarker;
}

// checkState() converts the stored int to the enum through the meta-type registry, a lookup
// under a lock on every call; the counts read the int as it is.
bool isChecked(const QTreeWidgetItem *item)
{
    return item->data(0, Qt::CheckStateRole).toInt() == Qt::Checked;
}

// The types of the items setAvailableItems makes, which tell them from a script's own items.
enum ItemType { LibraryItemType = QTreeWidgetItem::UserType + 1, GroupItemType };

// QTreeWidgetItem::setData reads the item (its parent link) after it has notified, so an item
// that a slot deletes from within that notification (a script clearing the tree from
// itemChanged) would be read after it was freed, and a refill may have reused its memory by
// then. The dialog's own items therefore keep their memory until every setData of theirs has
// returned (or setAvailableItems' insertion of one, which Qt may read the same way): their
// destructors have run, and the links they leave are null or lead to items kept the same way.
class DeferredFree
{
public:
    DeferredFree() { ++s_depth; }
    DeferredFree(const DeferredFree &) = delete;
    DeferredFree &operator=(const DeferredFree &) = delete;
    ~DeferredFree()
    {
        if (--s_depth == 0) {
            for (void *memory : std::exchange(s_pending, {}))
                ::operator delete(memory);
        }
    }
    static void free(void *memory)
    {
        if (s_depth > 0)
            s_pending.push_back(memory);
        else
            ::operator delete(memory);
    }

private:
    static inline int s_depth = 0;
    static inline std::vector<void *> s_pending;
};

// An item the dialog made, with what it last added to the counts: whether it was counted as a
// checked child of its group, and whether as a library.
class CountedItem : public QTreeWidgetItem
{
public:
    CountedItem(QTreeWidgetItem *parent, const QString &text, int type)
        : QTreeWidgetItem(parent, QStringList(text), type)
    {
    }

    void setData(int column, int role, const QVariant &value) override
    {
        const DeferredFree scope;
        QTreeWidgetItem::setData(column, role, value);
    }

    static void operator delete(void *memory) { DeferredFree::free(memory); }

    bool countedChecked = false;
    bool countedLibrary = false;
};

// A group the dialog made, with how many of its children are counted checked, and how many of
// those are libraries.
class GroupItem : public CountedItem
{
public:
    explicit GroupItem(const QString &name)
        : CountedItem(nullptr, name, GroupItemType)
    {
    }

    int checkedChildren = 0;
    int checkedLibraries = 0;
    // A slot checked or unchecked the group while the dialog was busy: its libraries follow
    // once the dialog's call ends.
    bool checkPending = false;
};

// The dialog's own items. A script may give its own items the same type numbers, so the exact
// class decides (typeid compares two pointers; a dynamic_cast would cost a tenth of a group
// check); the type spares even that for a script's items.
CountedItem *asCounted(QTreeWidgetItem *item)
{
    if (!item || (item->type() != LibraryItemType && item->type() != GroupItemType))
        return nullptr;
    const std::type_info &type = typeid(*item);
    return type == typeid(CountedItem) || type == typeid(GroupItem) ? static_cast<CountedItem *>(item) : nullptr;
}

GroupItem *asGroup(QTreeWidgetItem *item)
{
    return item && item->type() == GroupItemType && typeid(*item) == typeid(GroupItem) ? static_cast<GroupItem *>(item)
                                                                                       : nullptr;
}

// The item of a row of the tree's model, by public calls only: its row under its parent's item.
QTreeWidgetItem *itemAt(QTreeWidget *tree, const QModelIndex &index)
{
    if (!index.isValid())
        return nullptr;
    QTreeWidgetItem *parent = itemAt(tree, index.parent());
    return parent ? parent->child(index.row()) : tree->topLevelItem(index.row());
}

// The state that `group`'s children give it: checked when all of them are, unchecked when none
// is, partly checked otherwise; none for an item without children.
std::optional<Qt::CheckState> stateOfChildren(QTreeWidgetItem *group)
{
    const int children = group->childCount();
    if (children == 0)
        return std::nullopt;
    int checked = 0;
    if (const GroupItem *counted = asGroup(group)) {
        checked = counted->checkedChildren;
    } else {
        for (int i = 0; i < children; ++i)
            checked += isChecked(group->child(i)) ? 1 : 0;
    }
    return checked == children ? Qt::Checked : checked == 0 ? Qt::Unchecked : Qt::PartiallyChecked;
}

} // namespace

// What the dialog keeps behind its d-pointer: the layout object, the re-entrance guard, and the
// counts that decide OK and the groups' states without walking the tree.
class TollvaneSelectionPrivate
{
public:
    TollvaneSelectionPrivate();
    TollvaneSelectionPrivate(const TollvaneSelectionPrivate &) = delete;
    TollvaneSelectionPrivate &operator=(const TollvaneSelectionPrivate &) = delete;
    ~TollvaneSelectionPrivate();

    // listSelectionChanged's work.
    void itemChanged(QTreeWidgetItem *item, int column);
    void enableOKButton();
    // Brings the counts up to date with a change of `item` (`own`: the dialog's own, to the
    // state it set); false when nothing that they count changed (a tooltip, a colour, a font or
    // a text).
    bool countChange(QTreeWidgetItem *item, bool own);
    // Counts every item of the tree again, or the children of one of the dialog's groups.
    void recountAll();
    void recountGroup(QTreeWidgetItem *group);
    // Adds (+1) or removes (-1) what the subtree of `item`, a child of `parent` (null at the top
    // level), adds to the counts.
    void countSubtree(QTreeWidgetItem *item, QTreeWidgetItem *parent, int sign);
    // Sets `group`'s libraries to the group's new check state (none for a cosmetic change).
    void checkLibrariesOf(QTreeWidgetItem *group);
    // Shows `group` checked, unchecked or partly checked as its children are.
    void showStateOf(QTreeWidgetItem *group);
    // Sets a group's own state and repaints its row where it shows, without measuring the rows
    // between the view and a group row far from it.
    void setGroupState(QTreeWidgetItem *group, Qt::CheckState state);
    // A check state the dialog sets itself, told apart from what a slot does meanwhile.
    void setOwnCheckState(QTreeWidgetItem *item, Qt::CheckState state);
    // Everything left to bring up to date at the end of an outer call: the counts, when a
    // script's own item changed, and every group's state, when a script changed the tree.
    void settle();
    // What a script (or Qt) does to the tree's rows outside the dialog's own changes.
    void rowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void rowsRemoved(const QModelIndex &parent, int first, int last);
    void rowsInserted(const QModelIndex &parent, int first, int last);
    void modelAboutToBeReset();
    void modelReset();
    // Shows the states of `parent` and of its rows `first` to `last` (none when `last` <
    // `first`) under the guard, then settles and re-decides OK; inside an outer call it only
    // leaves every group's state for that call to show.
    void afterRowsChanged(const QModelIndex &parent, int first, int last);

    Ui_TollvaneSelection *ui;
    bool m_updating;
    // How many library items are checked in the tree: it decides OK without walking the tree.
    // The dialog's own items keep the state they were last counted with, and its groups the
    // count of their checked children, so that a library click or a group check walks no group
    // and a tooltip, a colour or a text counts as no check.
    int m_checkedLibraries;
    // Rows removed or the model reset so far: a loop that sees it move stops, since the items it
    // holds may be gone.
    unsigned m_removals;
    // The item whose check state the dialog is setting, until its own notification arrives,
    // and whether it is being checked.
    const QTreeWidgetItem *m_ownChange;
    bool m_ownChecked;
    // The group setAvailableItems is entering, counted already, until its rows arrive.
    const QTreeWidgetItem *m_enteringGroup;
    // A script's item changed inside an outer call: count the tree again when it ends.
    bool m_recount;
    // A script changed checks or rows inside an outer call: show every group's state again.
    bool m_groupsStale;
};

TollvaneSelectionPrivate::TollvaneSelectionPrivate()
    : ui(new Ui_TollvaneSelection)
    , m_updating(false)
    , m_checkedLibraries(0)
    , m_removals(0)
    , m_ownChange(nullptr)
    , m_ownChecked(false)
    , m_enteringGroup(nullptr)
    , m_recount(false)
    , m_groupsStale(false)
{
}

TollvaneSelectionPrivate::~TollvaneSelectionPrivate()
{
    delete ui;
}

TollvaneSelection::TollvaneSelection(QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<TollvaneSelectionPrivate>())
{
    Ui_TollvaneSelection *ui = d->ui;
    ui->setupUi(this);
    new ScreenFit(this);
    // A name wider than the tree is cut off; its tooltip shows it whole.
    ui->treeWidget->setItemDelegate(new NameToolTipDelegate(ui->treeWidget));
    enableOKButton();
    connect(ui->treeWidget, &QTreeWidget::itemChanged, this, &TollvaneSelection::listSelectionChanged);
    // Made before any script can connect to the model, so that the counts follow a removal or
    // an insertion before any slot of a script sees it.
    QAbstractItemModel *model = ui->treeWidget->model();
    TollvaneSelectionPrivate *counts = d.get();
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [counts](const QModelIndex &parent, int first, int last) {
                counts->rowsAboutToBeRemoved(parent, first, last);
            });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [counts](const QModelIndex &parent, int first, int last) { counts->rowsRemoved(parent, first, last); });
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [counts](const QModelIndex &parent, int first, int last) { counts->rowsInserted(parent, first, last); });
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [counts] { counts->modelAboutToBeReset(); });
    connect(model, &QAbstractItemModel::modelReset, this, [counts] { counts->modelReset(); });
}

TollvaneSelection::~TollvaneSelection()
{
    // The tree and its model outlive this part of the dialog: the model's last reset, when
    // QWidget's destructor deletes the tree, must not reach the dialog's counts.
    disconnect(d->ui->treeWidget->model(), nullptr, this, nullptr);
}

bool TollvaneSelection::run()
{
    const bool accepted = exec() == QDialog::Accepted;
    // A modal loop ended by anything but done() (QCoreApplication::exit, for one) leaves the
    // window up; later loops may then return at once, so it would stay up for good. exec() has
    // already taken the window's modality back by then, and a window hidden without it stays
    // in Qt's list of modal windows (blocking every other window, and dangling once deleted):
    // it is hidden as the modal window it still is to Qt.
    if (isVisible()) {
        setAttribute(Qt::WA_ShowModal, true);
        hide();
        setAttribute(Qt::WA_ShowModal, false);
    }
    return accepted;
}

void TollvaneSelection::setAvailableItems(const QVariantMap &available_items)
{
    Ui_TollvaneSelection *ui = d->ui;
    // Each group is built complete before it enters the tree, so filling emits no itemChanged.
    // Run once per new item, listSelectionChanged would walk the group each time (quadratic in
    // the group's size) and leave exactly this behind: every new item unchecked, every existing
    // item as it was, and the count of checked libraries unchanged.
    QTreeWidget *tree = ui->treeWidget;
    const unsigned removals = d->m_removals;
    for (auto entry = available_items.constBegin(); entry != available_items.constEnd(); ++entry) {
        auto *group = new GroupItem(entry.key());
        const QVariantList libraries = entry.value().toList();
        for (const QVariant &library : libraries) {
            auto *item = new CountedItem(group, library.toString(), LibraryItemType);
            item->setCheckState(0, Qt::Unchecked);
            item->setData(0, Qt::UserRole, LibraryMarker);
            item->countedLibrary = true;
        }
        group->setCheckState(0, Qt::Unchecked);
        d->m_enteringGroup = group;
        {
            // A slot on the rows' notification may delete the group; Qt may still read it
            // afterwards (addTopLevelItem does, and so does any insertion into a sorted tree).
            const DeferredFree scope;
            tree->addTopLevelItems({group});
        }
        d->m_enteringGroup = nullptr;
        // A slot on the model's rowsInserted may have cleared the tree: the group may be gone,
        // and what the slot did is the last word.
        if (d->m_removals != removals)
            return;
        tree->expandItem(group);
        if (d->m_removals != removals)
            return;
    }
}

QStringList TollvaneSelection::selectedItems() const
{
    QStringList selected;
    for (QTreeWidgetItemIterator it(d->ui->treeWidget); *it; ++it) {
        if ((*it)->checkState(0) == Qt::Checked && isLibrary(*it, 0))
            selected.append((*it)->text(0));
    }
    return selected;
}

QString TollvaneSelection::aggregationMode() const
{
    return d->ui->rbCompound->isChecked() ? QStringLiteral("compound") : QStringLiteral("batch");
}

void TollvaneSelection::listSelectionChanged(QTreeWidgetItem *item, int column)
{
    d->itemChanged(item, column);
}

void TollvaneSelection::enableOKButton()
{
    d->enableOKButton();
}

void TollvaneSelectionPrivate::itemChanged(QTreeWidgetItem *item, int column)
{
    // The first notification of the item the dialog is setting is the dialog's own; anything
    // else that arrives meanwhile is a slot's doing.
    const bool own = item == m_ownChange;
    if (own)
        m_ownChange = nullptr;
    // Counted before the guard: a change that arrives during the dialog's own loops, its own or
    // a slot's, is counted all the same.
    const bool changed = countChange(item, own);
    if (m_updating) {
        if (changed && !own) {
            m_groupsStale = true;
            if (GroupItem *group = asGroup(item); group && !isLibrary(item, column))
                group->checkPending = true;
        }
        return;
    }
    m_updating = true;

    // A group's new state goes to each of its libraries; a library's change sets its group from
    // the group's count of checked libraries. So does the change of a script's child without
    // the marker: a group shows the state of all its children.
    const bool library = isLibrary(item, column);
    QTreeWidgetItem *group = item->parent();
    const unsigned removals = m_removals;
    if (!library)
        checkLibrariesOf(item);
    if (group && (library || changed) && m_removals == removals)
        showStateOf(group);
    settle();

    enableOKButton();
    m_updating = false;
}

void TollvaneSelectionPrivate::enableOKButton()
{
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(m_checkedLibraries > 0);
}

bool TollvaneSelectionPrivate::countChange(QTreeWidgetItem *item, bool own)
{
    QTreeWidgetItem *parent = item->parent();
    CountedItem *counted = asCounted(item);
    if (!counted) {
        // A script's own item: how it was counted before is not known, so its group (or, for
        // an item outside the dialog's groups, the tree) is counted again; inside an outer call
        // once, when it ends.
        GroupItem *group = asGroup(parent);
        if (m_updating || !group)
            m_recount = true;
        else
            recountGroup(group);
        return true;
    }
    // A library of a group being checked is told its state rather than asked: asking costs as
    // much as all the counting. (An item with children may compute its state from theirs.)
    const bool checked = own && item->childCount() == 0 ? m_ownChecked : isChecked(item);
    bool library = counted->countedLibrary;
    if (checked == counted->countedChecked) {
        // Not a check: a tooltip, a colour, a font or a text, or the marker itself. (A check
        // and a change of the marker each notify on their own.)
        library = isLibrary(item, 0);
        if (library == counted->countedLibrary)
            return false;
    }
    const int checkedChange = int(checked) - int(counted->countedChecked);
    const int libraryChange = int(checked && library) - int(counted->countedChecked && counted->countedLibrary);
    counted->countedChecked = checked;
    counted->countedLibrary = library;
    m_checkedLibraries += libraryChange;
    if (GroupItem *group = asGroup(parent)) {
        group->checkedChildren += checkedChange;
        group->checkedLibraries += libraryChange;
    }
    return true;
}

void TollvaneSelectionPrivate::recountAll()
{
    m_checkedLibraries = 0;
    // In pre-order each group comes before its children, so its counts start again first.
    for (QTreeWidgetItemIterator it(ui->treeWidget); *it; ++it) {
        QTreeWidgetItem *item = *it;
        if (GroupItem *group = asGroup(item))
            group->checkedChildren = group->checkedLibraries = 0;
        const bool checked = isChecked(item);
        const bool library = isLibrary(item, 0);
        if (CountedItem *counted = asCounted(item)) {
            counted->countedChecked = checked;
            counted->countedLibrary = library;
        }
        m_checkedLibraries += int(checked && library);
        if (GroupItem *group = asGroup(item->parent())) {
            group->checkedChildren += int(checked);
            group->checkedLibraries += int(checked && library);
        }
    }
    m_recount = false;
}

void TollvaneSelectionPrivate::recountGroup(QTreeWidgetItem *item)
{
    GroupItem *group = asGroup(item);
    int checkedChildren = 0;
    int checkedLibraries = 0;
    for (int i = 0; i < group->childCount(); ++i) {
        QTreeWidgetItem *child = group->child(i);
        const bool checked = isChecked(child);
        const bool library = isLibrary(child, 0);
        if (CountedItem *counted = asCounted(child)) {
            counted->countedChecked = checked;
            counted->countedLibrary = library;
        }
        checkedChildren += int(checked);
        checkedLibraries += int(checked && library);
    }
    m_checkedLibraries += checkedLibraries - group->checkedLibraries;
    group->checkedChildren = checkedChildren;
    group->checkedLibraries = checkedLibraries;
}

void TollvaneSelectionPrivate::countSubtree(QTreeWidgetItem *item, QTreeWidgetItem *parent, int sign)
{
    // Read through QTreeWidgetItem's own calls only: an item that is being deleted announces its
    // removal from its base destructor, when it is no longer one of the dialog's own classes.
    // Every change of an item in the tree is counted as it is notified, so its state now is the
    // state it was counted with.
    if (GroupItem *group = asGroup(parent)) {
        const bool checked = isChecked(item);
        group->checkedChildren += sign * int(checked);
        group->checkedLibraries += sign * int(checked && isLibrary(item, 0));
    }
    std::vector<QTreeWidgetItem *> pending{item};
    while (!pending.empty()) {
        QTreeWidgetItem *each = pending.back();
        pending.pop_back();
        const bool checked = isChecked(each);
        const bool library = isLibrary(each, 0);
        m_checkedLibraries += sign * int(checked && library);
        if (sign > 0) {
            // Entering the tree: whatever happened to it outside was not notified.
            if (GroupItem *group = asGroup(each))
                group->checkedChildren = group->checkedLibraries = 0;
            if (CountedItem *counted = asCounted(each)) {
                counted->countedChecked = checked;
                counted->countedLibrary = library;
            }
            if (GroupItem *group = asGroup(each->parent()); group && each != item) {
                group->checkedChildren += int(checked);
                group->checkedLibraries += int(checked && library);
            }
        }
        for (int i = 0; i < each->childCount(); ++i)
            pending.push_back(each->child(i));
    }
}

void TollvaneSelectionPrivate::checkLibrariesOf(QTreeWidgetItem *group)
{
    // A group that already shows what its libraries are changed only in looks (a tooltip, a
    // colour, a font, a text): there is nothing to pass on.
    const Qt::CheckState state = group->checkState(0);
    const std::optional<Qt::CheckState> shown = stateOfChildren(group);
    if (!shown || *shown == state)
        return;
    // Each library's change makes the tree locate the library's row to repaint it; with rows
    // of their own heights that is a walk down from the top row, so a group would cost the
    // square of its size. Uniform heights make locating a row constant-time and leave the
    // notifications as they are; they are wrong for names that wrap to two lines, so they
    // last only while the loop runs (the tree keeps no height measured under them), and the
    // rows they placed wrongly are covered by repainting the whole visible tree once.
    // The tree's own view, moreover, leaves each library's own change to that one repaint
    // (what a slot changes meanwhile it locates and repaints as ever).
    QTreeWidget *tree = ui->treeWidget;
    auto *view = dynamic_cast<SelectionTree *>(tree);
    const bool uniform = tree->uniformRowHeights();
    tree->setUniformRowHeights(true);
    const unsigned removals = m_removals;
    for (int i = 0; i < group->childCount(); ++i) {
        QTreeWidgetItem *library = group->child(i);
        if (view)
            view->quietRow = library;
        setOwnCheckState(library, state);
        // A slot removed rows or cleared the tree: `group` may be gone. What the slot did
        // stands, and settle() shows every group's state from the counts.
        if (m_removals != removals)
            break;
    }
    if (view)
        view->quietRow = nullptr;
    tree->setUniformRowHeights(uniform);
    tree->viewport()->update();
}

void TollvaneSelectionPrivate::showStateOf(QTreeWidgetItem *group)
{
    if (const std::optional<Qt::CheckState> state = stateOfChildren(group))
        setGroupState(group, *state);
    else if (group->checkState(0) == Qt::PartiallyChecked)
        setGroupState(group, Qt::Unchecked); // a script took its last children away
}

namespace {

// Whether the top-level `item`'s row is on the tree's screen: one of the rows from the top of
// the viewport down to its bottom, which the view has measured to show them.
bool topLevelRowShows(QTreeWidget *tree, const QTreeWidgetItem *item)
{
    QTreeWidgetItem *row = tree->itemAt(QPoint(0, 0));
    QTreeWidgetItem *last = tree->itemAt(QPoint(0, tree->viewport()->height() - 1));
    for (; row; row = tree->itemBelow(row)) {
        if (row == item)
            return true;
        if (row == last)
            break;
    }
    return false;
}

} // namespace

void TollvaneSelectionPrivate::setGroupState(QTreeWidgetItem *group, Qt::CheckState state)
{
    QTreeWidget *tree = ui->treeWidget;
    auto *view = dynamic_cast<SelectionTree *>(tree);
    if (!view || group->parent() || group->data(0, Qt::CheckStateRole).toInt() == state) {
        setOwnCheckState(group, state);
        return;
    }
    // The view repaints a changed row by locating it among its rows, walking from the row it
    // located last: after a jump to the end of a big group, past all of the group's rows to
    // repaint its own, far above the view. The view leaves the group's change to the dialog,
    // which repaints the group's row when it shows (a row's height is the same in every state).
    view->quietRow = group;
    const unsigned removals = m_removals;
    setOwnCheckState(group, state);
    view->quietRow = nullptr;
    // A slot that removed rows may have deleted the group; the removal repaints what it moved.
    if (m_removals != removals)
        return;
    if (tree->isVisible() && topLevelRowShows(tree, group))
        tree->viewport()->update(tree->visualItemRect(group));
}

void TollvaneSelectionPrivate::setOwnCheckState(QTreeWidgetItem *item, Qt::CheckState state)
{
    m_ownChange = item;
    m_ownChecked = state == Qt::Checked;
    item->setCheckState(0, state);
    // Unchanged, the state notifies nothing.
    m_ownChange = nullptr;
}

void TollvaneSelectionPrivate::settle()
{
    while (m_recount || m_groupsStale) {
        if (m_recount)
            recountAll();
        m_groupsStale = false;
        QTreeWidget *tree = ui->treeWidget;
        const unsigned removals = m_removals;
        for (int i = 0; i < tree->topLevelItemCount() && m_removals == removals; ++i) {
            QTreeWidgetItem *item = tree->topLevelItem(i);
            if (GroupItem *group = asGroup(item); group && group->checkPending) {
                group->checkPending = false;
                checkLibrariesOf(group);
                if (m_removals != removals)
                    break;
            }
            showStateOf(item);
        }
        if (m_removals != removals)
            m_groupsStale = true;
    }
}

void TollvaneSelectionPrivate::rowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    ++m_removals;
    if (m_recount)
        return;
    QTreeWidget *tree = ui->treeWidget;
    QTreeWidgetItem *parentItem = itemAt(tree, parent);
    for (int row = first; row <= last; ++row) {
        QTreeWidgetItem *item = parentItem ? parentItem->child(row) : tree->topLevelItem(row);
        if (item)
            countSubtree(item, parentItem, -1);
    }
}

void TollvaneSelectionPrivate::rowsRemoved(const QModelIndex &parent, int, int)
{
    afterRowsChanged(parent, 0, -1);
}

void TollvaneSelectionPrivate::rowsInserted(const QModelIndex &parent, int first, int last)
{
    QTreeWidget *tree = ui->treeWidget;
    QTreeWidgetItem *parentItem = itemAt(tree, parent);
    if (!parentItem && first == last && m_enteringGroup && tree->topLevelItem(first) == m_enteringGroup) {
        // setAvailableItems' new group: unchecked, with unchecked libraries, counted as such.
        m_enteringGroup = nullptr;
        return;
    }
    if (!m_recount) {
        for (int row = first; row <= last; ++row) {
            QTreeWidgetItem *item = parentItem ? parentItem->child(row) : tree->topLevelItem(row);
            if (item)
                countSubtree(item, parentItem, +1);
        }
    }
    afterRowsChanged(parent, first, last);
}

void TollvaneSelectionPrivate::modelAboutToBeReset()
{
    ++m_removals;
}

void TollvaneSelectionPrivate::modelReset()
{
    m_recount = true;
    afterRowsChanged(QModelIndex(), 0, -1);
}

void TollvaneSelectionPrivate::afterRowsChanged(const QModelIndex &parent, int first, int last)
{
    if (m_updating) {
        m_groupsStale = true;
        return;
    }
    m_updating = true;
    QTreeWidget *tree = ui->treeWidget;
    const unsigned removals = m_removals;
    // The rows' parent and the rows themselves (a script's new group with libraries checked).
    if (QTreeWidgetItem *parentItem = itemAt(tree, parent))
        showStateOf(parentItem);
    for (int row = first; row <= last && m_removals == removals; ++row) {
        QTreeWidgetItem *parentItem = itemAt(tree, parent);
        QTreeWidgetItem *item = parentItem ? parentItem->child(row) : tree->topLevelItem(row);
        if (item)
            showStateOf(item);
    }
    if (m_removals != removals)
        m_groupsStale = true;
    settle();
    enableOKButton();
    m_updating = false;
}
