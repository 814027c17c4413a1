#pragma once

#include <TollvaneWidgets/tollvane_dialogs_export.h>

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QModelIndex;
class QTreeWidgetItem;
class Ui_TollvaneSelection;

// The modal dialog in which the user checks libraries in a tree of groups and libraries and
// chooses compound or batch aggregation. Checking a group checks its libraries; OK is enabled
// only while at least one library is checked.
class TOLLVANE_DIALOGS_EXPORT TollvaneSelection : public QDialog
{
    Q_OBJECT

public:
    explicit TollvaneSelection(QWidget *parent = nullptr);
    ~TollvaneSelection() override;

    // Enables OK exactly while at least one library is checked.
    void enableOKButton();

public Q_SLOTS:
    // Shows the dialog modally; true if the user accepted it with OK.
    bool run();
    // Appends one unchecked, expanded group per key (in key order) with one unchecked library
    // per element of its list; what the tree held before stays as it was.
    void setAvailableItems(const QVariantMap &available_items);
    // The names of the checked libraries in tree order, duplicates included.
    QStringList selectedItems() const;
    // "compound" or "batch".
    QString aggregationMode() const;

private Q_SLOTS:
    // Keeps a group's state and its libraries' states consistent after a change of `item`.
    void listSelectionChanged(QTreeWidgetItem *item, int column);

private:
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
