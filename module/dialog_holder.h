#pragma once

#include "module/export.h"

#include <QPointer>

#include <memory>

class QDialog;

namespace morvath::python_wrapper {

// The dialogs that Python objects own, so that none outlives the QApplication: when the
// application is being destroyed, it deletes every one still registered (while it can still
// close their windows), and each holder is left empty.
namespace owned_dialogs {
// Registers `dialog`, created on the GUI thread; the result turns true if the end of the
// application deletes it.
TOLLVANE_EXPORT std::shared_ptr<const bool> add(QDialog *dialog);
// Deletes `dialog` (if it still exists) and forgets it. Off the GUI thread (Python's collector
// runs on whichever thread allocates), no Qt code runs: the deletion is handed to the GUI thread,
// which closes the window at the next turn of its event loop.
TOLLVANE_EXPORT void release(QPointer<QDialog> dialog);
} // namespace owned_dialogs

// Whether the calling thread is the one the dialogs were created on, that of the QApplication.
// Asks nothing of Qt, so that it can be called on any thread.
TOLLVANE_EXPORT bool onGuiThread();

// The holder of a dialog in its Python object: deletes the dialog when the object is dropped,
// unless it is gone already (then get() is null), deleted at the end of the QApplication or by
// other code (a PyQt6 script may delete any widget).
template <typename Dialog> class DialogHolder
{
public:
    explicit DialogHolder(Dialog *dialog)
        : m_dialog(dialog)
        , m_endedWithApplication(dialog ? owned_dialogs::add(dialog) : nullptr)
    {
    }
    DialogHolder(DialogHolder &&other) noexcept
        : m_dialog(std::move(other.m_dialog))
        , m_endedWithApplication(std::move(other.m_endedWithApplication))
    {
        other.m_dialog.clear();
    }
    DialogHolder(const DialogHolder &) = delete;
    DialogHolder &operator=(const DialogHolder &) = delete;
    DialogHolder &operator=(DialogHolder &&) = delete;
    ~DialogHolder() { owned_dialogs::release(std::move(m_dialog)); }

    Dialog *get() const { return static_cast<Dialog *>(m_dialog.data()); }
    // Whether the dialog this holder had was deleted by the end of the QApplication.
    bool endedWithApplication() const { return m_endedWithApplication && *m_endedWithApplication; }

private:
    QPointer<QDialog> m_dialog;
    std::shared_ptr<const bool> m_endedWithApplication;
};

} // namespace morvath::python_wrapper
