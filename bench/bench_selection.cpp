#include "bench_fixtures.h"
#include "dialogs/tollvane_selection.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

using bench::libraries;
using bench::showAndWait;
using bench::shownSelection;
using bench::shownSelectionTree;
using bench::treeOf;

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
    clickAfterJump(state, shownSelectionTree);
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

// Group 19 of 20, far below the view, checked by a script's setCheckState (as a screen reader's
// toggle sets it) for the first time: every iteration builds the dialog afresh, untimed, since
// Qt keeps what it measured of the rows for the next change.
template <typename Build, typename Check> void checkGroupBelowView(benchmark::State &state, Build build, Check check)
{
    const QVariantMap map = libraries(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        auto [owner, tree] = build(map);
        QTreeWidgetItem *group = tree->topLevelItem(tree->topLevelItemCount() - 2);
        state.ResumeTiming();
        check(tree, group);
        QCoreApplication::processEvents();
        state.PauseTiming();
        QTreeWidgetItem *last = group->child(group->childCount() - 1);
        if (group->checkState(0) != Qt::Checked || last->checkState(0) != Qt::Checked) {
            state.SkipWithError("the group and its libraries are not checked");
            break;
        }
        owner.reset();
        state.ResumeTiming();
    }
}

void SelectionCheckGroupBelowView(benchmark::State &state)
{
    checkGroupBelowView(state, shownSelectionTree,
                        [](QTreeWidget *, QTreeWidgetItem *group) { group->setCheckState(0, Qt::Checked); });
}

// The floor: the group and its libraries flipped while the tree's model is silent; none of their
// rows shows, so nothing is repainted.
void SelectionCheckGroupBelowView_Floor(benchmark::State &state)
{
    checkGroupBelowView(
        state,
        [](const QVariantMap &map) {
            auto bare = std::make_shared<BareTree>();
            bare->fill(map);
            return std::make_pair(std::shared_ptr<void>(bare), bare->tree);
        },
        [](QTreeWidget *tree, QTreeWidgetItem *group) {
            const QSignalBlocker silent(tree->model());
            group->setCheckState(0, Qt::Checked);
            for (int i = 0; i < group->childCount(); ++i)
                group->child(i)->setCheckState(0, Qt::Checked);
        });
}

// The vertical scroll bar's slider dragged to the end by the mouse: pressed at its middle, moved
// below the bar's end, released.
void dragScrollBarToEnd(QTreeWidget *tree)
{
    QScrollBar *bar = tree->verticalScrollBar();
    // A tree filled while shown shows its scroll bar once it has laid its rows out.
    (void)QTest::qWaitFor([bar] { return bar->isVisible(); });
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QRect slider = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const QPoint end(slider.center().x(), bar->height() + slider.height());
    QTest::mousePress(bar, Qt::LeftButton, {}, slider.center());
    QTest::mouseMove(bar, QPoint(slider.center().x(), (slider.center().y() + end.y()) / 2));
    QTest::mouseMove(bar, end);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, end);
}

// Where the style draws the item's check box in the tree's viewport.
QPoint checkBoxCentre(QTreeWidget *tree, const QModelIndex &index)
{
    struct Delegate : QStyledItemDelegate
    {
        using QStyledItemDelegate::initStyleOption;
    } delegate;
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.rect = tree->visualRect(index);
    option.widget = tree;
    delegate.initStyleOption(&option, index);
    return tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree).center();
}

// One group of N libraries (nothing checked), shown, the scroll bar dragged to the end by the
// mouse, then the last library's box clicked: the person's first click after the drag is what is
// timed, so every iteration builds the dialog and drags afresh, untimed. `click` clicks the box.
template <typename Build, typename Click> void clickAfterDrag(benchmark::State &state, Build build, Click click)
{
    const QVariantMap map = libraries(int(state.range(0)), 1);
    for (auto _ : state) {
        state.PauseTiming();
        auto [owner, tree] = build(map);
        dragScrollBarToEnd(tree);
        QCoreApplication::processEvents();
        QTreeWidgetItem *group = tree->topLevelItem(0);
        QTreeWidgetItem *last = group->child(group->childCount() - 1);
        const QModelIndex lastIndex = tree->model()->index(group->childCount() - 1, 0, tree->model()->index(0, 0));
        if (tree->verticalScrollBar()->value() != tree->verticalScrollBar()->maximum() ||
            !tree->viewport()->rect().contains(tree->visualRect(lastIndex))) {
            state.SkipWithError("the drag did not bring the last library into view");
            break;
        }
        const QPoint box = checkBoxCentre(tree, lastIndex);
        state.ResumeTiming();
        click(tree, last, box);
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (last->checkState(0) != Qt::Checked || group->checkState(0) != Qt::PartiallyChecked) {
            state.SkipWithError("the click did not check the last library and mark its group partly checked");
            break;
        }
        owner.reset();
        state.ResumeTiming();
    }
}

void clickBox(QTreeWidget *tree, QTreeWidgetItem *, QPoint box)
{
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box);
}

void SelectionClickAfterDrag(benchmark::State &state)
{
    clickAfterDrag(state, shownSelectionTree, clickBox);
}

// The same click by stock Qt: the library flips, its group is set partly checked.
void SelectionClickAfterDrag_Bare(benchmark::State &state)
{
    clickAfterDrag(state, followingTree<false>, clickBox);
}

// The floor: what the click shows, without the mouse: the last library made current and flipped
// (its row in view repaints), its group's state set with the model silent (its row is far above
// the view, so nothing of it is painted).
void SelectionClickAfterDrag_Floor(benchmark::State &state)
{
    clickAfterDrag(state, followingTree<true>, [](QTreeWidget *tree, QTreeWidgetItem *last, QPoint) {
        tree->setCurrentItem(last, 0, QItemSelectionModel::NoUpdate);
        last->setCheckState(0, Qt::Checked);
    });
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
// Each first change needs the tree built afresh, untimed and slow: a few per repetition, one at
// 1,000,000 libraries.
BENCHMARK(SelectionCheckGroupBelowView)->Args({100000, 20})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionCheckGroupBelowView_Floor)->Args({100000, 20})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionCheckGroupBelowView)->Args({1000000, 20})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionCheckGroupBelowView_Floor)->Args({1000000, 20})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionClickAfterDrag)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionClickAfterDrag_Bare)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionClickAfterDrag_Floor)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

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
