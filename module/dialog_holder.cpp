#include "module/dialog_holder.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMetaObject>

#include <atomic>
#include <thread>
#include <unordered_map>
#include <utility>

namespace morvath::python_wrapper {

namespace {

// The thread the dialogs are created on; newDialog makes sure that it is the QApplication's.
std::atomic<std::thread::id> guiThread;

struct Owned
{
    QPointer<QDialog> dialog;
    std::shared_ptr<bool> endedWithApplication;
};

// Keyed by address; the QPointer tells whether the dialog is still there, so that one deleted
// by other code is never deleted twice. Only the GUI thread reads or changes it.
using Registry = std::unordered_map<QDialog *, Owned>;

Registry &registry()
{
    // Never destroyed: a holder may still run during the process's exit.
    static auto *dialogs = new Registry;
    return *dialogs;
}

bool postRoutineAdded = false;

// Runs first thing in ~QApplication, while the application and its windows are still whole.
void deleteRemainingDialogs()
{
    postRoutineAdded = false;
    Registry remaining;
    remaining.swap(registry());
    for (auto &entry : remaining) {
        if (QDialog *dialog = entry.second.dialog.data()) {
            *entry.second.endedWithApplication = true;
            delete dialog;
        }
    }
}

void deleteOnGuiThread(const QPointer<QDialog> &dialog)
{
    if (QDialog *gone = dialog.data()) {
        registry().erase(gone);
        delete gone;
    }
}

} // namespace

bool onGuiThread()
{
    return std::this_thread::get_id() == guiThread.load();
}

namespace owned_dialogs {

std::shared_ptr<const bool> add(QDialog *dialog)
{
    guiThread.store(std::this_thread::get_id());
    auto endedWithApplication = std::make_shared<bool>(false);
    registry()[dialog] = Owned{dialog, endedWithApplication};
    // Qt runs each post routine once, at the end of the application in which it was added.
    if (!postRoutineAdded) {
        qAddPostRoutine(deleteRemainingDialogs);
        postRoutineAdded = true;
    }
    return endedWithApplication;
}

void release(QPointer<QDialog> dialog)
{
    if (dialog.isNull())
        return;
    if (onGuiThread()) {
        deleteOnGuiThread(dialog);
        return;
    }
    // Without an application, its end has deleted every dialog already. Posting an event is
    // the one thing Qt lets any thread do; should the application end before the GUI thread
    // gets to it, the dialog is deleted by that end instead.
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    QMetaObject::invokeMethod(
        application, [dialog = std::move(dialog)] { deleteOnGuiThread(dialog); }, Qt::QueuedConnection);
}

} // namespace owned_dialogs

} // namespace morvath::python_wrapper
