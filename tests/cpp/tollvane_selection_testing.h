#pragma once

// What the tests of TollvaneSelection read and do through the dialog's widgets, found by their
// object names: the offered maps, the tree written as text, the items by path and a click's
// toggle.

#include "dialogs/tollvane_selection.h"
#include "dialogs/tollvane_selection_ui.h"
#include "qt_test.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTranslator>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace selection_testing {

inline QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// An available-items map written as a list of (group, libraries).
inline QVariantMap offer(std::initializer_list<std::pair<const char *, std::vector<const char *>>> groups)
{
    QVariantMap map;
    for (const auto &[group, libraries] : groups) {
        QVariantList names;
        for (const char *library : libraries)
            names.append(text(library));
        map.insert(text(group), names);
    }
    return map;
}

inline QTreeWidget *treeOf(const QWidget &dialog)
{
    return dialog.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
}

inline QPushButton *buttonOf(const QWidget &dialog, QDialogButtonBox::StandardButton which)
{
    return dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(which);
}

inline QChar stateLetter(const QTreeWidgetItem *item)
{
    if (!item->data(0, Qt::CheckStateRole).isValid())
        return QLatin1Char('-');
    switch (item->checkState(0)) {
    case Qt::Checked:
        return QLatin1Char('C');
    case Qt::PartiallyChecked:
        return QLatin1Char('P');
    case Qt::Unchecked:
        break;
    }
    return QLatin1Char('U');
}

// The tree as "group:state(library:state ...) ...", states U, P, C (or - without a check box).
inline QString describe(const QTreeWidget *tree)
{
    QStringList groups;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        const QTreeWidgetItem *group = tree->topLevelItem(g);
        QString entry = group->text(0) + QLatin1Char(':') + stateLetter(group);
        QStringList libraries;
        for (int l = 0; l < group->childCount(); ++l)
            libraries.append(group->child(l)->text(0) + QLatin1Char(':') + stateLetter(group->child(l)));
        if (!libraries.isEmpty())
            entry += QLatin1Char('(') + libraries.join(QLatin1Char(' ')) + QLatin1Char(')');
        groups.append(entry);
    }
    return groups.join(QLatin1Char(' '));
}

// "Group" or "Group/library", by text, first match.
inline QTreeWidgetItem *itemAt(const QTreeWidget *tree, const char *path)
{
    const QStringList parts = text(path).split(QLatin1Char('/'));
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = tree->topLevelItem(g);
        if (group->text(0) != parts[0])
            continue;
        if (parts.size() == 1)
            return group;
        for (int l = 0; l < group->childCount(); ++l) {
            if (group->child(l)->text(0) == parts[1])
                return group->child(l);
        }
    }
    ADD_FAILURE() << "no item " << path;
    return nullptr;
}

// What a click on a two-state check box does (QStyledItemDelegate::editorEvent): checked
// becomes unchecked, anything else (partially checked too) becomes checked.
inline void toggle(QTreeWidgetItem *item)
{
    item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

inline QStringList strings(const std::vector<const char *> &list)
{
    QStringList result;
    for (const char *entry : list)
        result.append(text(entry));
    return result;
}

using TollvaneSelectionTest = ::testing::Test;

// A selection test over a table of cases of `Case`.
template <typename Case>
class TollvaneSelectionTestOver : public TollvaneSelectionTest, public ::testing::WithParamInterface<Case>
{
};

// The selection behaviour written out plainly, as a reference: every change re-runs the
// propagation with QTreeWidgetItemIterator walks and re-decides OK by walking the whole tree.
class PlainSelection : public QObject
{
public:
    QTreeWidget tree;
    bool okEnabled;

    PlainSelection()
    {
        tree.setColumnCount(1);
        okEnabled = !selected().isEmpty();
        connect(&tree, &QTreeWidget::itemChanged, this, &PlainSelection::changed);
    }

    // Shows the tree as a window of `ours`'s size, drawn as the dialog's tree is (no header, no
    // selection), so that the two can be compared pixel by pixel.
    void showLike(const QTreeWidget &ours)
    {
        tree.setHeaderHidden(true);
        tree.setSelectionMode(QAbstractItemView::NoSelection);
        tree.resize(ours.size());
        tree.show();
    }

    // The dialog passes a change of its rows on once every slot has heard of it: connected again
    // after the slots connected so far, this one does the same for them.
    void passOnAfterEverySlot()
    {
        disconnect(&tree, &QTreeWidget::itemChanged, this, &PlainSelection::changed);
        connect(&tree, &QTreeWidget::itemChanged, this, &PlainSelection::changed);
    }

    void fill(const QVariantMap &map)
    {
        for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
            auto *group = new QTreeWidgetItem(&tree, QStringList(entry.key()));
            const QVariantList libraries = entry.value().toList();
            for (const QVariant &library : libraries) {
                auto *item = new QTreeWidgetItem(group, QStringList(library.toString()));
                item->setCheckState(0, Qt::Unchecked);
                item->setData(0, Qt::UserRole, QStringLiteral("Library"));
            }
            tree.expandItem(group);
            group->setCheckState(0, Qt::Unchecked);
        }
    }

    QStringList selected() const
    {
        QStringList names;
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(&tree)); *it; ++it) {
            if ((*it)->checkState(0) == Qt::Checked && isLibrary(*it, 0))
                names.append((*it)->text(0));
        }
        return names;
    }

private:
    static constexpr QTreeWidgetItemIterator::IteratorFlag Leaves = QTreeWidgetItemIterator::NoChildren;
    bool updating = false;

    static bool isLibrary(const QTreeWidgetItem *item, int column)
    {
        return item->data(column, Qt::UserRole).toString() == QStringLiteral("Library");
    }

    void changed(QTreeWidgetItem *item, int column)
    {
        if (updating)
            return;
        updating = true;
        if (!isLibrary(item, column)) {
            const Qt::CheckState state = item->checkState(0);
            for (QTreeWidgetItemIterator it(item, Leaves); *it && (*it)->parent() == item; ++it)
                (*it)->setCheckState(0, state);
        } else {
            QTreeWidgetItem *parent = item->parent();
            bool allChecked = true;
            bool noneChecked = true;
            for (QTreeWidgetItemIterator it(parent, Leaves); *it && (*it)->parent() == parent; ++it) {
                if ((*it)->checkState(0) == Qt::Checked)
                    noneChecked = false;
                else
                    allChecked = false;
            }
            parent->setCheckState(0, allChecked ? Qt::Checked : noneChecked ? Qt::Unchecked : Qt::PartiallyChecked);
        }
        okEnabled = !selected().isEmpty();
        updating = false;
    }
};

// Every item in pre-order with its text, check-state data, marker data and expansion.
inline QStringList snapshot(QTreeWidget *tree)
{
    QStringList items;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QTreeWidgetItem *item = *it;
        const QVariant check = item->data(0, Qt::CheckStateRole);
        const QVariant marker = item->data(0, Qt::UserRole);
        items.append(QStringLiteral("%1%2 check=%3 marker=%4 expanded=%5")
                         .arg(item->parent() ? QStringLiteral("  ") : QString(), item->text(0),
                              check.isValid() ? QString::number(check.toInt()) : QStringLiteral("none"),
                              marker.isValid() ? marker.toString() : QStringLiteral("none"))
                         .arg(item->isExpanded()));
    }
    return items;
}

inline std::vector<QTreeWidgetItem *> itemsOf(QTreeWidget *tree)
{
    std::vector<QTreeWidgetItem *> items;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        items.push_back(*it);
    return items;
}

} // namespace selection_testing
