#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace morvath::python_wrapper {

// The value assigned to a dialog's `modal` property: what pybind11 takes for a bool (True,
// False, and with conversion anything with a truth value, such as 0, 1 or None). Anything else
// raises a TypeError that names the property; pybind11's own would name an anonymous "()".
struct ModalFlag
{
    bool value = false;
};

} // namespace morvath::python_wrapper

PYBIND11_NAMESPACE_BEGIN(PYBIND11_NAMESPACE)
PYBIND11_NAMESPACE_BEGIN(detail)

template <> class type_caster<morvath::python_wrapper::ModalFlag>
{
public:
    // Shown as bool in the setter's signature, as the property is one.
    PYBIND11_TYPE_CASTER(morvath::python_wrapper::ModalFlag, const_name("bool"));

    bool load(handle src, bool convert)
    {
        make_caster<bool> flag;
        if (flag.load(src, convert)) {
            value.value = cast_op<bool>(flag);
            return true;
        }
        if (!convert)
            return false;
        throw type_error(std::string("modal must be set to True or False (or a value with a truth value), not ") +
                         Py_TYPE(src.ptr())->tp_name);
    }
};

PYBIND11_NAMESPACE_END(detail)
PYBIND11_NAMESPACE_END(PYBIND11_NAMESPACE)
