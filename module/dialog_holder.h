#pragma once

#include "module/export.h"

#include <QPointer>

class QDialog;

namespace morvath::python_wrapper {

// The dialogs that Python objects own, so that none outlives the QApplication: when the
// application is being destroyed, it deletes every one still registered (while it can still
// close their windows), and each holder is left empty.
namespace owned_dialogs {
TOLLVANE_EXPORT void add(QDialog *dialog);
TOLLVANE_EXPORT void remove(QDialog *dialog);
} // namespace owned_dialogs

// The holder of a dialog in its Python object: deletes the dialog when the object is dropped,
// unless the end of the QApplication has deleted it already (then get() is null).
template <typename Dialog> class DialogHolder
{
public:
    explicit DialogHolder(Dialog *dialog)
        : m_dialog(dialog)
    {
        if (dialog)
            owned_dialogs::add(dialog);
    }
    DialogHolder(DialogHolder &&other) noexcept
        : m_dialog(other.m_dialog)
    {
        other.m_dialog.clear();
    }
    DialogHolder(const DialogHolder &) = delete;
    DialogHolder &operator=(const DialogHolder &) = delete;
    DialogHolder &operator=(DialogHolder &&) = delete;
    ~DialogHolder()
    {
        if (Dialog *dialog = m_dialog.data()) {
            owned_dialogs::remove(dialog);
            delete dialog;
        }
    }

    Dialog *get() const { return m_dialog.data(); }

private:
    QPointer<Dialog> m_dialog;
};

} // namespace morvath::python_wrapper
