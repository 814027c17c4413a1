// TollvaneDisplay deleted from outside: the dialog while one of its calls runs (run(), Select
// all, setDisplayData), and each of its parts. The call stops where the deletion happened and
// touches nothing freed; the AddressSanitizer build checks it.

#include "tollvane_display_testing.h"

#include <QPointer>
#include <QResizeEvent>
#include <QTimer>

#include <functional>

using namespace display_testing;

namespace {

// Every assay starts unselected, so Select all has something to change. An item set to the state
// it already has sends no itemChanged, and the deleting slots would never run.
const QByteArray ThreeAssays = R"({
  "Alpha": {"alias": "a", "selected": false},
  "Beta": {"alias": "b", "selected": false},
  "Gamma": {"alias": "g", "selected": false}
})";

// A dialog on the heap, which the case deletes; the QPointer tells whether it did.
struct DeletedDialog
{
    // The dialog has no parent, so nothing but a case or the destructor below deletes it. The
    // QPointer turns null as soon as the dialog is gone.
    QPointer<TollvaneDisplay> dialog = new TollvaneDisplay;
    // Deleting null does nothing, so this is right whether or not the case deleted the dialog, and
    // it also cleans up when an ASSERT leaves the test early.
    ~DeletedDialog() { delete dialog.data(); }
};

} // namespace

struct RunDeletionCase : NamedCase<RunDeletionCase>
{
    // Arms the deletion of `dialog` while run() shows it.
    std::function<void(TollvaneDisplay *dialog)> arm;
};

using DisplayDeletedDuringRun = DisplayTestOver<RunDeletionCase>;

// The deletion is armed before run(), which blocks in its event loop, and it goes off inside that
// loop. Afterwards the test looks at the QPointer alone.
TEST_P(DisplayDeletedDuringRun, runReturnsFalseWithoutTouchingTheDialog)
{
    DeletedDialog deleted;
    deleted.dialog->setDisplayData(ThreeAssays);
    GetParam().arm(deleted.dialog);
    EXPECT_FALSE(deleted.dialog->run());
    // deleteLater() only posts an event, which may still be waiting when run() returns. No event
    // loop runs at this level, so the event is delivered by hand; for the case that deletes
    // directly there is nothing to deliver.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(deleted.dialog.isNull());
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayDeletedDuringRun,
                         ::testing::Values(RunDeletionCase{"deleteLaterFromATimer",
                                                           [](TollvaneDisplay *dialog) {
                                                               // The timer fires once the event loop turns, that
                                                               // is, inside run().
                                                               QTimer::singleShot(0, dialog, &QObject::deleteLater);
                                                           }},
                                           RunDeletionCase{"deletedInASlotOnTheListsSelectionChanged",
                                                           [](TollvaneDisplay *dialog) {
                                                               QItemSelectionModel *selection =
                                                                   listView(*dialog)->selectionModel();
                                                               QObject::connect(selection,
                                                                                &QItemSelectionModel::selectionChanged,
                                                                                selection, [dialog] { delete dialog; });
                                                               // The selection change has to wait for run()'s event
                                                               // loop; made at once, it would delete the dialog
                                                               // before run() is called. Beta must not be selected
                                                               // yet, since selecting a selected row sends no
                                                               // selectionChanged.
                                                               QTimer::singleShot(0, selection, [dialog] {
                                                                   selectRow(*dialog, QStringLiteral("Beta"));
                                                               });
                                                           }}),
                         CaseName());

struct CallDeletionCase : NamedCase<CallDeletionCase>
{
    // Connects a slot that deletes `dialog` to one of its models' signals.
    std::function<void(TollvaneDisplay *dialog)> arm;
    // The call that sets the slot off.
    std::function<void(TollvaneDisplay *dialog)> call;
};

using DisplayDeletedDuringACall = DisplayTestOver<CallDeletionCase>;

TEST_P(DisplayDeletedDuringACall, callStopsAtTheDeletion)
{
    DeletedDialog deleted;
    deleted.dialog->setDisplayData(ThreeAssays);
    deleted.dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(deleted.dialog));
    // Arming comes after loading and showing, because filling the model sends some of the same
    // signals and would delete the dialog too early.
    GetParam().arm(deleted.dialog);
    GetParam().call(deleted.dialog);
    EXPECT_TRUE(deleted.dialog.isNull());
    // Besides the dialog being gone, the interrupted call must not have left any other window
    // behind.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

namespace {

// Builds the arming function for one signal of the list's model. The signals differ in their
// parameters, but Qt lets a slot take fewer arguments than the signal sends, so one lambda without
// parameters serves them all.
template <typename Signal> std::function<void(TollvaneDisplay *)> deleteOnModel(Signal signal)
{
    return [signal](TollvaneDisplay *dialog) {
        QStandardItemModel *items = model(*dialog);
        // The model is a child of the dialog, so the slot destroys the sender in the middle of its
        // own signal. Whatever the dialog was doing when the model sent it then resumes with both
        // gone.
        QObject::connect(items, signal, items, [dialog] { delete dialog; });
    };
}

void clickSelectAll(TollvaneDisplay *dialog)
{
    // click() runs the connected slots before it returns, so the deletion happens inside the
    // button's handler.
    child<QPushButton>(*dialog, "selectButton")->click();
}

void clickClear(TollvaneDisplay *dialog)
{
    child<QPushButton>(*dialog, "clearButton")->click();
}

void refill(TollvaneDisplay *dialog)
{
    // Loading the same document again still resets and refills the model, which is what sends the
    // signals the setDisplayData cases wait for.
    dialog->setDisplayData(ThreeAssays);
}

} // namespace

// Each case stops a call at a different point. Those for setDisplayData cover the announced reset,
// the finished reset, the inserted columns, the inserted rows and the list's selection.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayDeletedDuringACall,
    ::testing::Values(
        CallDeletionCase{"selectAllOnItemChanged", deleteOnModel(&QStandardItemModel::itemChanged), clickSelectAll},
        CallDeletionCase{"selectAllOnDataChanged", deleteOnModel(&QAbstractItemModel::dataChanged), clickSelectAll},
        CallDeletionCase{"clearOnItemChanged",
                         [](TollvaneDisplay *dialog) {
                             // Everything is checked first so that Clear has something to change.
                             // The slot is connected only afterwards, or Select all would already
                             // set it off.
                             clickSelectAll(dialog);
                             deleteOnModel (&QStandardItemModel::itemChanged)(dialog);
                         },
                         clickClear},
        CallDeletionCase{"setDisplayDataOnModelAboutToBeReset", deleteOnModel(&QAbstractItemModel::modelAboutToBeReset),
                         refill},
        CallDeletionCase{"setDisplayDataOnModelReset", deleteOnModel(&QAbstractItemModel::modelReset), refill},
        CallDeletionCase{"setDisplayDataOnColumnsInserted", deleteOnModel(&QAbstractItemModel::columnsInserted),
                         refill},
        CallDeletionCase{"setDisplayDataOnRowsInserted", deleteOnModel(&QAbstractItemModel::rowsInserted), refill},
        CallDeletionCase{"setDisplayDataOnTheListsSelectionChanged",
                         [](TollvaneDisplay *dialog) {
                             QItemSelectionModel *selection = listView(*dialog)->selectionModel();
                             QObject::connect(selection, &QItemSelectionModel::selectionChanged, selection,
                                              [dialog] { delete dialog; });
                         },
                         refill}),
    CaseName());

// A part deleted from outside, by its object name. Every public method, the event handlers, the
// buttons left and the destructor then leave it alone.
struct PartCase : NamedCase<PartCase>
{
    const char *part;
};

using DisplayPartDeleted = DisplayTestOver<PartCase>;

TEST_P(DisplayPartDeleted, dialogTouchesNoDeletedPart)
{
    auto *dialog = new TollvaneDisplay;
    dialog->setDisplayData(ThreeAssays);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // The lookup is for QObject and not QWidget, because one of the parts is the model.
    QObject *part = dialog->findChild<QObject *>(QString::fromLatin1(GetParam().part));
    ASSERT_NE(part, nullptr) << GetParam().part;
    // Deleting a child also takes it out of its parent's list of children, so the dialog's
    // destructor does not delete it a second time.
    delete part;

    // Most steps from here on have no expectation of their own: they pass by not touching freed
    // memory.
    dialog->setDisplayData(ThreeAssays);
    (void)dialog->displayData();
    // The deleted part may be selectButton itself. The lookup then gives null and the loop goes on
    // to clearButton.
    for (const char *name : {"selectButton", "clearButton"})
        if (auto *button = dialog->findChild<QPushButton *>(QString::fromLatin1(name)))
            button->click();
    if (auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("lineEditSearch"))) {
        field->setText(QStringLiteral("b"));
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Escape);
    }
    dialog->resize(dialog->width() + 20, dialog->height());
    QResizeEvent resize(dialog->size(), dialog->size());
    // Sending the event directly makes the resize handler run now, whatever the platform does with
    // the resize() above.
    QCoreApplication::sendEvent(dialog, &resize);
    dialog->hide();
    dialog->show();
    // A way out: if run() did enter its event loop, this would close the dialog instead of letting
    // the test hang. If run() returns at once, the timer is still pending and goes with the
    // dialog.
    QTimer::singleShot(0, dialog, &QDialog::accept);
    EXPECT_FALSE(dialog->run()) << "a dialog with a part gone does not run";
    // Invoking by name reaches the slot through the meta-object, whatever its C++ access.
    QMetaObject::invokeMethod(dialog, "accept");
    delete dialog;
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

// What selection changes saved before a part went stays readable: a script that writes the
// document back loses nothing. Without the list's model there is nothing to read.
TEST_P(DisplayPartDeleted, documentSavedBeforeThePartWentStaysReadable)
{
    auto *dialog = new TollvaneDisplay;
    dialog->setDisplayData(ThreeAssays);
    dialog->findChild<QLineEdit *>(QStringLiteral("lineEditDisplayName"))->setText(QStringLiteral("Saved alias"));
    QListView *list = listView(*dialog);
    // Selecting row 1 leaves the assay that was being edited, and this change is what stores its
    // alias.
    list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    const QByteArray before = dialog->displayData();
    // Without this check the comparison below could pass on a document that never held the edit.
    ASSERT_TRUE(before.contains("Saved alias"));

    delete dialog->findChild<QObject *>(QString::fromLatin1(GetParam().part));
    // The QByteArray makes this a comparison of text; two const char pointers would be compared by
    // address.
    if (QByteArray(GetParam().part) == "assayModel")
        EXPECT_TRUE(dialog->displayData().isEmpty());
    else
        EXPECT_EQ(dialog->displayData(), before);
    delete dialog;
}

// The first string names the case in the test output and the second is the object name to look up.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayPartDeleted,
                         ::testing::Values(PartCase{"listView", "listView"}, PartCase{"assayModel", "assayModel"},
                                           PartCase{"lineEditUncertainty", "lineEditUncertainty"},
                                           PartCase{"lineEditDisplayName", "lineEditDisplayName"},
                                           PartCase{"cbDisplayCount", "cbDisplayCount"},
                                           PartCase{"assayNameLabel", "assayNameLabel"},
                                           PartCase{"selectButton", "selectButton"}),
                         CaseName());

// The list's model is found by its object name, as a script finds the widgets.
TEST_F(DisplayTest, listModelIsFoundByItsObjectName)
{
    // No document is loaded, so the model must exist and carry its name from construction on. The
    // assayModel case above relies on that name.
    TollvaneDisplay dialog;
    EXPECT_EQ(dialog.findChild<QStandardItemModel *>(QStringLiteral("assayModel")), model(dialog));
}
