#pragma once

#include "module/dialog_holder.h"

#include <pybind11/pybind11.h>

#include <stdexcept>
#include <string>
#include <typeinfo>

namespace morvath::python_wrapper {

// Throws RuntimeError when `src` is an instance of the bound class `Dialog` whose dialog is gone,
// deleted by the end of the QApplication or by other code (PyQt6's sip.delete or deleteLater):
// the Python object still exists, the memory behind it does not.
template <typename Dialog> void requireDialogAlive(pybind11::handle src)
{
    auto *info = pybind11::detail::get_type_info(typeid(Dialog));
    if (!info || !PyObject_TypeCheck(src.ptr(), info->type))
        return;
    auto *instance = reinterpret_cast<pybind11::detail::instance *>(src.ptr());
    auto holder = instance->get_value_and_holder(info);
    if (!holder.holder_constructed())
        return;
    const auto &owner = holder.template holder<DialogHolder<Dialog>>();
    if (owner.get())
        return;
    throw std::runtime_error(std::string(Py_TYPE(src.ptr())->tp_name) + " dialog no longer exists: " +
                             (owner.endedWithApplication()
                                  ? "it was deleted when its QApplication was destroyed"
                                  : "it was deleted by other code (such as sip.delete or deleteLater)"));
}

} // namespace morvath::python_wrapper

// DialogHolder is the holder of every dialog class: `py::class_<Dialog, DialogHolder<Dialog>>`.
PYBIND11_DECLARE_HOLDER_TYPE(Dialog, morvath::python_wrapper::DialogHolder<Dialog>)
