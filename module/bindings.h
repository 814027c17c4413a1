#pragma once

namespace pybind11 {
class module_;
}

// One registration function per dialog class; the module entry calls them in this order.
namespace morvath::python_wrapper::bindings {

void initProgressDialog(pybind11::module_ &module);
void initTollvaneDisplay(pybind11::module_ &module);
void initTollvaneSelection(pybind11::module_ &module);

} // namespace morvath::python_wrapper::bindings
