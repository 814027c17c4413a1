// The holder of each dialog in its Python object, against a QApplication that the test makes
// and destroys itself (as a PyQt6 script does): the module's own tests run inside a host whose
// application outlives every script.
#include "dialogs/progress_dialog.h"
#include "dialogs/tollvane_display.h"
#include "dialogs/tollvane_selection.h"
#include "module/dialog_holder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QThread>

#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

using morvath::python_wrapper::DialogHolder;

namespace {

// QApplication takes argc by reference and needs it and argv for its whole life, so they are
// globals that outlive every application made here.
int argc = 1;
char program[] = "test_dialog_holder";
char *argv[] = {program, nullptr};

// Qt allows one application object at a time, so a test must destroy its application before it
// calls this again.
std::unique_ptr<QApplication> newApplication()
{
    return std::make_unique<QApplication>(argc, argv);
}

// Records whether `dialog` was destroyed and whether a QApplication still existed then.
struct DeletionWitness
{
    bool deleted = false;
    bool applicationExisted = false;

    // The connection captures this and has no context object to end it, so the dialog must be
    // destroyed before the witness goes out of scope.
    explicit DeletionWitness(QDialog *dialog)
    {
        QObject::connect(dialog, &QObject::destroyed, [this] {
            deleted = true;
            // The cast fails once ~QApplication has finished and only its base classes are left,
            // so true means that the dialog went while the application was still whole.
            applicationExisted = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
        });
    }
};

template <typename Dialog> class DialogHolderTest : public ::testing::Test
{
};

using DialogClasses = ::testing::Types<ProgressDialog, TollvaneDisplay, TollvaneSelection>;
// Every TYPED_TEST below runs once for each of the three dialog classes, with TypeParam as the
// class.
TYPED_TEST_SUITE(DialogHolderTest, DialogClasses);

TYPED_TEST(DialogHolderTest, droppingTheHolderDeletesTheDialogAtOnce)
{
    auto app = newApplication();
    QPointer<TypeParam> dialog;
    {
        DialogHolder<TypeParam> holder(new TypeParam);
        // The QPointer watches the dialog without owning it and turns null when the dialog is
        // destroyed, so it can still be asked after the holder is gone.
        dialog = holder.get();
        dialog->show();
    }
    // No events were processed since the holder's scope ended, so a deletion merely postponed to
    // the event loop would fail here.
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TYPED_TEST(DialogHolderTest, endOfTheApplicationDeletesTheDialogWhileTheApplicationExists)
{
    auto app = newApplication();
    DialogHolder<TypeParam> holder(new TypeParam);
    holder.get()->show();
    ASSERT_TRUE(holder.get()->isVisible());
    DeletionWitness witness(holder.get());
    app.reset();
    EXPECT_TRUE(witness.deleted);
    EXPECT_TRUE(witness.applicationExisted);
    EXPECT_EQ(holder.get(), nullptr);
    EXPECT_TRUE(holder.endedWithApplication());
    // The holder is dropped after the application, as at the interpreter's exit: nothing to do.
}

TYPED_TEST(DialogHolderTest, droppedOnAWorkerTheDialogIsDeletedOnTheGuiThreadAtItsNextTurn)
{
    auto app = newApplication();
    // The optional lets the test end the holder's life on a thread of its choice, by reset(),
    // while the variable stays in this scope.
    std::optional<DialogHolder<TypeParam>> holder(std::in_place, new TypeParam);
    QPointer<TypeParam> dialog = holder->get();
    dialog->show();
    const QThread *deletedOn = nullptr;
    // Without a context object the lambda runs directly on the thread that destroys the dialog,
    // which is the thread to be recorded.
    QObject::connect(dialog, &QObject::destroyed, [&deletedOn] { deletedOn = QThread::currentThread(); });
    // join() ensures that the worker has finished dropping the holder before the dialog is looked
    // at; it must still exist, as this thread has handled no events yet.
    std::thread([&holder] { holder.reset(); }).join();
    EXPECT_FALSE(dialog.isNull());
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(deletedOn, app->thread());
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TYPED_TEST(DialogHolderTest, droppedOnAWorkerAfterTheApplicationEndedDoesNothing)
{
    std::optional<DialogHolder<TypeParam>> holder;
    {
        auto app = newApplication();
        // The application ends with this scope while the holder lives on, which leaves the holder
        // empty before the worker drops it.
        holder.emplace(new TypeParam);
    }
    ASSERT_EQ(holder->get(), nullptr);
    std::thread([&holder] { holder.reset(); }).join();
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TYPED_TEST(DialogHolderTest, anApplicationEndingBeforeTheGuiThreadsTurnDeletesTheDroppedDialog)
{
    auto app = newApplication();
    std::optional<DialogHolder<TypeParam>> holder(std::in_place, new TypeParam);
    DeletionWitness witness(holder->get());
    std::thread([&holder] { holder.reset(); }).join();
    // No events are processed between the worker's drop and this line, so the deletion is still
    // pending and the application's end has to carry it out.
    app.reset();
    EXPECT_TRUE(witness.deleted);
    EXPECT_TRUE(witness.applicationExisted);
}

TYPED_TEST(DialogHolderTest, aSecondApplicationAlsoDeletesItsDialogsAtItsEnd)
{
    auto first = newApplication();
    DialogHolder<TypeParam> fromFirst(new TypeParam);
    first.reset();
    // With the first application's dialog gone, the rest shows that the clean-up at an
    // application's end works again for the next one, not just once per process.
    ASSERT_EQ(fromFirst.get(), nullptr);

    auto second = newApplication();
    DialogHolder<TypeParam> fromSecond(new TypeParam);
    DeletionWitness witness(fromSecond.get());
    second.reset();
    EXPECT_TRUE(witness.applicationExisted);
    EXPECT_EQ(fromSecond.get(), nullptr);
}

TYPED_TEST(DialogHolderTest, aDialogDeletedByOtherCodeIsNotDeletedAgain)
{
    auto app = newApplication();
    DialogHolder<TypeParam> holder(new TypeParam);
    delete holder.get(); // as a PyQt6 script may do through its own view of the widget
    EXPECT_EQ(holder.get(), nullptr);
    // get() is null after either kind of deletion; this flag tells a dialog deleted by other code
    // from one that ended with its application.
    EXPECT_FALSE(holder.endedWithApplication());
    // A new dialog may take the freed address; the application's end deletes only that one.
    DialogHolder<TypeParam> next(new TypeParam);
    DeletionWitness witness(next.get());
    app.reset();
    EXPECT_TRUE(witness.deleted);
    EXPECT_EQ(next.get(), nullptr);
}

TEST(DialogHolderMove, theMovedFromHolderOwnsNothing)
{
    auto app = newApplication();
    QPointer<ProgressDialog> dialog;
    {
        DialogHolder<ProgressDialog> source(new ProgressDialog);
        dialog = source.get();
        {
            // The target's scope ends first and deletes the dialog while the source still exists.
            // The source is destroyed afterwards and must not delete it a second time.
            DialogHolder<ProgressDialog> target(std::move(source));
            EXPECT_EQ(source.get(), nullptr);
            EXPECT_EQ(target.get(), dialog.data());
        }
        EXPECT_TRUE(dialog.isNull());
    }
}

} // namespace

int main(int testArgc, char **testArgv)
{
    ::testing::InitGoogleTest(&testArgc, testArgv);
    // The platform is chosen when a QApplication is constructed, so this must come before the
    // tests run. A value already set by the caller is kept, for instance to see the windows on a
    // real screen.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return RUN_ALL_TESTS();
}
