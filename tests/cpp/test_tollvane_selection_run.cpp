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
