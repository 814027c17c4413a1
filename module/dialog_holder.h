#pragma once

#include <pybind11/pybind11.h>

#include <QPointer>

#include <string>
#include <typeinfo>

class QDialog;

namespace morvath::python_wrapper {

// The dialogs that Python objects own, so that none outlives the QApplication: when the
// application is being destroyed, it deletes every one still registered (while it can still
// close their windows), and each holder is left empty.
namespace owned_dialogs {
void add(QDialog *dialog);
void remove(QDialog *dialog);
} // namespace owned_dialogs

// The holder of a dialog in its Python object: deletes the dialog when the object is dropped,
// unless the end of the QApplication has deleted it already (then get() is null).
template <typename Dialog>
class DialogHolder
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

// Throws RuntimeError when `src` is an instance of the bound class `Dialog` whose dialog the end
// of the QApplication has deleted: the Python object still exists, the memory behind it does not.
template <typename Dialog>
void requireDialogAlive(pybind11::handle src)
{
    auto *info = pybind11::detail::get_type_info(typeid(Dialog));
    if (!info || !PyObject_TypeCheck(src.ptr(), info->type))
        return;
    auto *instance = reinterpret_cast<pybind11::detail::instance *>(src.ptr());
    auto holder = instance->get_value_and_holder(info);
    if (holder.holder_constructed() && !holder.template holder<DialogHolder<Dialog>>().get())
        throw std::runtime_error(std::string(Py_TYPE(src.ptr())->tp_name) +
                                 " dialog no longer exists: it was deleted when its QApplication was destroyed");
}

} // namespace morvath::python_wrapper

PYBIND11_DECLARE_HOLDER_TYPE(Dialog, morvath::python_wrapper::DialogHolder<Dialog>)
