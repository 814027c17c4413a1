#include "module/bindings.h"
#include "module/main_interpreter.h"

#include <pybind11/pybind11.h>

namespace morvath::python_wrapper {

// The macro refuses any interpreter but the one the module was compiled for (3.13) with an
// ImportError, and turns a failure inside a registration function into an ImportError.
PYBIND11_MODULE(TollvaneWidgets, module)
{
    requireMainInterpreter(module);
    bindings::initProgressDialog(module);
    bindings::initTollvaneDisplay(module);
    bindings::initTollvaneSelection(module);
}

} // namespace morvath::python_wrapper
