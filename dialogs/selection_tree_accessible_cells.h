#pragma once

#include "dialogs/selection_tree_accessible.h"

#include <QAccessibleInterface>
#include <QPersistentModelIndex>
#include <QVariant>

// The cells of the selection tree's accessible interface: neither has children or an object of
// its own, and each is named by the data its roles give.
class SelectionTreeAccessible::LeafCell : public QAccessibleInterface
{
public:
    explicit LeafCell(SelectionTreeAccessible *tree)
        : m_tree(tree)
    {
    }

    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override { return m_tree; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    // The name is the accessible text, else the display text; the description its own role.
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}

protected:
    // The cell's data in `role`; asked only while the cell is valid.
    virtual QVariant data(int role) const = 0;

    SelectionTreeAccessible *const m_tree;
};

// One row's cell: Qt's tree item, with the row's check box as it shows it.
class SelectionTreeAccessible::RowCell : public LeafCell,
                                         public QAccessibleTableCellInterface,
                                         public QAccessibleActionInterface
{
public:
    RowCell(SelectionTreeAccessible *tree, const QModelIndex &index)
        : LeafCell(tree)
        , m_index(index)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override;
    bool isValid() const override { return m_tree->tree() && m_index.isValid(); }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    QRect rect() const override;
    QAccessible::State state() const override;

    // QAccessibleTableCellInterface
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {m_tree->headerCell(m_index.column())}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_index.column(); }
    int rowIndex() const override { return m_tree->rowOf(m_index); }
    bool isSelected() const override;
    QAccessibleInterface *table() const override { return m_tree; }

    // QAccessibleActionInterface: the toggle of a row with a check box is a click on the box.
    QStringList actionNames() const override;
    void doAction(const QString &name) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    const QPersistentModelIndex &index() const { return m_index; }

protected:
    QVariant data(int role) const override { return m_index.data(role); }

private:
    const QPersistentModelIndex m_index;
};

// A cell of the tree's header, which Qt's tree lists first whether the header shows or not.
class SelectionTreeAccessible::HeaderCell : public LeafCell
{
public:
    HeaderCell(SelectionTreeAccessible *tree, int column)
        : LeafCell(tree)
        , m_column(column)
    {
    }

    bool isValid() const override;
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QRect rect() const override;
    QAccessible::State state() const override;

    int column() const { return m_column; }

protected:
    QVariant data(int role) const override;

private:
    const int m_column;
};
