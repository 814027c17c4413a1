#include "module/bindings.h"

#include "dialogs/tollvane_selection.h"
#include "module/call_adapters.h"
#include "module/conversions.h"
#include "module/dialog_class.h"
#include "module/modal_run.h"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <map>
#include <string>
#include <vector>

namespace morvath::python_wrapper {

template TOLLVANE_EXPORT std::string
returnAsStdString<&TollvaneSelection::aggregationMode, TollvaneSelection>(TollvaneSelection &);

} // namespace morvath::python_wrapper

namespace py = pybind11;

namespace {

// The parts of the dialog that each member uses (docs/api.md: a part deleted from outside).
const morvath::python_wrapper::PartsTable Parts = {
    {"run", {"treeWidget", "buttonBox"}},
    {"setAvailableItems", {"treeWidget"}},
    {"selectedItems", {"treeWidget"}},
    {"aggregationMode", {"rbCompound"}},
};

} // namespace

void morvath::python_wrapper::bindings::initTollvaneSelection(py::module_ &module)
{
    DialogClass<TollvaneSelection>(module, "TollvaneSelection", Parts)
        .def("run", [](TollvaneSelection &self) { return runModal(self, &TollvaneSelection::run); })
        .def("setAvailableItems",
             [](TollvaneSelection &self, const std::map<std::string, std::vector<std::string>> &items) {
                 QVariantMap available;
                 for (const auto &[group, libraries] : items) {
                     QVariantList names;
                     names.reserve(static_cast<qsizetype>(libraries.size()));
                     for (const std::string &library : libraries)
                         names.append(QVariant(toQString(library)));
                     available.insert(toQString(group), QVariant(names));
                 }
                 self.setAvailableItems(available);
             })
        .def("selectedItems", [](TollvaneSelection &self) { return toStdStringList(self.selectedItems()); })
        .def("aggregationMode", &returnAsStdString<&TollvaneSelection::aggregationMode, TollvaneSelection>)
        .defDeprecatedDelete();
}
