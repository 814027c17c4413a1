#pragma once

#include "module/dialog_holder_caster.h"

#include <pybind11/pybind11.h>

#include <typeinfo>

namespace morvath::python_wrapper {

// Throws TypeError when `src` is an instance of the bound class `type` whose C++ object was never
// constructed. pybind11 2.13 lets a script make one with `Cls.__new__(Cls)`, skipping __init__,
// and would then run members on raw storage: pybind11 issue #6153 (and the older #4549), worked on
// upstream in pull request #6157. Once the pybind11 in use refuses such an instance itself, this
// guard, the macro below and the module/*_caster.h headers can go. It reads pybind11's internals
// (get_type_info, instance, holder_constructed), which is why it is kept this small.
inline void requireConstructed(pybind11::handle src, const std::type_info &type)
{
    auto *info = pybind11::detail::get_type_info(type);
    if (!info || !PyObject_TypeCheck(src.ptr(), info->type))
        return; // not an instance of the class: the ordinary conversion refuses it
    auto *instance = reinterpret_cast<pybind11::detail::instance *>(src.ptr());
    if (!instance->get_value_and_holder(info).holder_constructed())
        throw pybind11::type_error(std::string(Py_TYPE(src.ptr())->tp_name) +
                                   " object was created without __init__; create it by calling the class");
}

} // namespace morvath::python_wrapper

// Gives the dialog class `Dialog` a caster that refuses an instance without a constructed dialog,
// or whose dialog the end of the QApplication has deleted.
// Used once per class, in that class's module/<name>_caster.h, which every file converting the
// class includes (a specialisation seen by one file and not another breaks the one-definition rule).
#define TOLLVANE_REFUSE_UNCONSTRUCTED(Dialog)                                                                          \
    namespace pybind11::detail {                                                                                       \
    template <> class type_caster<Dialog> : public type_caster_base<Dialog>                                            \
    {                                                                                                                  \
    public:                                                                                                            \
        bool load(handle src, bool convert)                                                                            \
        {                                                                                                              \
            morvath::python_wrapper::requireConstructed(src, typeid(Dialog));                                          \
            morvath::python_wrapper::requireDialogAlive<Dialog>(src);                                                  \
            return type_caster_base<Dialog>::load(src, convert);                                                       \
        }                                                                                                              \
    };                                                                                                                 \
    }
