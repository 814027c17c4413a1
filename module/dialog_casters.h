#pragma once

#include "module/dialog_holder.h"

#include <pybind11/pybind11.h>

#include <QDialog>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

// The caster of every dialog class (every QDialog subclass, with nothing to declare per class),
// and the one place that reads pybind11's internals (get_type_info, instance, value_and_holder).
// Every file that converts a dialog class includes this header (dialog_class.h does): a file
// converting one without it would get pybind11's own caster, a different definition of the same
// specialisation.

// DialogHolder is the holder of every dialog class: `py::class_<Dialog, DialogHolder<Dialog>>`.
PYBIND11_DECLARE_HOLDER_TYPE(Dialog, morvath::python_wrapper::DialogHolder<Dialog>)

namespace morvath::python_wrapper {

// Throws TypeError when `src` is an instance of `Dialog`'s class whose C++ object was never
// constructed, and RuntimeError when its dialog is gone (deleted by the end of the QApplication or
// by other code, such as PyQt6's sip.delete): the Python object still exists, the memory behind it
// does not. pybind11 2.13 lets a script make an instance with `Cls.__new__(Cls)`, skipping
// __init__, and would then run members on raw storage: pybind11 issue #6153 (and the older
// #4549), worked on upstream in pull request #6157. Once the pybind11 in use refuses such an
// instance itself, the first check can go.
template <typename Dialog> void requireLiveDialog(pybind11::handle src)
{
    auto *info = pybind11::detail::get_type_info(typeid(Dialog));
    if (!info || !PyObject_TypeCheck(src.ptr(), info->type))
        return; // not an instance of the class: the ordinary conversion refuses it
    auto *instance = reinterpret_cast<pybind11::detail::instance *>(src.ptr());
    auto holder = instance->get_value_and_holder(info);
    if (!holder.holder_constructed())
        throw pybind11::type_error(std::string(Py_TYPE(src.ptr())->tp_name) +
                                   " object was created without __init__; create it by calling the class");
    const auto &owner = holder.template holder<DialogHolder<Dialog>>();
    if (owner.get())
        return;
    throw std::runtime_error(std::string(Py_TYPE(src.ptr())->tp_name) + " dialog no longer exists: " +
                             (owner.endedWithApplication()
                                  ? "it was deleted when its QApplication was destroyed"
                                  : "it was deleted by other code (such as sip.delete or deleteLater)"));
}

} // namespace morvath::python_wrapper

// Opened as pybind11 opens it, with its hidden visibility, which a class deriving from its casters
// must share.
PYBIND11_NAMESPACE_BEGIN(PYBIND11_NAMESPACE)
PYBIND11_NAMESPACE_BEGIN(detail)

// pybind11's caster, refusing an instance without a live dialog first.
template <typename Dialog> class live_dialog_caster : public type_caster_base<Dialog>
{
public:
    bool load(handle src, bool convert)
    {
        morvath::python_wrapper::requireLiveDialog<Dialog>(src);
        return type_caster_base<Dialog>::load(src, convert);
    }
};

template <typename Dialog>
class type_caster<Dialog, enable_if_t<std::is_base_of<QDialog, Dialog>::value>> : public live_dialog_caster<Dialog>
{
};

PYBIND11_NAMESPACE_END(detail)
PYBIND11_NAMESPACE_END(PYBIND11_NAMESPACE)
