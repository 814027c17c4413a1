#pragma once

#include <pybind11/pybind11.h>

namespace morvath::python_wrapper {

// The line that each class's deprecated delete() writes, through pybind11::print to whatever
// sys.stdout is at the call. A host whose sys.stdout is None (a GUI application started without
// a console) gets nothing written, as Python's own print() does, instead of an AttributeError.
inline void printDeprecationNotice(const char *line)
{
    const pybind11::object sys = pybind11::module_::import("sys");
    if (pybind11::hasattr(sys, "stdout") && sys.attr("stdout").is_none())
        return;
    pybind11::print(line);
}

} // namespace morvath::python_wrapper
