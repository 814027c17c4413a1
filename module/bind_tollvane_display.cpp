#include "module/bindings.h"

#include "dialogs/tollvane_display.h"
#include "module/call_adapters.h"
#include "module/conversions.h"
#include "module/dialog_class.h"
#include "module/modal_run.h"

#include <pybind11/pybind11.h>

#include <QJsonParseError>
#include <QPointer>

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
                 const QPointer<TollvaneDisplay> dialog(&self);
                 self.setDisplayData(QByteArray::fromStdString(display_data));
                 if (!dialog)
                     return; // deleted by a script's slot while the call ran
                 // The empty dialog is what a document without an object gives, but a script that
                 // writes displayData() back would lose every assay without a word.
                 const QJsonParseError error = dialog->documentParseError();
                 if (error.error == QJsonParseError::NoError)
                     return;
                 // MissingObject at offset 0 is the reader's own mark of a top level that is no
                 // object (the parser reports it only after a comma), which Qt names "object is
                 // missing after a comma".
                 const std::string what = error.error == QJsonParseError::MissingObject && error.offset == 0
                                              ? std::string("has no JSON object at its top level")
                                              : "does not parse: " + toStdString(error.errorString()) + " at offset " +
                                                    std::to_string(error.offset);
                 const std::string message = "TollvaneWidgets.TollvaneDisplay.setDisplayData: the display settings "
                                             "document " +
                                             what + "; the dialog is empty";
                 if (PyErr_WarnEx(PyExc_RuntimeWarning, message.c_str(), 1) != 0)
                     throw py::error_already_set();
             })
        .def("displayData", &returnAsStdString<&TollvaneDisplay::displayData, TollvaneDisplay>)
        .defDeprecatedDelete();
}
