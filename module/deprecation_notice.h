#pragma once

#include <pybind11/pybind11.h>

namespace morvath::python_wrapper {

// The line that each class's deprecated delete() writes, through pybind11::print to whatever
// sys.stdout is at the call. Where there is no usable sys.stdout, nothing is written and nothing
// is raised, as Python's own print() does with a sys.stdout of None: a GUI host started without
// a console, a closed stream, or a __del__ running while the interpreter shuts down, when even
// importing sys fails ("sys.meta_path is None").
inline void printDeprecationNotice(const char *line)
{
    pybind11::object stdout_;
    try {
        stdout_ = pybind11::module_::import("sys").attr("stdout");
    } catch (const pybind11::error_already_set &) {
        return;
    }
    if (stdout_.is_none() || !pybind11::hasattr(stdout_, "write"))
        return;
    if (pybind11::hasattr(stdout_, "closed") && pybind11::bool_(stdout_.attr("closed")))
        return;
    pybind11::print(line);
}

} // namespace morvath::python_wrapper
