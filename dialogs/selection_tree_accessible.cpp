#include "dialogs/selection_tree_accessible.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTreeView>

#include <vector>

namespace {

// Set on the trees that install() was given; the factory reads them through this interface.
const char *const ReadThroughOwnInterface = "_tollvane_selection_tree_accessible";

QAccessibleInterface *factory(const QString &, QObject *object)
{
    auto *tree = qobject_cast<QTreeView *>(object);
    if (!tree || !tree->property(ReadThroughOwnInterface).toBool())
        return nullptr;
    return new SelectionTreeAccessible(tree);
}

// Whether the tree shows the row of `index`: neither it nor a row above it is hidden, and every row
// above it is expanded. Costs the depth of the row, where its place among the shown rows costs all.
bool isShown(const QTreeView &tree, const QModelIndex &index)
{
    const QModelIndex root = tree.rootIndex();
    for (QModelIndex at = index.sibling(index.row(), 0); at.isValid(); at = at.parent()) {
        const QModelIndex parent = at.parent();
        if (tree.isRowHidden(at.row(), parent))
            return false;
        if (parent == root)
            return true;
        if (!tree.isExpanded(parent))
            return false;
    }
    return false;
}

// One row's cell: Qt's tree item, with the row's check box as it shows it.
class RowCell : public QAccessibleInterface, public QAccessibleTableCellInterface, public QAccessibleActionInterface
{
public:
    RowCell(SelectionTreeAccessible *tree, const QModelIndex &index)
        : m_tree(tree)
        , m_index(index)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    bool isValid() const override { return m_tree->tree() && m_index.isValid(); }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override { return m_tree; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        if (t == QAccessible::Name) {
            const QString name = m_index.data(Qt::AccessibleTextRole).toString();
            return name.isEmpty() ? m_index.data(Qt::DisplayRole).toString() : name;
        }
        if (t == QAccessible::Description)
            return m_index.data(Qt::AccessibleDescriptionRole).toString();
        return QString();
    }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QTreeView *view = m_tree->tree();
        const QRect shown = view->visualRect(m_index);
        return QRect(view->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        const QTreeView *view = m_tree->tree();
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
        if ((flags & Qt::ItemIsUserCheckable) && check.isValid()) {
            state.checkable = true;
            state.checked = check.toInt() == Qt::Checked;
            state.checkStateMixed = check.toInt() == Qt::PartiallyChecked;
        }
        if (flags & Qt::ItemIsSelectable) {
            state.selectable = true;
            state.focusable = true;
        }
        if (view->model()->hasChildren(m_index)) {
            state.expandable = true;
            state.expanded = view->isExpanded(m_index);
            state.collapsed = !state.expanded;
        }
        return state;
    }

    // QAccessibleTableCellInterface
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {m_tree->headerCell(m_index.column())}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_index.column(); }
    int rowIndex() const override { return m_tree->rowOf(m_index); }
    bool isSelected() const override
    {
        const QItemSelectionModel *selection = isValid() ? m_tree->tree()->selectionModel() : nullptr;
        return selection && selection->isSelected(m_index);
    }
    QAccessibleInterface *table() const override { return m_tree; }

    // QAccessibleActionInterface: the toggle of a row with a check box is a click on the box.
    QStringList actionNames() const override
    {
        if (!isValid() || !state().checkable || !(m_index.flags() & Qt::ItemIsEnabled))
            return {};
        return {toggleAction()};
    }
    void doAction(const QString &name) override
    {
        if (name != toggleAction() || !actionNames().contains(name))
            return;
        // As the view's delegate does for a box of two states: a partly checked box is checked.
        const bool checked = m_index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        m_tree->tree()->model()->setData(m_index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    const QPersistentModelIndex &index() const { return m_index; }

private:
    SelectionTreeAccessible *const m_tree;
    const QPersistentModelIndex m_index;
};

// A cell of the tree's header, which Qt's tree lists first whether the header shows or not.
class HeaderCell : public QAccessibleInterface
{
public:
    HeaderCell(SelectionTreeAccessible *tree, int column)
        : m_tree(tree)
        , m_column(column)
    {
    }

    bool isValid() const override
    {
        const QTreeView *view = m_tree->tree();
        return view && view->model() && m_column < view->model()->columnCount(view->rootIndex());
    }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override { return m_tree; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        const QAbstractItemModel *model = m_tree->tree()->model();
        if (t == QAccessible::Name) {
            const QString name = model->headerData(m_column, Qt::Horizontal, Qt::AccessibleTextRole).toString();
            return name.isEmpty() ? model->headerData(m_column, Qt::Horizontal, Qt::DisplayRole).toString() : name;
        }
        if (t == QAccessible::Description)
            return model->headerData(m_column, Qt::Horizontal, Qt::AccessibleDescriptionRole).toString();
        return QString();
    }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QHeaderView *header = m_tree->tree()->header();
        const QPoint origin = header->mapToGlobal(QPoint(header->sectionViewportPosition(m_column), 0));
        return QRect(origin, QSize(header->sectionSize(m_column), header->height()));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid() || m_tree->tree()->header()->isHidden())
            state.invisible = true;
        return state;
    }

    int column() const { return m_column; }

private:
    SelectionTreeAccessible *const m_tree;
    const int m_column;
};

} // namespace

// The rows the tree shows, known from the first question after a change of which rows show until
// the next: each signal of such a change (the model's structure, an expand or a collapse, the view's
// layout passes, a new root or model) drops them. Qt's own tree reads its view's private list.
// Invariant: while built, m_rows holds each shown row's column-0 index in view order, m_rowOf its place.
class ShownRows : public QObject
{
public:
    ShownRows(SelectionTreeAccessible *accessible, QTreeView *tree)
        : m_accessible(accessible)
        , m_tree(tree)
    {
        QObject::connect(tree, &QTreeView::expanded, this, &ShownRows::drop);
        QObject::connect(tree, &QTreeView::collapsed, this, &ShownRows::drop);
        // Hiding a row sends no signal: the view lays the rows out again from a timer, which this
        // drops them before. (A new root is seen at the next question; expandAll signals each row.)
        tree->installEventFilter(this);
        follow();
    }

    const std::vector<QModelIndex> &rows()
    {
        follow();
        if (m_built && m_root == m_tree->rootIndex())
            return m_rows;
        drop();
        m_root = m_tree->rootIndex();
        const QAbstractItemModel *model = m_tree->model();
        std::vector<QModelIndex> pending;
        const auto pushChildren = [&](const QModelIndex &parent) {
            for (int row = model ? model->rowCount(parent) - 1 : -1; row >= 0; --row) {
                if (!m_tree->isRowHidden(row, parent))
                    pending.push_back(model->index(row, 0, parent));
            }
        };
        pushChildren(m_root);
        while (!pending.empty()) {
            m_rows.push_back(pending.back());
            pending.pop_back();
            if (m_tree->isExpanded(m_rows.back()))
                pushChildren(m_rows.back());
        }
        m_rowOf.reserve(qsizetype(m_rows.size()));
        for (std::size_t row = 0; row < m_rows.size(); ++row)
            m_rowOf.insert(m_rows[row], int(row));
        m_built = true;
        return m_rows;
    }

    int rowOf(const QModelIndex &first)
    {
        rows();
        return m_rowOf.value(first, -1);
    }

    void drop()
    {
        m_built = false;
        m_rows.clear();
        m_rowOf.clear();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            drop();
        return false;
    }

private:
    // Listens to the tree's model, a new one too.
    void follow()
    {
        QAbstractItemModel *model = m_tree->model();
        if (model == m_model)
            return;
        drop();
        if (m_model)
            QObject::disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        if (!model)
            return;
        const auto dropAll = [this] {
            drop();
            m_accessible->dropStaleCells();
        };
        using Model = QAbstractItemModel;
        QObject::connect(model, &Model::dataChanged, this,
                         [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                             m_accessible->checkStatesChanged(topLeft, bottomRight, roles);
                         });
        for (const auto signal : {&Model::rowsInserted, &Model::rowsAboutToBeRemoved, &Model::columnsAboutToBeRemoved})
            QObject::connect(model, signal, this, &ShownRows::drop);
        for (const auto signal : {&Model::rowsRemoved, &Model::columnsRemoved})
            QObject::connect(model, signal, this, dropAll);
        for (const auto signal : {&Model::rowsAboutToBeMoved, &Model::rowsMoved})
            QObject::connect(model, signal, this, &ShownRows::drop);
        QObject::connect(model, &Model::modelAboutToBeReset, this, &ShownRows::drop);
        QObject::connect(model, &Model::modelReset, this, dropAll);
        QObject::connect(model, &Model::layoutAboutToBeChanged, this, &ShownRows::drop);
        QObject::connect(model, &Model::layoutChanged, this, dropAll);
    }

    SelectionTreeAccessible *const m_accessible;
    QTreeView *const m_tree;
    QPointer<QAbstractItemModel> m_model;
    bool m_built = false;
    QModelIndex m_root;
    std::vector<QModelIndex> m_rows;
    QHash<QModelIndex, int> m_rowOf;
};

void SelectionTreeAccessible::install(QTreeView *tree)
{
    static bool factoryInstalled = false;
    if (!factoryInstalled) {
        QAccessible::installFactory(factory);
        factoryInstalled = true;
    }
    tree->setProperty(ReadThroughOwnInterface, true);
    // An interface that Qt made for the tree before (a screen reader that was told of its
    // construction) goes: the next question makes this one.
    if (QAccessible::isActive()) {
        QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(tree);
        if (existing && !dynamic_cast<SelectionTreeAccessible *>(existing))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
    }
}

SelectionTreeAccessible::SelectionTreeAccessible(QTreeView *tree)
    : QAccessibleWidget(tree, QAccessible::Tree)
    , m_shownRows(std::make_unique<ShownRows>(this, tree))
{
}

SelectionTreeAccessible::~SelectionTreeAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
    for (const QAccessible::Id id : std::as_const(m_headerCells))
        QAccessible::deleteAccessibleInterface(id);
}

void *SelectionTreeAccessible::interface_cast(QAccessible::InterfaceType type)
{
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
    return m_shownRows->rowOf(index.sibling(index.row(), 0));
}

QModelIndex SelectionTreeAccessible::indexAt(int row, int column) const
{
    const std::vector<QModelIndex> &rows = m_shownRows->rows();
    if (row < 0 || std::size_t(row) >= rows.size())
        return QModelIndex();
    return rows[std::size_t(row)].sibling(rows[std::size_t(row)].row(), column);
}

QAccessibleInterface *SelectionTreeAccessible::cell(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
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
            QAccessible::deleteAccessibleInterface(*cell);
            cell = m_cells.erase(cell);
        }
    }
}

int SelectionTreeAccessible::childCount() const
{
    const int columns = columnCount();
    return columns > 0 ? (rowCount() + 1) * columns : 0;
}

QAccessibleInterface *SelectionTreeAccessible::child(int index) const
{
    const int columns = columnCount();
    if (index < 0 || columns == 0)
        return nullptr;
    if (index < columns)
        return headerCell(index);
    return cell(indexAt(index / columns - 1, index % columns));
}

int SelectionTreeAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const int columns = columnCount();
    if (!child || child->parent() != this || columns == 0)
        return -1;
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
    m_shownRows->drop();
    dropStaleCells();
    // A change of the columns renumbers the header's cells.
    for (auto header = m_headerCells.begin(); header != m_headerCells.end();) {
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
    if (!view || (!roles.isEmpty() && !roles.contains(Qt::CheckStateRole)))
        return;
    QAccessible::State changed;
    changed.checked = true;
    changed.checkStateMixed = true;
    const QRect onScreen = view->viewport()->rect();
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
            const QModelIndex index = topLeft.sibling(row, column);
            // Told of a row that a reader asked for or that shows on screen; an interface made for
            // each of 100,000 rows would outlive the change. (Asked later, a row reads its state.)
            if (!isShown(*view, index) ||
                (!m_cells.contains(QPersistentModelIndex(index)) && !onScreen.intersects(view->visualRect(index))))
                continue;
            QAccessibleStateChangeEvent event(cell(index), changed);
            QAccessible::updateAccessibility(&event);
        }
    }
}
