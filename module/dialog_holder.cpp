#include "module/dialog_holder.h"

#include <QCoreApplication>
#include <QDialog>

#include <unordered_map>

namespace morvath::python_wrapper::owned_dialogs {

namespace {

// Keyed by address; the QPointer tells whether the dialog is still there, so that one deleted
// by other code (a PyQt6 script may delete any widget) is never deleted twice.
using Registry = std::unordered_map<QDialog *, QPointer<QDialog>>;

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
    for (auto &entry : remaining)
        delete entry.second.data();
}

} // namespace

void add(QDialog *dialog)
{
    registry()[dialog] = dialog;
    // Qt runs each post routine once, at the end of the application in which it was added.
    if (!postRoutineAdded) {
        qAddPostRoutine(deleteRemainingDialogs);
        postRoutineAdded = true;
    }
}

void remove(QDialog *dialog)
{
    registry().erase(dialog);
}

} // namespace morvath::python_wrapper::owned_dialogs
