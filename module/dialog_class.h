#pragma once

#include "module/deprecation_notice.h"
#include "module/dialog_casters.h"
#include "module/dialog_factory.h"

#include <pybind11/pybind11.h>

#include <QObject>
#include <QString>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace morvath::python_wrapper {

// Throws RuntimeError naming `className.member` unless the caller is on the GUI thread. A widget
// touched from another thread races the GUI thread's event loop (corrupting the heap), and a
// modal loop run there would wait for ever for events that go to the GUI thread.
inline void requireGuiThread(const char *className, const char *member)
{
    if (!onGuiThread())
        throw std::runtime_error(std::string("TollvaneWidgets.") + className + "." + member +
                                 " was called from another thread: the dialogs can only be used on the GUI "
                                 "thread, the one that created the QApplication");
}

// One row of a class's parts table: a Python member and the parts of the dialog (its child
// objects, by object name) that the member uses.
struct MemberParts
{
    const char *member;
    std::vector<const char *> parts;
};
using PartsTable = std::vector<MemberParts>;

// Throws RuntimeError naming `className.member` and the first of `parts` that the dialog no
// longer has: a child deleted from outside (a script's sip.delete) leaves its parent's children.
inline void requireParts(const QObject &dialog, const char *className, const char *member,
                         const std::vector<QString> &parts)
{
    for (const QString &part : parts) {
        if (!dialog.findChild<QObject *>(part))
            throw std::runtime_error(std::string("TollvaneWidgets.") + className + "." + member + ": the dialog's " +
                                     part.toStdString() + " was deleted");
    }
}

// The Python class of a dialog, made by the dialog factory and held by its DialogHolder. Every
// member bound through it checks the thread, then the parts its row of the class's parts table
// names, before it does anything else. A member without a row, or a row for a member that is not
// bound, fails the registration (and so the import) with a message saying which.
//
// The class is registered once per process: where the entry point runs again (another file of the
// module imported, or the interpreter running it on behalf of a subinterpreter), the module gets
// the class registered the first time, and the members are not bound again.
template <typename Dialog> class DialogClass
{
    static_assert(std::is_base_of_v<QDialog, Dialog>, "a dialog class is a QDialog");

public:
    DialogClass(pybind11::module_ &module, const char *name, PartsTable parts)
        : m_name(name)
        , m_parts(std::move(parts))
    {
        if (const auto *registered = pybind11::detail::get_type_info(typeid(Dialog))) {
            module.add_object(name, pybind11::handle(reinterpret_cast<PyObject *>(registered->type)));
            return;
        }
        m_class.emplace(module, name);
        m_class->def(pybind11::init(&newDialog<Dialog>));
    }

    // `function` is a member of the dialog or of one of its bases, or a lambda without captures
    // that takes the dialog first.
    template <typename Function> DialogClass &def(const char *method, Function function)
    {
        if (m_class)
            m_class->def(method, guarded(method, partsOf(method), function));
        return *this;
    }

    template <typename Getter, typename Setter>
    DialogClass &def_property(const char *property, Getter getter, Setter setter)
    {
        if (m_class) {
            const std::vector<QString> parts = partsOf(property);
            m_class->def_property(property, guarded(property, parts, getter), guarded(property, parts, setter));
        }
        return *this;
    }

    // delete(), which scripts once had to call: it only writes that it is no longer needed, and
    // needs no part (and no row). Bound last, it also ends the class: every row of the parts table
    // must have been bound by now.
    DialogClass &defDeprecatedDelete()
    {
        if (!m_class)
            return *this;
        m_class->def("delete", [name = m_name](const Dialog &) {
            requireGuiThread(name, "delete");
            printDeprecationNotice((std::string(name) + "::delete function is no longer necessary").c_str());
        });
        for (const MemberParts &row : m_parts) {
            if (m_bound.count(row.member) == 0)
                throw std::logic_error(std::string("TollvaneWidgets.") + m_name + ": the parts table has a row for " +
                                       row.member + ", which is not bound");
        }
        return *this;
    }

private:
    // The parts of `member`'s row, as object names.
    std::vector<QString> partsOf(const char *member)
    {
        for (const MemberParts &row : m_parts) {
            if (std::string(row.member) == member) {
                m_bound.emplace(member);
                std::vector<QString> parts;
                for (const char *part : row.parts)
                    parts.push_back(QString::fromUtf8(part));
                return parts;
            }
        }
        throw std::logic_error(std::string("TollvaneWidgets.") + m_name + "." + member +
                               " has no row in its class's parts table");
    }

    template <typename Return, typename Class, typename... Args>
    auto guarded(const char *method, std::vector<QString> parts, Return (Class::*member)(Args...)) const
    {
        return [name = m_name, method, parts = std::move(parts), member](Dialog &self, Args... args) -> Return {
            requireGuiThread(name, method);
            requireParts(self, name, method, parts);
            return (self.*member)(std::forward<Args>(args)...);
        };
    }

    template <typename Return, typename Class, typename... Args>
    auto guarded(const char *method, std::vector<QString> parts, Return (Class::*member)(Args...) const) const
    {
        return [name = m_name, method, parts = std::move(parts), member](const Dialog &self, Args... args) -> Return {
            requireGuiThread(name, method);
            requireParts(self, name, method, parts);
            return (self.*member)(std::forward<Args>(args)...);
        };
    }

    template <typename Return, typename Self, typename... Args>
    auto guarded(const char *method, std::vector<QString> parts, Return (*function)(Self, Args...)) const
    {
        return [name = m_name, method, parts = std::move(parts), function](Self self, Args... args) -> Return {
            requireGuiThread(name, method);
            requireParts(self, name, method, parts);
            return function(std::forward<Self>(self), std::forward<Args>(args)...);
        };
    }

    template <typename Lambda> auto guarded(const char *method, std::vector<QString> parts, Lambda lambda) const
    {
        return guarded(method, std::move(parts), +lambda);
    }

    const char *m_name;
    PartsTable m_parts;
    std::set<std::string> m_bound;
    std::optional<pybind11::class_<Dialog, DialogHolder<Dialog>>> m_class;
};

} // namespace morvath::python_wrapper
