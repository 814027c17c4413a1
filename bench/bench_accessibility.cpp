// The selection tree read by a screen reader: a group check and the reader's questions, through our
// accessible interface in the dialog and through Qt's own in a bare QTreeWidget. Qt's accessibility
// is active only where a screen reader could listen: run the benchmarks on an X server inside a
// D-Bus session whose AT-SPI bus has started, with QT_QPA_PLATFORM=xcb and
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 (elsewhere they are skipped). The events go to a handler that
// counts them, as Qt's own accessibility autotests do, not to the bridge. From the build folder, as one line:
//   env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR=$(mktemp -d) QT_QPA_PLATFORM=xcb
//     QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 xvfb-run -a dbus-run-session -- sh -c 'dbus-send --session
//     --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress && exec bench/tollvane-bench
//     --benchmark_filter=Accessible --alternate_out=bench/accessibility.json'

#include "bench_fixtures.h"
#include "dialogs/tollvane_selection.h"

#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QDialog>
#include <QSignalBlocker>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

using bench::libraries;
using bench::showAndWait;
using bench::shownSelection;
using bench::shownSelectionTree;
using bench::treeOf;

long long eventsSent = 0;

// Whether Qt's accessibility is active, its events counted from now on; the bridge connects to the
// AT-SPI bus once the event loop runs.
bool accessibilityActive(benchmark::State &state)
{
    static const bool active = [] {
        for (int waited = 0; waited < 5000 && !QAccessible::isActive(); waited += 50)
            QTest::qWait(50);
        QAccessible::installUpdateHandler([](QAccessibleEvent *) { ++eventsSent; });
        return QAccessible::isActive();
    }();
    if (!active)
        state.SkipWithError("Qt's accessibility is not active: no AT-SPI bus, or not on xcb");
    return active;
}

// The bare twin: a tree of N libraries in G groups, each group expanded, with Qt's own interface. Its
// rows have one height, as the dialog's have while it checks a group (else the view measures every
// row above each changed one).
struct BareTree
{
    QTreeWidget tree;

    explicit BareTree(const QVariantMap &map)
    {
        tree.setHeaderHidden(true);
        tree.setUniformRowHeights(true);
        tree.resize(400, 300);
        bench::fillLibraryTree(tree, map);
        showAndWait(tree);
    }
};

// The reader has the tree's interface and its first row's, as it has once the tree had focus.
void askedForTheFirstRow(QTreeWidget *tree)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(tree);
    (void)iface->child(iface->tableInterface()->columnCount());
}

// The first group of N libraries in G groups checked and unchecked in turn, a screen reader listening.
void AccessibleCheckGroup(benchmark::State &state)
{
    if (!accessibilityActive(state))
        return;
    auto dialog = shownSelection(libraries(int(state.range(0)), int(state.range(1))));
    askedForTheFirstRow(treeOf(*dialog));
    QTreeWidgetItem *group = treeOf(*dialog)->topLevelItem(0);
    const long long eventsBefore = eventsSent;
    for (auto _ : state) {
        group->setCheckState(0, group->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        QCoreApplication::processEvents();
    }
    state.counters["events"] =
        benchmark::Counter(double(eventsSent - eventsBefore), benchmark::Counter::kAvgIterations);
}

void AccessibleCheckGroup_Bare(benchmark::State &state)
{
    if (!accessibilityActive(state))
        return;
    BareTree bare(libraries(int(state.range(0)), int(state.range(1))));
    askedForTheFirstRow(&bare.tree);
    QTreeWidgetItem *group = bare.tree.topLevelItem(0);
    const long long eventsBefore = eventsSent;
    for (auto _ : state) {
        const Qt::CheckState next = group->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        group->setCheckState(0, next);
        for (int i = 0; i < group->childCount(); ++i)
            group->child(i)->setCheckState(0, next);
        QCoreApplication::processEvents();
    }
    state.counters["events"] =
        benchmark::Counter(double(eventsSent - eventsBefore), benchmark::Counter::kAvgIterations);
}

// Group 19 of 20, far below the view, checked for the first time by a screen reader's toggle (a
// model's setData of the check state, as a script's setCheckState is), the reader having asked for
// the first row: every iteration builds the tree afresh, untimed, since Qt keeps what it measured
// of the rows for the next change.
template <typename Build, typename Check> void checkGroupBelowView(benchmark::State &state, Build build, Check check)
{
    if (!accessibilityActive(state))
        return;
    const QVariantMap map = libraries(int(state.range(0)), int(state.range(1)));
    long long events = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto [owner, tree] = build(map);
        askedForTheFirstRow(tree);
        QTreeWidgetItem *group = tree->topLevelItem(tree->topLevelItemCount() - 2);
        const QModelIndex index = tree->model()->index(tree->topLevelItemCount() - 2, 0);
        const long long eventsBefore = eventsSent;
        state.ResumeTiming();
        check(tree, index);
        QCoreApplication::processEvents();
        state.PauseTiming();
        events += eventsSent - eventsBefore;
        QTreeWidgetItem *last = group->child(group->childCount() - 1);
        if (group->checkState(0) != Qt::Checked || last->checkState(0) != Qt::Checked) {
            state.SkipWithError("the group and its libraries are not checked");
            break;
        }
        owner.reset();
        state.ResumeTiming();
    }
    state.counters["events"] = benchmark::Counter(double(events), benchmark::Counter::kAvgIterations);
}

void AccessibleCheckGroupBelowView(benchmark::State &state)
{
    checkGroupBelowView(state, shownSelectionTree, [](QTreeWidget *tree, const QModelIndex &group) {
        tree->model()->setData(group, Qt::Checked, Qt::CheckStateRole);
    });
}

// The floor: the group and its libraries flipped while the tree's model is silent (none of their
// rows shows, so nothing is repainted), and what a reader is told of each changed box, as the
// stock view tells it: one change of the table's data, through the tree's own interface.
void AccessibleCheckGroupBelowView_Floor(benchmark::State &state)
{
    struct Bare
    {
        QDialog dialog;
        QTreeWidget *tree = new QTreeWidget(&dialog);
    };
    checkGroupBelowView(
        state,
        [](const QVariantMap &map) {
            auto bare = std::make_shared<Bare>();
            (new QVBoxLayout(&bare->dialog))->addWidget(bare->tree);
            bare->tree->setHeaderHidden(true);
            bare->dialog.resize(400, 300);
            showAndWait(bare->dialog);
            bench::fillLibraryTree(*bare->tree, map);
            QCoreApplication::processEvents();
            return std::make_pair(std::shared_ptr<void>(bare), bare->tree);
        },
        [](QTreeWidget *tree, const QModelIndex &index) {
            QTreeWidgetItem *group = tree->itemFromIndex(index);
            const auto tell = [tree](const QModelIndex &changed) {
                QAccessibleTableModelChangeEvent event(tree, QAccessibleTableModelChangeEvent::DataChanged);
                event.setFirstRow(changed.row());
                event.setFirstColumn(changed.column());
                event.setLastRow(changed.row());
                event.setLastColumn(changed.column());
                QAccessible::updateAccessibility(&event);
            };
            {
                const QSignalBlocker silent(tree->model());
                group->setCheckState(0, Qt::Checked);
                for (int i = 0; i < group->childCount(); ++i)
                    group->child(i)->setCheckState(0, Qt::Checked);
            }
            tell(index);
            for (int i = 0; i < group->childCount(); ++i)
                tell(tree->model()->index(i, 0, index));
        });
}

// A reader's walk down the rows: 100 children in a row from each of 10 places spread over the tree,
// each asked for its number and the tree for its row count, as a reader does when it reads a page.
void readChildren(benchmark::State &state, QTreeWidget *tree)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(tree);
    const int rows = iface->tableInterface()->rowCount();
    const int columns = iface->tableInterface()->columnCount();
    for (auto _ : state) {
        int found = 0;
        for (int place = 0; place < 10; ++place) {
            const int first = (place * (rows - 100) / 10 + 1) * columns;
            for (int i = first; i < first + 100 * columns; ++i) {
                QAccessibleInterface *child = iface->child(i);
                found += int(iface->indexOfChild(child) == i) + int(iface->tableInterface()->rowCount() == rows);
            }
        }
        if (found != 2 * 1000 * columns) {
            state.SkipWithError("a child's number is not the one it was asked for by");
            break;
        }
    }
}

void AccessibleReadChildren(benchmark::State &state)
{
    if (!accessibilityActive(state))
        return;
    auto dialog = shownSelection(libraries(int(state.range(0)), 20));
    readChildren(state, treeOf(*dialog));
}

void AccessibleReadChildren_Bare(benchmark::State &state)
{
    if (!accessibilityActive(state))
        return;
    BareTree bare(libraries(int(state.range(0)), 20));
    readChildren(state, &bare.tree);
}

} // namespace

BENCHMARK(AccessibleCheckGroup)->Args({2000, 1})->Args({20000, 1})->Args({100000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(AccessibleCheckGroup_Bare)
    ->Args({2000, 1})
    ->Args({20000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(AccessibleReadChildren)->Arg(2000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(AccessibleReadChildren_Bare)->Arg(2000)->Arg(100000)->Unit(benchmark::kMicrosecond);
// Each first change needs the tree built afresh, untimed and slow: a few per repetition, one at
// 1,000,000 libraries.
BENCHMARK(AccessibleCheckGroupBelowView)->Args({100000, 20})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(AccessibleCheckGroupBelowView_Floor)->Args({100000, 20})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(AccessibleCheckGroupBelowView)->Args({1000000, 20})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(AccessibleCheckGroupBelowView_Floor)->Args({1000000, 20})->Iterations(1)->Unit(benchmark::kMillisecond);
