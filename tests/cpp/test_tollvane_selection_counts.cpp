// CheckCounts, the selection dialog's counts of checked items, against a walk of the tree after
// every change of long random sessions of a script's changes to a stock tree: checks, markers
// taken and given, looks, rows added (checked or not, whole groups too), deleted, taken out and
// put back, and the tree cleared.

#include "dialogs/check_counts.h"
#include "qt_test.h"

#include <gtest/gtest.h>

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

#include <random>

namespace {

// The tree and the counts, wired as the dialog wires them: each change counted as it is notified.
struct CountedTree
{
    // Declared first, so that the tree's last reset, as it is destroyed, still finds it.
    CheckCounts counts;
    QTreeWidget tree;

    CountedTree()
    {
        QObject::connect(&tree, &QTreeWidget::itemChanged, &tree,
                         [this](QTreeWidgetItem *item) { counts.itemChanged(item); });
        QAbstractItemModel *model = tree.model();
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, &tree,
                         [this](const QModelIndex &parent, int first, int last) {
                             for (int row = first; row <= last; ++row)
                                 counts.leaving(itemAt(parent, row));
                         });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &tree,
                         [this](const QModelIndex &parent, int first, int last) {
                             for (int row = first; row <= last; ++row)
                                 counts.entered(itemAt(parent, row));
                         });
        QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, &tree, [this] { counts.clear(); });
    }

    QTreeWidgetItem *itemAt(const QModelIndex &parent, int row) const
    {
        QTreeWidgetItem *parentItem = tree.itemFromIndex(parent);
        return parentItem ? parentItem->child(row) : tree.topLevelItem(row);
    }

    // The first difference between the counts and a walk of the tree, or an empty text.
    QString difference() const
    {
        int checkedLibraries = 0;
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(&tree)); *it; ++it) {
            if ((*it)->checkState(0) == Qt::Checked && carriesLibraryMarker(*it))
                ++checkedLibraries;
            int checkedChildren = 0;
            for (int i = 0; i < (*it)->childCount(); ++i)
                checkedChildren += (*it)->child(i)->checkState(0) == Qt::Checked ? 1 : 0;
            if (counts.checkedChildren(*it) != checkedChildren)
                return QStringLiteral("checked children of %1: counted %2, walked %3")
                    .arg((*it)->text(0))
                    .arg(counts.checkedChildren(*it))
                    .arg(checkedChildren);
        }
        if (counts.checkedLibraries() != checkedLibraries)
            return QStringLiteral("checked libraries: counted %1, walked %2")
                .arg(counts.checkedLibraries())
                .arg(checkedLibraries);
        return QString();
    }
};

QTreeWidgetItem *newItem(std::mt19937 &random, int number)
{
    auto *item = new QTreeWidgetItem(QStringList(QString::number(number)));
    if (random() % 3 != 0)
        item->setCheckState(0, random() % 2 ? Qt::Checked : Qt::Unchecked);
    if (random() % 4 != 0)
        item->setData(0, Qt::UserRole, LibraryMarker);
    return item;
}

// Any item of the tree, in tree order, or null for an empty tree.
QTreeWidgetItem *anyItem(QTreeWidget &tree, std::mt19937 &random)
{
    std::vector<QTreeWidgetItem *> all;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        all.push_back(*it);
    return all.empty() ? nullptr : all[random() % all.size()];
}

} // namespace

TEST(SelectionCheckCounts, countsEqualAWalkOfTheTreeAfterEveryChange)
{
    std::mt19937 random(20270105);
    for (int session = 0; session < 40; ++session) {
        CountedTree counted;
        QTreeWidget &tree = counted.tree;
        for (int step = 0; step < 400; ++step) {
            QTreeWidgetItem *item = anyItem(tree, random);
            const unsigned action = random() % 10;
            if (action == 0 || !item) {
                QTreeWidgetItem *group = newItem(random, step);
                for (int l = int(random() % 4); l > 0; --l)
                    group->addChild(newItem(random, step * 10 + l));
                tree.addTopLevelItem(group);
            } else if (action == 1) {
                item->addChild(newItem(random, step));
            } else if (action == 2) {
                delete item;
            } else if (action == 3 && !item->parent()) {
                QTreeWidgetItem *taken = tree.takeTopLevelItem(tree.indexOfTopLevelItem(item));
                // Changed while outside the tree: nothing is notified.
                if (taken->childCount() > 0)
                    taken->child(0)->setCheckState(0, Qt::Checked);
                tree.insertTopLevelItem(int(random() % unsigned(tree.topLevelItemCount() + 1)), taken);
            } else if (action == 4) {
                item->setData(0, Qt::UserRole, random() % 2 ? QVariant(LibraryMarker) : QVariant());
            } else if (action == 5) {
                item->setToolTip(0, QString::number(step));
            } else if (action == 6 && random() % 8 == 0) {
                tree.clear();
            } else {
                item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            }
            const QString difference = counted.difference();
            ASSERT_TRUE(difference.isEmpty()) << "session " << session << ", step " << step << ", action " << action
                                              << ": " << difference.toStdString();
        }
    }
}

// Groups large enough that their libraries lie in many blocks of memory, checked in part and
// whole, deleted, and made again in the memory the deleted ones leave: an item made where a
// counted one was is counted from what it is.
TEST(SelectionCheckCounts, countsHoldForLargeGroupsAndItemsMadeWhereDeletedOnesWere)
{
    std::mt19937 random(20270106);
    CountedTree counted;
    QTreeWidget &tree = counted.tree;
    const auto addGroup = [&](int libraries) {
        auto *group = new QTreeWidgetItem(QStringList(QStringLiteral("group")));
        for (int i = 0; i < libraries; ++i) {
            auto *library = new QTreeWidgetItem(group, QStringList(QString::number(i)));
            library->setCheckState(0, Qt::Unchecked);
            library->setData(0, Qt::UserRole, LibraryMarker);
        }
        group->setCheckState(0, Qt::Unchecked);
        tree.addTopLevelItem(group);
    };
    for (int g = 0; g < 3; ++g)
        addGroup(4000);
    for (int round = 0; round < 12; ++round) {
        QTreeWidgetItem *group = tree.topLevelItem(int(random() % unsigned(tree.topLevelItemCount())));
        const unsigned action = random() % 4;
        if (action == 0) {
            // Every library, in order, as the dialog checks a group.
            const Qt::CheckState state = group->child(0)->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked;
            for (int i = 0; i < group->childCount(); ++i)
                group->child(i)->setCheckState(0, state);
        } else if (action == 1) {
            // Every third one from the end, and some markers taken.
            for (int i = group->childCount() - 1; i >= 0; i -= 3) {
                QTreeWidgetItem *library = group->child(i);
                library->setCheckState(0, library->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
                if (random() % 5 == 0)
                    library->setData(0, Qt::UserRole, QVariant());
            }
        } else if (action == 2) {
            delete group;
            addGroup(int(2000 + random() % 4000));
        } else {
            // Checked while out of the tree, put back at the top.
            QTreeWidgetItem *taken = tree.takeTopLevelItem(tree.indexOfTopLevelItem(group));
            for (int i = 0; i < taken->childCount(); i += 2)
                taken->child(i)->setCheckState(0, Qt::Checked);
            tree.insertTopLevelItem(0, taken);
        }
        const QString difference = counted.difference();
        ASSERT_TRUE(difference.isEmpty())
            << "round " << round << ", action " << action << ": " << difference.toStdString();
    }
}
