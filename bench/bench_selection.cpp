#include "bench_fixtures.h"
#include "dialogs/tollvane_selection.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QSignalBlocker>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

using bench::libraries;
using bench::showAndWait;

// The bare twin's widget: a tree in a shown dialog, filled by the least Qt code.
struct BareTree
{
    QDialog dialog;
    QTreeWidget *tree;

    BareTree()
        : tree(new QTreeWidget(&dialog))
    {
        (new QVBoxLayout(&dialog))->addWidget(tree);
        tree->setHeaderHidden(true);
        dialog.resize(400, 300);
        showAndWait(dialog);
    }

    // The tree filled and laid out, so that the first timed change does not pay for the layout.
    void fill(const QVariantMap &map)
    {
        bench::fillLibraryTree(*tree, map);
        QCoreApplication::processEvents();
    }
};

std::unique_ptr<TollvaneSelection> shownSelection(const QVariantMap &map)
{
    auto dialog = std::make_unique<TollvaneSelection>();
    dialog->setAvailableItems(map);
    showAndWait(*dialog);
    return dialog;
}

QTreeWidget *treeOf(const TollvaneSelection &dialog)
{
    return dialog.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
}

void SelectionFill(benchmark::State &state)
{
    const QVariantMap map = libraries(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto dialog = std::make_unique<TollvaneSelection>();
        showAndWait(*dialog);
        state.ResumeTiming();
        dialog->setAvailableItems(map);
        QCoreApplication::processEvents();
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
}

void SelectionFill_Bare(benchmark::State &state)
{
    const QVariantMap map = libraries(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto bare = std::make_unique<BareTree>();
        state.ResumeTiming();
        bare->fill(map);
        QCoreApplication::processEvents();
        state.PauseTiming();
        bare.reset();
        state.ResumeTiming();
    }
}

// One library of the first group in view, checked and unchecked in turn as a click would.
void SelectionClickLibrary(benchmark::State &state)
{
    auto dialog = shownSelection(libraries(int(state.range(0))));
    QTreeWidgetItem *library = treeOf(*dialog)->topLevelItem(0)->child(1);
    for (auto _ : state) {
        library->setCheckState(0, library->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        QCoreApplication::processEvents();
    }
}

// The same visible change: the library flips, its group shows partly checked or unchecked.
void SelectionClickLibrary_Bare(benchmark::State &state)
{
    BareTree bare;
    bare.fill(libraries(int(state.range(0))));
    QTreeWidgetItem *group = bare.tree->topLevelItem(0);
    QTreeWidgetItem *library = group->child(1);
    for (auto _ : state) {
        const bool check = library->checkState(0) != Qt::Checked;
        library->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
        group->setCheckState(0, check ? Qt::PartiallyChecked : Qt::Unchecked);
        QCoreApplication::processEvents();
    }
}

// The floor of setAvailableItems: the groups and libraries built, entered at once, each group
// expanded, and the repaint.
void SelectionFill_Floor(benchmark::State &state)
{
    const QVariantMap map = libraries(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto bare = std::make_unique<BareTree>();
        state.ResumeTiming();
        QList<QTreeWidgetItem *> groups;
        for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry)
            groups.append(bench::libraryGroupItem(entry.key(), entry.value().toList()));
        bare->tree->addTopLevelItems(groups);
        for (QTreeWidgetItem *group : std::as_const(groups))
            bare->tree->expandItem(group);
        QCoreApplication::processEvents();
        state.PauseTiming();
        bare.reset();
        state.ResumeTiming();
    }
}

// The first group of N libraries spread over G groups, checked and unchecked in turn.
void SelectionCheckGroup(benchmark::State &state)
{
    auto dialog = shownSelection(libraries(int(state.range(0)), int(state.range(1))));
    QTreeWidgetItem *group = treeOf(*dialog)->topLevelItem(0);
    for (auto _ : state) {
        group->setCheckState(0, group->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        QCoreApplication::processEvents();
    }
}

void SelectionCheckGroup_Bare(benchmark::State &state)
{
    BareTree bare;
    bare.fill(libraries(int(state.range(0)), int(state.range(1))));
    QTreeWidgetItem *group = bare.tree->topLevelItem(0);
    for (auto _ : state) {
        const Qt::CheckState next = group->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        group->setCheckState(0, next);
        for (int i = 0; i < group->childCount(); ++i)
            group->child(i)->setCheckState(0, next);
        QCoreApplication::processEvents();
    }
}

// The floor of a group check: the group and its libraries flipped while nobody is told (the
// tree's model is silent, so no view locates or measures a row), then one repaint of the tree.
void SelectionCheckGroup_Floor(benchmark::State &state)
{
    BareTree bare;
    bare.fill(libraries(int(state.range(0)), int(state.range(1))));
    QTreeWidgetItem *group = bare.tree->topLevelItem(0);
    for (auto _ : state) {
        const Qt::CheckState next = group->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        {
            const QSignalBlocker silent(bare.tree->model());
            group->setCheckState(0, next);
            for (int i = 0; i < group->childCount(); ++i)
                group->child(i)->setCheckState(0, next);
        }
        bare.tree->viewport()->update();
        QCoreApplication::processEvents();
    }
}

// One group of N libraries (nothing checked), shown, the view jumped to its end with Home and End
// (a tree with no current item takes the first End to its first row), then Space on the last
// library: the person's first click after the jump is what is timed, so every
// iteration builds the dialog and jumps afresh, untimed.
template <typename Build> void clickAfterJump(benchmark::State &state, Build build)
{
    const QVariantMap map = libraries(int(state.range(0)), 1);
    for (auto _ : state) {
        state.PauseTiming();
        auto [owner, tree] = build(map);
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Home);
        QTest::keyClick(tree, Qt::Key_End);
        QCoreApplication::processEvents();
        QTreeWidgetItem *group = tree->topLevelItem(0);
        QTreeWidgetItem *last = group->child(group->childCount() - 1);
        if (tree->currentItem() != last) {
            state.SkipWithError("End did not make the last library current");
            break;
        }
        state.ResumeTiming();
        QTest::keyClick(tree, Qt::Key_Space);
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (last->checkState(0) != Qt::Checked || group->checkState(0) != Qt::PartiallyChecked) {
            state.SkipWithError("Space did not check the last library and mark its group partly checked");
            break;
        }
        owner.reset();
        state.ResumeTiming();
    }
}

void SelectionClickLibraryAfterJump(benchmark::State &state)
{
    clickAfterJump(state, [](const QVariantMap &map) {
        std::unique_ptr<TollvaneSelection> dialog = shownSelection(map);
        QTreeWidget *tree = treeOf(*dialog);
        return std::make_pair(std::shared_ptr<void>(std::move(dialog)), tree);
    });
}

// A tree whose group follows its libraries: each library's change sets the group checked, partly
// checked or unchecked, counting the checked libraries as they change. `silent` keeps the tree's
// model quiet while the group changes, whose row the view then neither locates nor repaints.
struct FollowingTree : BareTree
{
    int checked = 0;
    bool updating = false;

    explicit FollowingTree(bool silent)
    {
        QObject::connect(tree, &QTreeWidget::itemChanged, tree, [this, silent](QTreeWidgetItem *item) {
            QTreeWidgetItem *group = item->parent();
            if (updating || !group)
                return;
            checked += item->checkState(0) == Qt::Checked ? 1 : -1;
            const Qt::CheckState groupState = checked == 0                     ? Qt::Unchecked
                                              : checked == group->childCount() ? Qt::Checked
                                                                               : Qt::PartiallyChecked;
            updating = true;
            if (silent) {
                const QSignalBlocker quiet(tree->model());
                group->setCheckState(0, groupState);
            } else {
                group->setCheckState(0, groupState);
            }
            updating = false;
        });
    }
};

template <bool Silent> auto followingTree(const QVariantMap &map)
{
    auto bare = std::make_shared<FollowingTree>(Silent);
    bare->fill(map);
    return std::make_pair(std::shared_ptr<void>(bare), static_cast<QTreeWidget *>(bare->tree));
}

// The same visible change by stock Qt: the library flips, its group is set partly checked.
void SelectionClickLibraryAfterJump_Bare(benchmark::State &state)
{
    clickAfterJump(state, followingTree<false>);
}

// The floor: the library flips (its row in view repaints) and the group's state is set with the
// model silent: its row is far above the view, so nothing of it is painted.
void SelectionClickLibraryAfterJump_Floor(benchmark::State &state)
{
    clickAfterJump(state, followingTree<true>);
}

} // namespace

BENCHMARK(SelectionFill)->Arg(1000)->Arg(20000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionFill_Bare)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionFill_Floor)->Arg(20000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionClickLibrary)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SelectionClickLibrary_Bare)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SelectionCheckGroup)
    ->Args({2000, 1})
    ->Args({100000, 1})
    ->Args({100000, 20})
    ->Args({100000, 1000})
    ->Args({1000000, 1})
    ->Args({1000000, 20})
    ->Unit(benchmark::kMillisecond);
// Not at 100,000 libraries in one group: stock Qt takes many seconds there (each library's
// change locates its row by walking down from the top row).
BENCHMARK(SelectionCheckGroup_Bare)
    ->Args({2000, 1})
    ->Args({100000, 20})
    ->Args({100000, 1000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionCheckGroup_Floor)
    ->Args({2000, 1})
    ->Args({100000, 1})
    ->Args({100000, 20})
    ->Args({100000, 1000})
    ->Args({1000000, 1})
    ->Args({1000000, 20})
    ->Unit(benchmark::kMillisecond);
// Every click after a jump needs the tree built afresh, untimed and slow: a few clicks per
// repetition, one at 1,000,000 libraries.
BENCHMARK(SelectionClickLibraryAfterJump)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionClickLibraryAfterJump_Bare)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionClickLibraryAfterJump_Floor)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionClickLibraryAfterJump)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionClickLibraryAfterJump_Floor)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

namespace {

// Each iteration makes, fills and shows a tree of N libraries in 20 groups, untimed, then times
// its deletion and the events it leaves pending.
template <typename Make> void closeLoop(benchmark::State &state, Make make)
{
    const QVariantMap map = libraries(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto shown = make(map);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        shown.reset();
        QCoreApplication::processEvents();
    }
}

// A shown selection dialog of N libraries deleted, as a script lets go of it.
void SelectionClose(benchmark::State &state)
{
    closeLoop(state, shownSelection);
}

// The floor of closing: the bare tree holding the same items deleted.
void SelectionClose_Floor(benchmark::State &state)
{
    closeLoop(state, [](const QVariantMap &map) {
        auto bare = std::make_unique<BareTree>();
        bare->fill(map);
        return bare;
    });
}

} // namespace

// Every deletion needs the tree made and filled afresh, untimed and slow: a few deletions per
// repetition, one at 1,000,000 libraries.
BENCHMARK(SelectionClose)->Arg(20000)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionClose_Floor)->Arg(20000)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionClose)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionClose_Floor)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
