#include "module/bindings.h"

#include "dialogs/tollvane_selection.h"
#include "module/call_adapters.h"
#include "module/conversions.h"
#include "module/dialog_class.h"
#include "module/modal_run.h"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <QHash>

#include <string>
#include <utility>
#include <vector>

namespace morvath::python_wrapper {

template TOLLVANE_EXPORT std::string
returnAsStdString<&TollvaneSelection::aggregationMode, TollvaneSelection>(TollvaneSelection &);

} // namespace morvath::python_wrapper

namespace py = pybind11;

namespace {

// The items argument as the script wrote it: each key with its decoded bytes and its libraries, in
// the dict's order. A std::map would keep one of two keys that are the same bytes (a str and a
// bytes key) and drop the other without a word.
struct GroupEntries
{
    struct Entry
    {
        py::object key;
        std::string group;
        std::vector<std::string> libraries;
    };
    std::vector<Entry> entries;
};

} // namespace

// Converts what pybind11 converts to std::map<std::string, std::vector<std::string>>, under the
// same name, keeping every key.
template <> struct py::detail::type_caster<GroupEntries>
{
    PYBIND11_TYPE_CASTER(GroupEntries, const_name("dict[") + make_caster<std::string>::name + const_name(", ") +
                                           make_caster<std::vector<std::string>>::name + const_name("]"));

    bool load(handle src, bool convert)
    {
        if (!isinstance<dict>(src))
            return false;
        value.entries.clear();
        for (auto [key, libraries] : reinterpret_borrow<dict>(src)) {
            make_caster<std::string> group;
            make_caster<std::vector<std::string>> names;
            if (!group.load(key, convert) || !names.load(libraries, convert))
                return false;
            value.entries.push_back({reinterpret_borrow<object>(key), cast_op<std::string &&>(std::move(group)),
                                     cast_op<std::vector<std::string> &&>(std::move(names))});
        }
        return true;
    }
};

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
             [](TollvaneSelection &self, const GroupEntries &items) {
                 QVariantMap available;
                 QHash<QString, const py::object *> keys;
                 for (const GroupEntries::Entry &entry : items.entries) {
                     const QString group = toQString(entry.group);
                     // Two keys that decode to one name (a str and its bytes, two invalid byte
                     // sequences that both become U+FFFD) would be one group: refused before the
                     // tree changes.
                     if (const auto earlier = keys.constFind(group); earlier != keys.cend())
                         throw py::type_error("TollvaneWidgets.TollvaneSelection.setAvailableItems: the keys " +
                                              py::repr(**earlier).cast<std::string>() + " and " +
                                              py::repr(entry.key).cast<std::string>() + " name the same group");
                     keys.insert(group, &entry.key);
                     QVariantList names;
                     names.reserve(static_cast<qsizetype>(entry.libraries.size()));
                     for (const std::string &library : entry.libraries)
                         names.append(QVariant(toQString(library)));
                     available.insert(group, QVariant(names));
                 }
                 self.setAvailableItems(available);
             })
        .def("selectedItems", [](TollvaneSelection &self) { return toStdStringList(self.selectedItems()); })
        .def("aggregationMode", &returnAsStdString<&TollvaneSelection::aggregationMode, TollvaneSelection>)
        .defDeprecatedDelete();
}
