/*
 * Registers the progress dialog as a Python class on the module it is handed. Text arguments pass
 * through an adapter that turns UTF-8 into QString before the dialog's member runs, while the
 * members without text are bound by plain member pointers.
 */
#include "module/bindings.h"

#include "dialogs/progress_dialog.h"
#include "module/call_adapters.h"
#include "module/dialog_class.h"
#include "module/modal_flag.h"

#include <pybind11/pybind11.h>

namespace morvath::python_wrapper {

// Instantiated explicitly so that this file emits the exported adapter whose address the
// registration below takes.
template TOLLVANE_EXPORT auto
callMemberFuncWithQStrings<&ProgressDialog::setMessage, ProgressDialog, std::string>(ProgressDialog &,
                                                                                     const std::string &);
// The member belongs to QWidget, but the object type is ProgressDialog: pybind11 converts self to
// the adapter's first parameter, so that must be the class registered here.
template TOLLVANE_EXPORT auto
callMemberFuncWithQStrings<&QWidget::setWindowTitle, ProgressDialog, std::string>(ProgressDialog &,
                                                                                  const std::string &);

} // namespace morvath::python_wrapper

namespace py = pybind11;

namespace {

// The parts of the dialog that each member uses (docs/api.md: a part deleted from outside).
const morvath::python_wrapper::PartsTable Parts = {
    {"reject", {}},
    {"cancelled", {}},
    {"setMessage", {"label", "verticalLayout"}},
    {"tick", {"label", "verticalLayout"}},
    {"setWindowTitle", {}},
    {"modal", {}},
    {"show", {}},
    {"hide", {}},
};

} // namespace

void morvath::python_wrapper::bindings::initProgressDialog(py::module_ &module)
{
    // show() returns at once and no run() is bound, so the script carries on while the dialog is
    // up, even with modal set. Changing modal on a visible dialog takes effect only after hide()
    // and show().
    DialogClass<ProgressDialog>(module, "ProgressDialog", Parts)
        .def("reject", &ProgressDialog::reject)
        .def("cancelled", &ProgressDialog::cancelled)
        .def("setMessage", &callMemberFuncWithQStrings<&ProgressDialog::setMessage, ProgressDialog, std::string>)
        .def("tick", &ProgressDialog::tick)
        .def("setWindowTitle", &callMemberFuncWithQStrings<&QWidget::setWindowTitle, ProgressDialog, std::string>)
        .def_property("modal", &QWidget::isModal,
                      [](ProgressDialog &self, ModalFlag modal) { self.setModal(modal.value); })
        .def("show", &QWidget::show)
        .def("hide", &QWidget::hide)
        .defDeprecatedDelete();
}
