#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>

#include <memory>

class QTreeView;
class ShownRows;

// What a screen reader reads of the selection dialog's tree: Qt's accessible tree, with each row's
// check box as the row shows it (checkable, checked, or partly checked for a group some of whose
// libraries are checked; Qt's own rows never say partly checked) and a toggle action that checks
// or unchecks the box as a click on it does (Qt's own toggles a selection, which the tree has not).
// Its children are numbered as Qt's own tree numbers them in the events the view sends: the
// header's cells first, then the cells of the rows the tree shows, row by row.
class SelectionTreeAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    // Makes screen readers read `tree` through this interface from now on.
    static void install(QTreeView *tree);

    explicit SelectionTreeAccessible(QTreeView *tree);
    ~SelectionTreeAccessible() override;

    void *interface_cast(QAccessible::InterfaceType type) override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    // QAccessibleTableInterface: rows are the rows the tree shows, in order.
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int rowCount() const override;
    int columnCount() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return QString(); }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<QAccessibleInterface *> selectedCells() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    // The rows are chosen by their check boxes: a screen reader selects none, as a person cannot.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

    QTreeView *tree() const;
    // The shown row of `index` (-1 for none), and the index of the shown row `row`: both O(1) once
    // the rows the tree shows are known, which takes one walk of them after a change of which show.
    int rowOf(const QModelIndex &index) const;
    QModelIndex indexAt(int row, int column) const;
    // The interface of the cell at `index`, made once and kept while the index lives.
    QAccessibleInterface *cell(const QModelIndex &index) const;
    QAccessibleInterface *headerCell(int column) const;

private:
    // The cells, in selection_tree_accessible_cells.h.
    class LeafCell;
    class RowCell;
    class HeaderCell;

    // Tells a screen reader of every check box that changed in the model, in a row that it has
    // asked for or that shows on screen.
    void checkStatesChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    // Forgets the cells whose rows are gone.
    void dropStaleCells() const;

    mutable QHash<QPersistentModelIndex, QAccessible::Id> m_cells;
    mutable QHash<int, QAccessible::Id> m_headerCells;
    const std::unique_ptr<ShownRows> m_shownRows;
};
