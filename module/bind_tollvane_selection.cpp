#include "module/bindings.h"

#include "module/call_adapters.h"
#include "module/conversions.h"
#include "module/deprecation_notice.h"
#include "module/dialog_factory.h"
#include "module/tollvane_selection_caster.h"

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

void morvath::python_wrapper::bindings::initTollvaneSelection(py::module_ &module)
{
    py::class_<TollvaneSelection, DialogHolder<TollvaneSelection>>(module, "TollvaneSelection")
        .def(py::init(&newDialog<TollvaneSelection>))
        .def("run", &TollvaneSelection::run)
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
        .def("delete", [](const TollvaneSelection &) {
            printDeprecationNotice("TollvaneSelection::delete function is no longer necessary");
        });
}
