#include "module/bindings.h"

#include "dialogs/tollvane_display.h"
#include "module/call_adapters.h"
#include "module/dialog_class.h"
#include "module/modal_run.h"

#include <pybind11/pybind11.h>

#include <string>

namespace morvath::python_wrapper {

template TOLLVANE_EXPORT std::string
returnAsStdString<&TollvaneDisplay::displayData, TollvaneDisplay>(TollvaneDisplay &);

} // namespace morvath::python_wrapper

namespace py = pybind11;

namespace {

// The parts of the dialog that each member uses (docs/api.md: a part deleted from outside): the
// list, its model, the search and the buttons, and the details editor, which showing the dialog,
// selecting an assay and OK fill or read. Without one of them the dialog stops following.
const morvath::python_wrapper::PartsTable Parts = {
    {"run",
     {"listView", "assayModel", "lineEditSearch", "selectButton", "clearButton", "assayNameLabel",
      "lineEditDisplayName", "lineEditUncertainty", "cbDisplayCount", "cbDisplayValues", "rbArithmetic",
      "rbgeometric"}},
    {"setDisplayData",
     {"listView", "assayModel", "lineEditSearch", "selectButton", "clearButton", "assayNameLabel",
      "lineEditDisplayName", "lineEditUncertainty", "cbDisplayCount", "cbDisplayValues", "rbArithmetic",
      "rbgeometric"}},
    {"displayData", {"assayModel"}},
};

} // namespace

void morvath::python_wrapper::bindings::initTollvaneDisplay(py::module_ &module)
{
    DialogClass<TollvaneDisplay>(module, "TollvaneDisplay", Parts)
        .def("run", [](TollvaneDisplay &self) { return runModal(self, &TollvaneDisplay::run); })
        // str arrives as UTF-8, bytes and bytearray as they are; the JSON reader gets the bytes.
        .def("setDisplayData",
             [](TollvaneDisplay &self, const std::string &display_data) {
                 self.setDisplayData(QByteArray::fromStdString(display_data));
             })
        .def("displayData", &returnAsStdString<&TollvaneDisplay::displayData, TollvaneDisplay>)
        .defDeprecatedDelete();
}
