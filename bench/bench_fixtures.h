#pragma once

// The data the benchmarks hand the dialogs, and the fill loops their bare twins share.

#include "dialogs/tollvane_selection.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardItemModel>
#include <QString>
#include <QTest>
#include <QTreeWidget>
#include <QVariant>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <tuple>

namespace bench {

inline const QString SelectedKey = QStringLiteral("selected");

// The inputs below are built once per size and kept: at 1,000,000 items building one takes seconds,
// and the alternating runner sets each benchmark up again in every round.
template <typename Key, typename Build> auto memoized(const Key &key, Build build) -> decltype(build())
{
    static std::map<Key, decltype(build())> built;
    auto at = built.find(key);
    if (at == built.end())
        at = built.emplace(key, build()).first;
    return at->second;
}

// N libraries spread over `groups` groups, as a script hands them in.
inline QVariantMap buildLibraries(int n, int groups)
{
    QVariantMap map;
    for (int g = 0; g < groups; ++g) {
        QVariantList names;
        for (int i = g; i < n; i += groups)
            names.append(QStringLiteral("Library %1").arg(i));
        map.insert(QStringLiteral("Group %1").arg(g, 2, 10, QLatin1Char('0')), names);
    }
    return map;
}

inline QVariantMap libraries(int n, int groups = 20)
{
    return memoized(std::make_pair(n, groups), [=] { return buildLibraries(n, groups); });
}

// A display settings document of N assays, each with settings the editor shows and one key of the
// script's own. Without `selected` the key is left out, as a script that never set it would.
inline QByteArray buildAssays(int n, std::optional<bool> selected)
{
    QJsonObject document;
    for (int i = 0; i < n; ++i) {
        QJsonObject settings;
        settings.insert(QStringLiteral("alias"), QStringLiteral("Column %1").arg(i));
        settings.insert(QStringLiteral("default_uncertainty"), 0.25);
        settings.insert(QStringLiteral("include_count"), i % 2 == 0);
        settings.insert(QStringLiteral("factor"), i % 3 == 0);
        settings.insert(QStringLiteral("source"), QStringLiteral("lab %1").arg(i % 7));
        if (selected)
            settings.insert(SelectedKey, *selected);
        document.insert(QStringLiteral("Assay %1").arg(i, 6, 10, QLatin1Char('0')), settings);
    }
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

inline QByteArray assays(int n, std::optional<bool> selected = std::nullopt)
{
    const int kind = selected ? int(*selected) : -1;
    return memoized(std::make_pair(n, kind), [=] { return buildAssays(n, selected); });
}

// A document for the search: the names of assays() with a word after the number, so that one
// character keeps about 90% of the assays ("e"), another about 10% ("q") and a pair about 5% ("qe").
inline QByteArray buildSearchAssays(int n)
{
    const QJsonObject plain = QJsonDocument::fromJson(assays(n, true)).object();
    QJsonObject document;
    int i = 0;
    for (auto it = plain.constBegin(); it != plain.constEnd(); ++it, ++i) {
        const int kind = i % 20;
        const char *word = kind == 0 ? " Qe marker" : kind == 10 ? " Q marker" : kind % 10 == 9 ? " Lot" : " Plate";
        document.insert(it.key() + QLatin1String(word), it.value());
    }
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

inline QByteArray searchAssays(int n)
{
    return memoized(n, [=] { return buildSearchAssays(n); });
}

inline void showAndWait(QWidget &widget)
{
    widget.show();
    (void)QTest::qWaitForWindowExposed(&widget);
    QCoreApplication::processEvents();
}

// One checkable item per assay, named after it, checked where `checked(row)` says so.
template <typename Checked>
inline void appendAssayItems(QStandardItemModel &model, const QJsonObject &document, Checked checked)
{
    QList<QStandardItem *> items;
    items.reserve(document.size());
    // One string of each name, which both roles share, all made before the items.
    const QStringList names = document.keys();
    for (qsizetype row = 0; row < names.size(); ++row) {
        const QString &name = names.at(row);
        auto *item = new QStandardItem(name);
        item->setData(name, Qt::UserRole);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checked(row) ? Qt::Checked : Qt::Unchecked);
        items.append(item);
    }
    model.invisibleRootItem()->appendRows(items);
}

// The bare list: one checkable item per assay, checked unless it says otherwise.
inline void appendAssayItems(QStandardItemModel &model, const QJsonObject &document)
{
    appendAssayItems(model, document, [&document](qsizetype row) {
        return (document.constBegin() + row).value().toObject().value(SelectedKey).toBool(true);
    });
}

// One group of the bare tree with its libraries under it, all unchecked.
inline QTreeWidgetItem *libraryGroupItem(const QString &group, const QVariantList &libraries)
{
    auto *groupItem = new QTreeWidgetItem(QStringList(group));
    for (const QVariant &name : libraries) {
        auto *item = new QTreeWidgetItem(groupItem, QStringList(name.toString()));
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, Qt::UserRole, QStringLiteral("Library"));
    }
    groupItem->setCheckState(0, Qt::Unchecked);
    return groupItem;
}

// The bare tree: each group expanded with its libraries under it, all unchecked.
inline void fillLibraryTree(QTreeWidget &tree, const QVariantMap &map)
{
    for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
        QTreeWidgetItem *group = libraryGroupItem(entry.key(), entry.value().toList());
        tree.addTopLevelItem(group);
        tree.expandItem(group);
    }
}

// A selection dialog filled with `map`, shown and exposed.
inline std::unique_ptr<TollvaneSelection> shownSelection(const QVariantMap &map)
{
    auto dialog = std::make_unique<TollvaneSelection>();
    dialog->setAvailableItems(map);
    showAndWait(*dialog);
    return dialog;
}

inline QTreeWidget *treeOf(const TollvaneSelection &dialog)
{
    return dialog.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
}

// The shown dialog, kept alive by the first, and its tree: what the benchmarks of the tree take.
inline std::pair<std::shared_ptr<void>, QTreeWidget *> shownSelectionTree(const QVariantMap &map)
{
    std::unique_ptr<TollvaneSelection> dialog = shownSelection(map);
    QTreeWidget *tree = treeOf(*dialog);
    return {std::shared_ptr<void>(std::move(dialog)), tree};
}

} // namespace bench
