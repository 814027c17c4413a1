// run(): its result for each way the dialog is closed, and the dialog's lifetime.

#include "tollvane_selection_testing.h"

using namespace selection_testing;

namespace {

struct RunCase : NamedCase<RunCase>
{
    std::function<void(TollvaneSelection &)> close;
    bool accepted;
};

using TollvaneSelectionRun = TollvaneSelectionTestOver<RunCase>;

} // namespace

TEST_P(TollvaneSelectionRun, runReturnsWhetherTheUserAcceptedAndKeepsTheChoice)
{
    TollvaneSelection dialog;
    dialog.setAvailableItems(offer({{"G", {"x", "y"}}}));
    toggle(itemAt(treeOf(dialog), "G/y"));
    QTimer::singleShot(0, &dialog, [&] { GetParam().close(dialog); });
    // Turns a dialog that the action failed to close into a failure instead of a hang.
    QTimer::singleShot(10000, &dialog, [&] {
        ADD_FAILURE() << "the dialog was still open";
        dialog.done(-1);
    });
    EXPECT_EQ(dialog.run(), GetParam().accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.selectedItems(), QStringList{QStringLiteral("y")});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TollvaneSelectionRun,
    ::testing::Values(
        RunCase{"okButtonAccepts", [](TollvaneSelection &d) { buttonOf(d, QDialogButtonBox::Ok)->click(); }, true},
        RunCase{"cancelButtonRejects", [](TollvaneSelection &d) { buttonOf(d, QDialogButtonBox::Cancel)->click(); },
                false},
        RunCase{"escapeRejects", [](TollvaneSelection &d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
        RunCase{"closingTheWindowRejects", [](TollvaneSelection &d) { d.close(); }, false}),
    CaseName());

TEST_F(TollvaneSelectionTest, dialogIsDeletedWithItsWidgets)
{
    auto *dialog = new TollvaneSelection;
    QPointer<QTreeWidget> tree = treeOf(*dialog);
    delete dialog;
    EXPECT_TRUE(tree.isNull());
}

TEST_F(TollvaneSelectionTest, runLeavesTheDialogHiddenWhenTheApplicationEndsItsLoop)
{
    TollvaneSelection dialog;
    dialog.setAvailableItems(offer({{"G", {"x"}}}));
    toggle(itemAt(treeOf(dialog), "G/x"));
    QTimer::singleShot(0, &dialog, [] { QCoreApplication::exit(0); });
    EXPECT_FALSE(dialog.run());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // After an exit, Qt returns from every loop at once until the application's own loop runs
    // again; the rejection only keeps this run from waiting should it not.
    QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
    EXPECT_FALSE(dialog.run());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(dialog.selectedItems(), QStringList{QStringLiteral("x")});
    // The application's loop clears the exit for the tests that follow in this process.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

namespace {

// What deletes the dialog while its run() waits: a timer or a script's slot on the tree, with
// deleteLater (as a script's QTimer.singleShot(..., w.deleteLater)) or at once (sip.delete).
struct DeletedWhileRunningCase : NamedCase<DeletedWhileRunningCase>
{
    bool fromASlotOnTheTree;
    bool atOnce;
};

using TollvaneSelectionDeletedWhileRunning = TollvaneSelectionTestOver<DeletedWhileRunningCase>;

} // namespace

TEST_P(TollvaneSelectionDeletedWhileRunning, runEndsReturningFalseWithoutTouchingTheDialog)
{
    const DeletedWhileRunningCase &c = GetParam();
    auto *dialog = new TollvaneSelection;
    const QPointer<TollvaneSelection> alive(dialog);
    dialog->setAvailableItems(offer({{"G", {"x", "y"}}}));
    QTreeWidget *tree = treeOf(*dialog);
    const auto deleteDialog = [&c, dialog] {
        if (c.atOnce)
            delete dialog;
        else
            dialog->deleteLater();
    };
    if (c.fromASlotOnTheTree) {
        QObject::connect(tree, &QTreeWidget::itemChanged, tree, deleteDialog, Qt::SingleShotConnection);
        QTimer::singleShot(0, tree, [tree] { toggle(tree->topLevelItem(0)); });
    } else {
        QTimer::singleShot(0, dialog, deleteDialog);
    }
    QTimer::singleShot(10000, dialog, [dialog] {
        ADD_FAILURE() << "the dialog was still open";
        dialog->done(-1);
    });
    EXPECT_FALSE(dialog->run());
    EXPECT_TRUE(alive.isNull());
    // A dialog deleted inside the tree's notification leaves the tree to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(Cases, TollvaneSelectionDeletedWhileRunning,
                         ::testing::Values(DeletedWhileRunningCase{"deleteLaterFromATimer", false, false},
                                           DeletedWhileRunningCase{"deletedAtOnceFromATimer", false, true},
                                           DeletedWhileRunningCase{"deleteLaterFromASlotOnItemChanged", true, false},
                                           DeletedWhileRunningCase{"deletedAtOnceFromASlotOnItemChanged", true, true}),
                         CaseName());

namespace {

// A call of the dialog's during which a script's slot on one of its signals deletes the dialog.
struct DeletedDuringACallCase : NamedCase<DeletedDuringACallCase>
{
    // Connects `deleteDialog` to a signal of the tree, then makes the call it interrupts.
    std::function<void(TollvaneSelection *, QTreeWidget *, std::function<void()>)> call;
};

using TollvaneSelectionDeletedDuringACall = TollvaneSelectionTestOver<DeletedDuringACallCase>;

} // namespace

TEST_P(TollvaneSelectionDeletedDuringACall, callStopsAtTheDeletionAndReturns)
{
    auto *dialog = new TollvaneSelection;
    const QPointer<TollvaneSelection> alive(dialog);
    dialog->setAvailableItems(offer({{"Zeta", {"b", "a"}}, {"alpha", {"c"}}}));
    GetParam().call(dialog, treeOf(*dialog), [dialog] { delete dialog; });
    EXPECT_TRUE(alive.isNull());
    // The tree, which Qt's call still used, and the items' memory go from the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TollvaneSelectionDeletedDuringACall,
    ::testing::Values(
        DeletedDuringACallCase{"rowsInsertedDuringSetAvailableItems",
                               [](TollvaneSelection *dialog, QTreeWidget *tree, std::function<void()> deleteDialog) {
                                   QObject::connect(tree->model(), &QAbstractItemModel::rowsInserted, tree,
                                                    deleteDialog, Qt::SingleShotConnection);
                                   dialog->setAvailableItems(offer({{"New", {"n"}}, {"Other", {"o"}}}));
                               }},
        DeletedDuringACallCase{"itemExpandedDuringSetAvailableItems",
                               [](TollvaneSelection *dialog, QTreeWidget *tree, std::function<void()> deleteDialog) {
                                   QObject::connect(tree, &QTreeWidget::itemExpanded, tree, deleteDialog,
                                                    Qt::SingleShotConnection);
                                   dialog->setAvailableItems(offer({{"New", {"n"}}, {"Other", {"o"}}}));
                               }},
        DeletedDuringACallCase{"itemChangedWhileAGroupIsChecked",
                               [](TollvaneSelection *, QTreeWidget *tree, std::function<void()> deleteDialog) {
                                   QObject::connect(tree, &QTreeWidget::itemChanged, tree, deleteDialog,
                                                    Qt::SingleShotConnection);
                                   // The slot runs at the group's own change, before its libraries.
                                   toggle(tree->topLevelItem(0));
                               }},
        DeletedDuringACallCase{"itemChangedOfALibraryTheGroupCheckSets",
                               [](TollvaneSelection *, QTreeWidget *tree, std::function<void()> deleteDialog) {
                                   QTreeWidgetItem *group = tree->topLevelItem(0);
                                   QObject::connect(tree, &QTreeWidget::itemChanged, tree,
                                                    [group, deleteDialog](QTreeWidgetItem *item) {
                                                        if (item != group)
                                                            deleteDialog();
                                                    });
                                   toggle(group);
                               }},
        DeletedDuringACallCase{"itemChangedOfTheGroupALibraryClickSets",
                               [](TollvaneSelection *, QTreeWidget *tree, std::function<void()> deleteDialog) {
                                   QTreeWidgetItem *group = tree->topLevelItem(0);
                                   QObject::connect(tree, &QTreeWidget::itemChanged, tree,
                                                    [group, deleteDialog](QTreeWidgetItem *item) {
                                                        if (item == group)
                                                            deleteDialog();
                                                    });
                                   toggle(group->child(0));
                               }},
        DeletedDuringACallCase{"rowsRemovedWhileTheGroupsFollowAScriptsRemoval",
                               [](TollvaneSelection *, QTreeWidget *tree, std::function<void()> deleteDialog) {
                                   toggle(tree->topLevelItem(0)->child(0));
                                   QObject::connect(tree, &QTreeWidget::itemChanged, tree, deleteDialog,
                                                    Qt::SingleShotConnection);
                                   // Zeta then shows unchecked: its change runs the slot.
                                   delete tree->topLevelItem(0)->child(0);
                               }}),
    CaseName());

namespace {

// A part of the dialog that a script deletes (PyQt6's sip.delete on what findChild gave it).
struct DeletedPartCase : NamedCase<DeletedPartCase>
{
    const char *part;
    // Batch chosen before the part goes, and what aggregationMode() then says.
    bool batchChosen;
    const char *aggregation;
};

using TollvaneSelectionDeletedPart = TollvaneSelectionTestOver<DeletedPartCase>;

} // namespace

TEST_P(TollvaneSelectionDeletedPart, everyPublicCallAndTheDialogsDeletionStaySafe)
{
    const DeletedPartCase &c = GetParam();
    auto *dialog = new TollvaneSelection;
    dialog->setAvailableItems(offer({{"G", {"x", "y"}}}));
    toggle(itemAt(treeOf(*dialog), "G/x"));
    if (c.batchChosen)
        dialog->findChild<QRadioButton *>(QStringLiteral("rbBatch"))->setChecked(true);
    delete dialog->findChild<QObject *>(QLatin1String(c.part));
    ASSERT_EQ(dialog->findChild<QObject *>(QLatin1String(c.part)), nullptr);
    const bool treeGone = treeOf(*dialog) == nullptr;
    dialog->setAvailableItems(offer({{"H", {"z"}}}));
    dialog->enableOKButton();
    EXPECT_EQ(dialog->selectedItems(), treeGone ? QStringList() : QStringList{QStringLiteral("x")});
    EXPECT_EQ(dialog->aggregationMode(), text(c.aggregation));
    if (!treeGone)
        toggle(itemAt(treeOf(*dialog), "H/z"));
    QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
    EXPECT_FALSE(dialog->run());
    delete dialog;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TollvaneSelectionDeletedPart,
    ::testing::Values(DeletedPartCase{"treeDeleted", "treeWidget", false, "compound"},
                      DeletedPartCase{"buttonBoxDeleted", "buttonBox", false, "compound"},
                      DeletedPartCase{"compoundDeletedAfterBatchWasChosen", "rbCompound", true, "batch"},
                      DeletedPartCase{"batchDeletedWhileCompoundIsChosen", "rbBatch", false, "compound"},
                      DeletedPartCase{"batchDeletedWhileChosen", "rbBatch", true, "batch"},
                      DeletedPartCase{"groupBoxDeletedWithBothChoices", "groupBox", false, "compound"},
                      DeletedPartCase{"labelDeleted", "label", false, "compound"}),
    CaseName());

// A slot may not delete the tree at once inside its own notification (Qt's setData goes on with
// the tree's model), but it may ask for it.
TEST_F(TollvaneSelectionTest, treeDeletedLaterFromASlotWhileAGroupIsCheckedLeavesCallsSafe)
{
    TollvaneSelection dialog;
    dialog.setAvailableItems(offer({{"G", {"x", "y", "z"}}}));
    QTreeWidget *tree = treeOf(dialog);
    QObject::connect(tree, &QTreeWidget::itemChanged, tree, &QObject::deleteLater, Qt::SingleShotConnection);
    toggle(tree->topLevelItem(0));
    EXPECT_EQ(dialog.selectedItems(), (QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(treeOf(dialog), nullptr);
    EXPECT_EQ(dialog.selectedItems(), QStringList());
    dialog.setAvailableItems(offer({{"H", {"w"}}}));
    EXPECT_EQ(dialog.aggregationMode(), QStringLiteral("compound"));
}
