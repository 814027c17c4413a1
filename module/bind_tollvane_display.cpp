#include "module/bindings.h"

#include "module/call_adapters.h"
#include "module/deprecation_notice.h"
#include "module/dialog_factory.h"
#include "module/tollvane_display_caster.h"

#include <pybind11/pybind11.h>

#include <string>

namespace morvath::python_wrapper {

template TOLLVANE_EXPORT std::string
returnAsStdString<&TollvaneDisplay::displayData, TollvaneDisplay>(TollvaneDisplay &);

} // namespace morvath::python_wrapper

namespace py = pybind11;

void morvath::python_wrapper::bindings::initTollvaneDisplay(py::module_ &module)
{
    py::class_<TollvaneDisplay, DialogHolder<TollvaneDisplay>>(module, "TollvaneDisplay")
        .def(py::init(&newDialog<TollvaneDisplay>))
        .def("run", &TollvaneDisplay::run)
        // str arrives as UTF-8, bytes and bytearray as they are; the JSON reader gets the bytes.
        .def("setDisplayData",
             [](TollvaneDisplay &self, const std::string &display_data) {
                 self.setDisplayData(QByteArray::fromStdString(display_data));
             })
        .def("displayData", &returnAsStdString<&TollvaneDisplay::displayData, TollvaneDisplay>)
        .def("delete", [](const TollvaneDisplay &) {
            printDeprecationNotice("TollvaneDisplay::delete function is no longer necessary");
        });
}
