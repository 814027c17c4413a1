// What the tree shows and tells after group checks and after keys far down a big group: the
// same pixels, scroll bars and notifications as the stock path.

#include "tollvane_selection_testing.h"

#include <QStyleOptionSlider>

using namespace selection_testing;

namespace {

// What the screen holds of a tree's rows: its window's flushed pixels (not a fresh rendering, so
// that a row the tree failed to repaint shows as it was).
QImage shownRows(QTreeWidget *tree)
{
    QWidget *window = tree->window();
    const QPoint at = tree->viewport()->mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), tree->viewport()->width(), tree->viewport()->height())
        .toImage();
}

// Each itemChanged of a tree as "path=state", in order.
class ChangeLog : public QObject
{
public:
    QStringList entries;
    explicit ChangeLog(QTreeWidget *tree)
    {
        connect(tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
            const QTreeWidgetItem *parent = item->parent();
            const QString path =
                parent ? QStringLiteral("%1/%2")
                             .arg(parent->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(parent)))
                             .arg(parent->indexOfChild(item))
                       : QString::number(item->treeWidget()->indexOfTopLevelItem(item));
            entries.append(path + QLatin1Char('=') + QString::number(item->checkState(column)));
        });
    }
};

} // namespace

// The group check against the stock path (the plain walking version on a tree of the same size
// and settings, shown): random group and library clicks, scrolling, collapsing and expanding over
// groups of up to 60 libraries, some named on two lines, comparing after every step the states,
// every itemChanged in order, the scroll value and range, and the pixels on screen.
TEST_F(TollvaneSelectionTest, groupChecksLookAndNotifyAsTheStockPathDoesWithTwoLineNames)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        auto below = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
        QVariantMap map;
        for (int g = 0; g < 3 + below(3); ++g) {
            QVariantList libraries;
            for (int l = below(60); l >= 0; --l)
                libraries.append(below(5) == 0 ? QStringLiteral("Library %1\nsecond line").arg(l)
                                               : QStringLiteral("Library %1").arg(l));
            map.insert(QStringLiteral("Group %1").arg(g), libraries);
        }
        TollvaneSelection dialog;
        dialog.setAvailableItems(map);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTreeWidget *tree = treeOf(dialog);
        PlainSelection plain;
        plain.fill(map);
        for (QTreeWidget *each : {tree, &plain.tree})
            each->setFocusPolicy(Qt::NoFocus);
        plain.showLike(*tree);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain.tree));
        ChangeLog ours(tree);
        ChangeLog stock(&plain.tree);
        plain.passOnAfterEverySlot();
        plain.passOnAfterEverySlot();
        for (int step = 0; step < 80; ++step) {
            const std::vector<QTreeWidgetItem *> items = itemsOf(tree);
            const std::vector<QTreeWidgetItem *> plainItems = itemsOf(&plain.tree);
            const std::size_t at = std::size_t(below(int(items.size())));
            const int action = below(10);
            if (action < 6) {
                // Mostly groups: their check is what is being compared.
                std::size_t target = at;
                if (action < 4)
                    while (items[target]->parent())
                        --target;
                toggle(items[target]);
                toggle(plainItems[target]);
            } else if (action < 9) {
                const int value = below(tree->verticalScrollBar()->maximum() + 1);
                tree->verticalScrollBar()->setValue(value);
                plain.tree.verticalScrollBar()->setValue(value);
            } else if (!items[at]->parent()) {
                items[at]->setExpanded(!items[at]->isExpanded());
                plainItems[at]->setExpanded(!plainItems[at]->isExpanded());
            }
            QCoreApplication::processEvents();
            SCOPED_TRACE(::testing::Message() << "seed " << seed << ", step " << step);
            ASSERT_EQ(snapshot(tree), snapshot(&plain.tree));
            ASSERT_EQ(ours.entries, stock.entries);
            ASSERT_EQ(tree->verticalScrollBar()->value(), plain.tree.verticalScrollBar()->value());
            ASSERT_EQ(tree->verticalScrollBar()->maximum(), plain.tree.verticalScrollBar()->maximum());
            ASSERT_TRUE(shownRows(tree) == shownRows(&plain.tree));
        }
    }
}

namespace {

// `groups` groups of `libraries` each, in order, every `twoLineEvery`-th name on two lines (none
// for 0).
QVariantMap groupsOf(int groups, int libraries, int twoLineEvery)
{
    QVariantMap map;
    for (int g = 0; g < groups; ++g) {
        QVariantList names;
        for (int l = 0; l < libraries; ++l)
            names.append(twoLineEvery > 0 && l % twoLineEvery == 0 ? QStringLiteral("Library %1\nsecond line").arg(l)
                                                                   : QStringLiteral("Library %1").arg(l));
        map.insert(QStringLiteral("Group %1").arg(g, 2, 10, QLatin1Char('0')), names);
    }
    return map;
}

// Keys pressed on the tree after filling it: its groups (each `libraries` long, every
// `twoLineEvery`-th name on two lines, none for 0) and the keys, in order.
struct JumpCase : NamedCase<JumpCase>
{
    int groups;
    int libraries;
    int twoLineEvery;
    std::vector<Qt::Key> keys;
};

using TollvaneSelectionJumps = TollvaneSelectionTestOver<JumpCase>;

} // namespace

// A library's check after the view has jumped away from its group changes the group's state in
// a row far from the view (or in view, for a short group): against the stock path, the states,
// every itemChanged in order, the scroll value and range, and the pixels on screen after each key.
TEST_P(TollvaneSelectionJumps, libraryKeysAfterAJumpLookAndNotifyAsTheStockPathDoes)
{
    const JumpCase &c = GetParam();
    const QVariantMap map = groupsOf(c.groups, c.libraries, c.twoLineEvery);
    TollvaneSelection dialog;
    dialog.setAvailableItems(map);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget *tree = treeOf(dialog);
    PlainSelection plain;
    plain.fill(map);
    plain.showLike(*tree);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain.tree));
    // Neither tree's window is active (the active one would show its current row), and the keys
    // reach each all the same, from the first row.
    QWidget active;
    active.show();
    active.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&active));
    for (QTreeWidget *each : {tree, &plain.tree})
        each->setCurrentItem(each->topLevelItem(0));
    ChangeLog ours(tree);
    ChangeLog stock(&plain.tree);
    plain.passOnAfterEverySlot();
    for (std::size_t step = 0; step < c.keys.size(); ++step) {
        for (QTreeWidget *each : {tree, &plain.tree})
            QTest::keyClick(each, c.keys[step]);
        QCoreApplication::processEvents();
        SCOPED_TRACE(::testing::Message() << "key " << step);
        ASSERT_EQ(snapshot(tree), snapshot(&plain.tree));
        ASSERT_EQ(ours.entries, stock.entries);
        ASSERT_EQ(tree->verticalScrollBar()->value(), plain.tree.verticalScrollBar()->value());
        ASSERT_EQ(tree->verticalScrollBar()->maximum(), plain.tree.verticalScrollBar()->maximum());
        ASSERT_TRUE(shownRows(tree) == shownRows(&plain.tree));
    }
    EXPECT_FALSE(ours.entries.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TollvaneSelectionJumps,
                         ::testing::Values(JumpCase{"lastLibraryOfABigGroupTwiceAfterEnd",
                                                    1,
                                                    3000,
                                                    0,
                                                    {Qt::Key_End, Qt::Key_Space, Qt::Key_Space, Qt::Key_Space}},
                                           JumpCase{"lastLibrariesOfABigGroupWithTwoLineNamesAfterEnd",
                                                    1,
                                                    3000,
                                                    7,
                                                    {Qt::Key_End, Qt::Key_Space, Qt::Key_Up, Qt::Key_Space,
                                                     Qt::Key_Home, Qt::Key_Down, Qt::Key_Space}},
                                           JumpCase{"lastGroupsLibraryAfterEndBelowGroupsWithTwoLineNames",
                                                    3,
                                                    800,
                                                    5,
                                                    {Qt::Key_End, Qt::Key_Space, Qt::Key_PageUp, Qt::Key_Space,
                                                     Qt::Key_Home, Qt::Key_Space}},
                                           JumpCase{"librariesOfShortGroupsWithTheirGroupsInView",
                                                    4,
                                                    3,
                                                    2,
                                                    {Qt::Key_Down, Qt::Key_Space, Qt::Key_Down, Qt::Key_Space,
                                                     Qt::Key_End, Qt::Key_Space, Qt::Key_Up, Qt::Key_Space}}),
                         CaseName());

namespace {

// One step done alike on both trees: a script's toggle of a group's box, a drag of the scroll
// bar's slider by the mouse to an end, a click on the box of the row at a point of the viewport,
// a click with Shift on the row's name, or a drag of the mouse from one point to another with the
// scroll bar moved meanwhile.
struct FarStep
{
    enum Kind { ScriptTogglesGroup, DragBarToEnd, DragBarToTop, ClickBoxAt, ShiftClickAt, DragWithScroll } kind;
    int group = 0;    // ScriptTogglesGroup
    int y = 0;        // ClickBoxAt, ShiftClickAt, DragWithScroll: where the mouse goes down
    int scrolled = 0; // DragWithScroll: rows the scroll bar moves while the button is held
    int toY = 0;      // DragWithScroll: where the mouse goes up
};

// The groups (each `libraries` long, every `twoLineEvery`-th name on two lines, none for 0), the
// selection mode a script gives the tree, and the steps.
struct FarCase : NamedCase<FarCase>
{
    int groups;
    int libraries;
    int twoLineEvery;
    QAbstractItemView::SelectionMode selection;
    std::vector<FarStep> steps;
};

using TollvaneSelectionFarRows = TollvaneSelectionTestOver<FarCase>;

void dragSlider(QTreeWidget *tree, bool toEnd)
{
    QScrollBar *bar = tree->verticalScrollBar();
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
    const QPoint to(slider.center().x(), toEnd ? bar->height() + slider.height() : -slider.height());
    QTest::mousePress(bar, Qt::LeftButton, {}, slider.center());
    QTest::mouseMove(bar, (slider.center() + to) / 2);
    QTest::mouseMove(bar, to);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
}

// Where the style draws the check box of the row at height `y` of the tree's viewport.
QPoint boxOfRowAt(QTreeWidget *tree, int y)
{
    struct Delegate : QStyledItemDelegate
    {
        using QStyledItemDelegate::initStyleOption;
    } delegate;
    const QModelIndex index = tree->indexAt(QPoint(tree->viewport()->width() / 2, y));
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.rect = tree->visualRect(index);
    option.widget = tree;
    delegate.initStyleOption(&option, index);
    return tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree).center();
}

void doStep(QTreeWidget *tree, const FarStep &step)
{
    QWidget *viewport = tree->viewport();
    switch (step.kind) {
    case FarStep::ScriptTogglesGroup:
        toggle(tree->topLevelItem(step.group));
        break;
    case FarStep::DragBarToEnd:
    case FarStep::DragBarToTop:
        dragSlider(tree, step.kind == FarStep::DragBarToEnd);
        break;
    case FarStep::ClickBoxAt:
        QTest::mouseClick(viewport, Qt::LeftButton, {}, boxOfRowAt(tree, step.y));
        break;
    case FarStep::ShiftClickAt:
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(viewport->width() / 2, step.y));
        break;
    case FarStep::DragWithScroll: {
        const QPoint from(viewport->width() / 2, step.y);
        const QPoint to(viewport->width() / 2, step.toY);
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->value() + step.scrolled);
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        break;
    }
    }
}

QStringList selectedTexts(QTreeWidget *tree)
{
    QStringList texts;
    for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::Selected); *it; ++it)
        texts.append((*it)->text(0));
    return texts;
}

} // namespace

// Rows far from the view: a script's group check far below or above it, the mouse's first click
// after dragging the scroll bar to the end of a big group, and (where a script lets the tree
// select) a drag of the mouse while the view scrolls: against the stock path, the states, every
// itemChanged in order, the selection, the scroll value and range, and the pixels after each step.
TEST_P(TollvaneSelectionFarRows, farRowsAndTheMouseLookAndNotifyAsTheStockPathDoes)
{
    const FarCase &c = GetParam();
    const QVariantMap map = groupsOf(c.groups, c.libraries, c.twoLineEvery);
    TollvaneSelection dialog;
    dialog.setAvailableItems(map);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget *tree = treeOf(dialog);
    PlainSelection plain;
    plain.fill(map);
    plain.showLike(*tree);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain.tree));
    for (QTreeWidget *each : {tree, &plain.tree}) {
        each->setFocusPolicy(Qt::NoFocus);
        each->setSelectionMode(c.selection);
    }
    ChangeLog ours(tree);
    ChangeLog stock(&plain.tree);
    plain.passOnAfterEverySlot();
    for (std::size_t step = 0; step < c.steps.size(); ++step) {
        for (QTreeWidget *each : {tree, &plain.tree})
            doStep(each, c.steps[step]);
        QCoreApplication::processEvents();
        SCOPED_TRACE(::testing::Message() << "step " << step);
        ASSERT_EQ(snapshot(tree), snapshot(&plain.tree));
        ASSERT_EQ(ours.entries, stock.entries);
        ASSERT_EQ(selectedTexts(tree), selectedTexts(&plain.tree));
        ASSERT_EQ(tree->verticalScrollBar()->value(), plain.tree.verticalScrollBar()->value());
        ASSERT_EQ(tree->verticalScrollBar()->maximum(), plain.tree.verticalScrollBar()->maximum());
        ASSERT_TRUE(shownRows(tree) == shownRows(&plain.tree));
    }
    EXPECT_FALSE(ours.entries.isEmpty());
    if (c.selection != QAbstractItemView::NoSelection) {
        EXPECT_FALSE(selectedTexts(tree).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TollvaneSelectionFarRows,
                         ::testing::Values(FarCase{"scriptChecksOfGroupsFarBelowAndAboveTheView",
                                                   20,
                                                   150,
                                                   4,
                                                   QAbstractItemView::NoSelection,
                                                   {{FarStep::ScriptTogglesGroup, 18},
                                                    {FarStep::DragBarToEnd},
                                                    {FarStep::ScriptTogglesGroup, 0},
                                                    {FarStep::ScriptTogglesGroup, 19},
                                                    {FarStep::ScriptTogglesGroup, 18},
                                                    {FarStep::DragBarToTop},
                                                    {FarStep::ScriptTogglesGroup, 0}}},
                                           FarCase{"clicksAfterDraggingTheScrollBarToTheEndOfABigGroup",
                                                   1,
                                                   3000,
                                                   7,
                                                   QAbstractItemView::NoSelection,
                                                   {{FarStep::DragBarToEnd},
                                                    {FarStep::ClickBoxAt, 0, 150},
                                                    {FarStep::ClickBoxAt, 0, 150},
                                                    {FarStep::ClickBoxAt, 0, 5},
                                                    {FarStep::DragBarToTop},
                                                    {FarStep::ClickBoxAt, 0, 5},
                                                    {FarStep::DragBarToEnd},
                                                    {FarStep::ClickBoxAt, 0, 120}}},
                                           FarCase{"aDragSelectionWhileTheViewScrollsStartsWhereTheButtonWentDown",
                                                   2,
                                                   400,
                                                   3,
                                                   QAbstractItemView::MultiSelection,
                                                   {{FarStep::ClickBoxAt, 0, 40},
                                                    {FarStep::DragWithScroll, 0, 30, 25, 100},
                                                    {FarStep::DragBarToEnd},
                                                    {FarStep::DragWithScroll, 0, 120, -40, 10},
                                                    {FarStep::DragWithScroll, 0, 10, 300, 60}}},
                                           FarCase{"aShiftClickAfterTheViewScrolledExtendsFromTheEarlierClick",
                                                   2,
                                                   400,
                                                   3,
                                                   QAbstractItemView::ExtendedSelection,
                                                   {{FarStep::ClickBoxAt, 0, 40},
                                                    {FarStep::DragBarToEnd},
                                                    {FarStep::ShiftClickAt, 0, 60},
                                                    {FarStep::DragWithScroll, 0, 30, -25, 100},
                                                    {FarStep::DragBarToTop},
                                                    {FarStep::ShiftClickAt, 0, 10}}}),
                         CaseName());
