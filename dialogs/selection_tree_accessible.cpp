/*
 * Presents a tree view to assistive tools as a table whose header cells come first and whose shown
 * rows follow. install() marks a tree and registers a factory, which Qt then calls when it needs
 * that tree's interface. Queries arrive as child numbers, shown rows or screen points, become a
 * model index, and end in cell(), which makes an interface on the first request and keeps its id
 * for later ones. Changes flow the other way: modelChange() drops the list of shown rows and the
 * cells whose index has died, while check state changes arrive through a ShownRows hook and leave
 * as accessibility events.
 */
#include "dialogs/selection_tree_accessible.h"

#include "dialogs/selection_tree_accessible_cells.h"
#include "dialogs/shown_rows.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTreeView>

#include <vector>

namespace {

// Set on the trees that install() was given; the factory reads them through this interface.
const char *const ReadThroughOwnInterface = "_tollvane_selection_tree_accessible";

// A null result lets Qt go on to its other factories, so an unmarked tree keeps its stock
// interface. The class name is ignored because the mark sits on the object; a property never set
// reads as an invalid variant, which converts to false.
QAccessibleInterface *factory(const QString &, QObject *object)
{
    auto *tree = qobject_cast<QTreeView *>(object);
    if (!tree || !tree->property(ReadThroughOwnInterface).toBool())
        return nullptr;
    return new SelectionTreeAccessible(tree);
}

} // namespace

void SelectionTreeAccessible::install(QTreeView *tree)
{
    static bool factoryInstalled = false;
    if (!factoryInstalled) {
        QAccessible::installFactory(factory);
        factoryInstalled = true;
    }
    // Must come before the query below: for a tree with no interface yet, that query makes one
    // through the factory, which already sees the mark, so the cast succeeds and the interface is
    // kept.
    tree->setProperty(ReadThroughOwnInterface, true);
    // An interface that Qt made for the tree before (a screen reader that was told of its
    // construction) goes: the next question makes this one.
    if (QAccessible::isActive()) {
        QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(tree);
        if (existing && !dynamic_cast<SelectionTreeAccessible *>(existing))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
    }
}

// Both hooks capture a bare this and work on the cell hashes. m_shownRows is declared after those
// hashes, so it is destroyed before them.
SelectionTreeAccessible::SelectionTreeAccessible(QTreeView *tree)
    : QAccessibleWidget(tree, QAccessible::Tree)
    , m_shownRows(std::make_unique<ShownRows>(
          tree, ShownRows::Hooks{[this](const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                        const QList<int> &roles) { checkStatesChanged(topLeft, bottomRight, roles); },
                                 [this] { dropStaleCells(); }}))
{
}

// The hashes hold only ids; the interfaces themselves were handed to Qt's cache by
// registerAccessibleInterface, so they are deleted through it.
SelectionTreeAccessible::~SelectionTreeAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
    for (const QAccessible::Id id : std::as_const(m_headerCells))
        QAccessible::deleteAccessibleInterface(id);
}

void *SelectionTreeAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast matters: with two base classes the table part has its own address inside the
    // object, and the caller turns the void pointer straight into a table interface.
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QTreeView *SelectionTreeAccessible::tree() const
{
    return qobject_cast<QTreeView *>(object());
}

int SelectionTreeAccessible::columnCount() const
{
    const QTreeView *view = tree();
    return view && view->model() ? view->model()->columnCount(view->rootIndex()) : 0;
}

int SelectionTreeAccessible::rowCount() const
{
    return int(m_shownRows->rows().size());
}

int SelectionTreeAccessible::rowOf(const QModelIndex &index) const
{
    // The shown rows are looked up by their first column, so a cell of any column finds its row.
    return m_shownRows->rowOf(index.sibling(index.row(), 0));
}

QModelIndex SelectionTreeAccessible::indexAt(int row, int column) const
{
    const std::vector<QModelIndex> &rows = m_shownRows->rows();
    if (row < 0 || std::size_t(row) >= rows.size())
        return QModelIndex();
    // A column outside the model gives an invalid index here, which cell() answers with null.
    return rows[std::size_t(row)].sibling(rows[std::size_t(row)].row(), column);
}

QAccessibleInterface *SelectionTreeAccessible::cell(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    // A persistent index follows its row when rows above it come or go, so the same cell is found
    // again after such a move.
    const auto known = m_cells.constFind(QPersistentModelIndex(index));
    if (known != m_cells.constEnd())
        return QAccessible::accessibleInterface(*known);
    auto *made = new RowCell(const_cast<SelectionTreeAccessible *>(this), index);
    m_cells.insert(made->index(), QAccessible::registerAccessibleInterface(made));
    return made;
}

QAccessibleInterface *SelectionTreeAccessible::headerCell(int column) const
{
    if (column < 0 || column >= columnCount())
        return nullptr;
    const auto known = m_headerCells.constFind(column);
    if (known != m_headerCells.constEnd())
        return QAccessible::accessibleInterface(*known);
    auto *made = new HeaderCell(const_cast<SelectionTreeAccessible *>(this), column);
    m_headerCells.insert(column, QAccessible::registerAccessibleInterface(made));
    return made;
}

void SelectionTreeAccessible::dropStaleCells() const
{
    for (auto cell = m_cells.begin(); cell != m_cells.end();) {
        if (cell.key().isValid()) {
            ++cell;
        } else {
            // The id is read from the entry, so the interface goes before the entry is erased.
            QAccessible::deleteAccessibleInterface(*cell);
            cell = m_cells.erase(cell);
        }
    }
}

int SelectionTreeAccessible::childCount() const
{
    const int columns = columnCount();
    // The header counts as one more row: 3 shown rows of 2 columns make (3 + 1) * 2 = 8 children.
    return columns > 0 ? (rowCount() + 1) * columns : 0;
}

QAccessibleInterface *SelectionTreeAccessible::child(int index) const
{
    const int columns = columnCount();
    if (index < 0 || columns == 0)
        return nullptr;
    if (index < columns)
        return headerCell(index);
    // With 2 columns, child 5 is shown row 5 / 2 - 1 = 1, column 5 % 2 = 1; indexOfChild()
    // reverses it as (1 + 1) * 2 + 1 = 5. The two must change together.
    return cell(indexAt(index / columns - 1, index % columns));
}

int SelectionTreeAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const int columns = columnCount();
    if (!child || child->parent() != this || columns == 0)
        return -1;
    // The role decides which class the static_cast below assumes, so HeaderCell and RowCell have
    // to keep distinct roles.
    if (child->role() == QAccessible::ColumnHeader)
        return static_cast<const HeaderCell *>(child)->column();
    if (child->role() != QAccessible::TreeItem)
        return -1;
    const QPersistentModelIndex &index = static_cast<const RowCell *>(child)->index();
    const int row = rowOf(index);
    return row < 0 ? -1 : (row + 1) * columns + index.column();
}

QAccessibleInterface *SelectionTreeAccessible::childAt(int x, int y) const
{
    const QTreeView *view = tree();
    if (!view)
        return nullptr;
    return cell(view->indexAt(view->viewport()->mapFromGlobal(QPoint(x, y))));
}

QAccessibleInterface *SelectionTreeAccessible::focusChild() const
{
    const QTreeView *view = tree();
    if (!view || !view->hasFocus())
        return QAccessibleWidget::focusChild();
    // Null when the view has no current index; the base class then answers.
    QAccessibleInterface *current = cell(view->currentIndex());
    return current ? current : QAccessibleWidget::focusChild();
}

QAccessibleInterface *SelectionTreeAccessible::cellAt(int row, int column) const
{
    return cell(indexAt(row, column));
}

QString SelectionTreeAccessible::columnDescription(int column) const
{
    const QTreeView *view = tree();
    return view && view->model() ? view->model()->headerData(column, Qt::Horizontal).toString() : QString();
}

QList<QAccessibleInterface *> SelectionTreeAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    const QTreeView *view = tree();
    if (!view || !view->selectionModel())
        return cells;
    // The selection model knows nothing of which rows are shown, unlike the walk in
    // selectedRows(). Each selected index gets an interface here, even when only the count is
    // wanted.
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected)
        cells.append(cell(index));
    return cells;
}

QList<int> SelectionTreeAccessible::selectedRows() const
{
    QList<int> rows;
    const QTreeView *view = tree();
    if (!view || !view->selectionModel())
        return rows;
    // The numbers returned are positions among the shown rows, not model rows: with the first
    // group expanded, its second child is model row 1 but shown row 2.
    const std::vector<QModelIndex> &shown = m_shownRows->rows();
    for (std::size_t row = 0; row < shown.size(); ++row) {
        if (view->selectionModel()->isRowSelected(shown[row].row(), shown[row].parent()))
            rows.append(int(row));
    }
    return rows;
}

bool SelectionTreeAccessible::isRowSelected(int row) const
{
    const QTreeView *view = tree();
    const QModelIndex index = indexAt(row, 0);
    return index.isValid() && view->selectionModel() &&
           view->selectionModel()->isRowSelected(index.row(), index.parent());
}

void SelectionTreeAccessible::modelChange(QAccessibleTableModelChangeEvent *event)
{
    // A check notifies once per row: at 100,000 rows, anything more than nothing here is too much.
    if (event->modelChangeType() == QAccessibleTableModelChangeEvent::DataChanged)
        return;
    // The list holds plain model indexes, which don't survive a structural change, so it goes
    // before anything can read it again.
    m_shownRows->drop();
    dropStaleCells();
    // A change of the columns renumbers the header's cells.
    for (auto header = m_headerCells.begin(); header != m_headerCells.end();) {
        // Going from 3 columns to 2 deletes the cell of column 2 and keeps those of 0 and 1.
        if (header.key() < columnCount()) {
            ++header;
        } else {
            QAccessible::deleteAccessibleInterface(*header);
            header = m_headerCells.erase(header);
        }
    }
}

void SelectionTreeAccessible::checkStatesChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                                 const QList<int> &roles)
{
    if (!QAccessible::isActive())
        return;
    const QTreeView *view = tree();
    // An empty role list means that any role may have changed, so it counts as a check state
    // change.
    if (!view || (!roles.isEmpty() && !roles.contains(Qt::CheckStateRole)))
        return;
    // These flags name which states changed, not their new values. Both are set because a box can
    // move between unchecked, partly checked and checked.
    QAccessible::State changed;
    changed.checked = true;
    changed.checkStateMixed = true;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
            const QModelIndex index = topLeft.sibling(row, column);
            // Told of a row that a reader asked for or that shows on screen; an interface made for
            // each of 100,000 rows would outlive the change. (Asked later, a row reads its state.)
            // Whether a row far from the view is on screen is told by the rows at the screen's
            // edges: its own place there would measure every row in between.
            const bool asked = !m_cells.isEmpty() && m_cells.contains(QPersistentModelIndex(index));
            // A row already asked for is told of even when scrolled out of view, as long as the
            // tree shows it; any other must be on screen. The emptiness test spares making a
            // persistent index per row when no cell exists yet.
            if (asked ? !ShownRows::isShown(*view, index) : !ShownRows::onScreen(*view, index))
                continue;
            // cell() makes the interface if the row had none, so from then on the row counts as
            // asked for.
            QAccessibleStateChangeEvent event(cell(index), changed);
            QAccessible::updateAccessibility(&event);
        }
    }
}
