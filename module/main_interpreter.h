#pragma once

#include <pybind11/pybind11.h>

namespace morvath::python_wrapper {

// The module works in the main interpreter only: its classes and the dialogs are the process's,
// and a type object of one interpreter breaks in another. Throws ImportError in any other
// interpreter. Also makes Python run the entry point again for every later import of the module,
// in whichever interpreter imports it, where it would otherwise hand a legacy subinterpreter a copy
// of the main interpreter's module without asking (a module definition of no state, size 0, rather
// than pybind11's "cannot be initialized again", -1); in the main interpreter such a run gets the
// classes registered the first time (DialogClass).
inline void requireMainInterpreter(pybind11::module_ &module)
{
    PyModule_GetDef(module.ptr())->m_size = 0;
    if (PyInterpreterState_Get() != PyInterpreterState_Main())
        throw pybind11::import_error(
            "TollvaneWidgets supports only the main interpreter: it cannot be imported in a subinterpreter");
}

} // namespace morvath::python_wrapper
