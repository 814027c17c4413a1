/*
 * Answers an accessibility client's questions about one cell of the tree view: its text, place on
 * screen, state and check box toggle. A cell keeps only its owner and its place, a persistent
 * index for a row or a column number for the header, and reads the rest from the view and model at
 * each call. A client may hold a cell after its row or view is gone, so validity is checked before
 * the view is used.
 */
#include "dialogs/selection_tree_accessible_cells.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeView>

QString SelectionTreeAccessible::LeafCell::text(QAccessible::Text t) const
{
    if (!isValid())
        return QString();
    if (t == QAccessible::Name) {
        const QString name = data(Qt::AccessibleTextRole).toString();
        return name.isEmpty() ? data(Qt::DisplayRole).toString() : name;
    }
    if (t == QAccessible::Description)
        return data(Qt::AccessibleDescriptionRole).toString();
    return QString();
}

void *SelectionTreeAccessible::RowCell::interface_cast(QAccessible::InterfaceType type)
{
    // The casts matter: with several base classes each interface lies at its own address inside
    // the cell, and a plain this returned as void * would be read as the wrong one.
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface *>(this);
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QRect SelectionTreeAccessible::RowCell::rect() const
{
    if (!isValid())
        return QRect();
    const QTreeView *view = m_tree->tree();
    // visualRect answers in viewport coordinates, so the viewport maps it. Mapped through the
    // view, a row under a header 24 pixels high would land at least 24 pixels too high.
    const QRect shown = view->visualRect(m_index);
    return QRect(view->viewport()->mapToGlobal(shown.topLeft()), shown.size());
}

QAccessible::State SelectionTreeAccessible::RowCell::state() const
{
    QAccessible::State state;
    if (!isValid())
        return state;
    const QTreeView *view = m_tree->tree();
    // A row under a collapsed parent has an empty rectangle, which intersects nothing, so it
    // counts as invisible just as one scrolled away does.
    if (!QRect(view->mapToGlobal(QPoint(0, 0)), view->size()).intersects(rect()))
        state.invisible = true;
    const QItemSelectionModel *selection = view->selectionModel();
    if (selection && selection->isSelected(m_index))
        state.selected = true;
    if (selection && selection->currentIndex() == m_index)
        state.focused = true;
    const Qt::ItemFlags flags = m_index.flags();
    if (!(flags & Qt::ItemIsEnabled))
        state.disabled = true;
    const QVariant check = m_index.data(Qt::CheckStateRole);
    // Both are needed: the flag lets the user change the box, the data makes the box exist. A
    // partly checked box reports checked false and checkStateMixed true.
    if ((flags & Qt::ItemIsUserCheckable) && check.isValid()) {
        state.checkable = true;
        state.checked = check.toInt() == Qt::Checked;
        state.checkStateMixed = check.toInt() == Qt::PartiallyChecked;
    }
    if (flags & Qt::ItemIsSelectable) {
        state.selectable = true;
        state.focusable = true;
    }
    // A row without children reports neither expanded nor collapsed.
    if (view->model()->hasChildren(m_index)) {
        state.expandable = true;
        state.expanded = view->isExpanded(m_index);
        state.collapsed = !state.expanded;
    }
    return state;
}

bool SelectionTreeAccessible::RowCell::isSelected() const
{
    // A null selection stands for both a cell that is no longer valid and a view without a
    // selection model.
    const QItemSelectionModel *selection = isValid() ? m_tree->tree()->selectionModel() : nullptr;
    return selection && selection->isSelected(m_index);
}

QStringList SelectionTreeAccessible::RowCell::actionNames() const
{
    if (!isValid() || !state().checkable || !(m_index.flags() & Qt::ItemIsEnabled))
        return {};
    return {toggleAction()};
}

void SelectionTreeAccessible::RowCell::doAction(const QString &name)
{
    // Asking actionNames repeats its checks at the time of the call, so a row removed or disabled
    // since the client listed the actions is left alone.
    if (name != toggleAction() || !actionNames().contains(name))
        return;
    // As the view's delegate does for a box of two states: a partly checked box is checked.
    const bool checked = m_index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    m_tree->tree()->model()->setData(m_index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

bool SelectionTreeAccessible::HeaderCell::isValid() const
{
    const QTreeView *view = m_tree->tree();
    // Columns count from 0: with two columns, a cell for column 2 is invalid.
    return view && view->model() && m_column < view->model()->columnCount(view->rootIndex());
}

QVariant SelectionTreeAccessible::HeaderCell::data(int role) const
{
    // Has no check of its own: text() calls it only after isValid(), without which the view or
    // model could be null here.
    return m_tree->tree()->model()->headerData(m_column, Qt::Horizontal, role);
}

QRect SelectionTreeAccessible::HeaderCell::rect() const
{
    if (!isValid())
        return QRect();
    const QHeaderView *header = m_tree->tree()->header();
    // The section's position already allows for sideways scrolling, so it can be negative for a
    // column partly scrolled off.
    const QPoint origin = header->mapToGlobal(QPoint(header->sectionViewportPosition(m_column), 0));
    return QRect(origin, QSize(header->sectionSize(m_column), header->height()));
}

QAccessible::State SelectionTreeAccessible::HeaderCell::state() const
{
    QAccessible::State state;
    // isValid() must come first, as the view may be null. A hidden header leaves its cells valid
    // but invisible.
    if (!isValid() || m_tree->tree()->header()->isHidden())
        state.invisible = true;
    return state;
}
