#pragma once

#include "module/deprecation_notice.h"
#include "module/dialog_casters.h"
#include "module/dialog_factory.h"

#include <pybind11/pybind11.h>

#include <stdexcept>
#include <string>
#include <utility>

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

// The Python class of a dialog, made by the dialog factory and held by its DialogHolder. Every
// method and property accessor bound through it checks the thread before it does anything else.
template <typename Dialog> class DialogClass
{
public:
    DialogClass(pybind11::module_ &module, const char *name)
        : m_class(module, name)
        , m_name(name)
    {
        m_class.def(pybind11::init(&newDialog<Dialog>));
    }

    // `function` is a member of the dialog or of one of its bases, or a lambda without captures
    // that takes the dialog first.
    template <typename Function> DialogClass &def(const char *method, Function function)
    {
        m_class.def(method, guarded(method, function));
        return *this;
    }

    template <typename Getter, typename Setter>
    DialogClass &def_property(const char *property, Getter getter, Setter setter)
    {
        m_class.def_property(property, guarded(property, getter), guarded(property, setter));
        return *this;
    }

    // delete(), which scripts once had to call: it only writes that it is no longer needed.
    DialogClass &defDeprecatedDelete()
    {
        m_class.def("delete", [name = m_name](const Dialog &) {
            requireGuiThread(name, "delete");
            printDeprecationNotice((std::string(name) + "::delete function is no longer necessary").c_str());
        });
        return *this;
    }

private:
    template <typename Return, typename Class, typename... Args>
    auto guarded(const char *method, Return (Class::*member)(Args...)) const
    {
        return [name = m_name, method, member](Dialog &self, Args... args) -> Return {
            requireGuiThread(name, method);
            return (self.*member)(std::forward<Args>(args)...);
        };
    }

    template <typename Return, typename Class, typename... Args>
    auto guarded(const char *method, Return (Class::*member)(Args...) const) const
    {
        return [name = m_name, method, member](const Dialog &self, Args... args) -> Return {
            requireGuiThread(name, method);
            return (self.*member)(std::forward<Args>(args)...);
        };
    }

    template <typename Return, typename Self, typename... Args>
    auto guarded(const char *method, Return (*function)(Self, Args...)) const
    {
        return [name = m_name, method, function](Self self, Args... args) -> Return {
            requireGuiThread(name, method);
            return function(std::forward<Self>(self), std::forward<Args>(args)...);
        };
    }

    template <typename Lambda> auto guarded(const char *method, Lambda lambda) const
    {
        return guarded(method, +lambda);
    }

    pybind11::class_<Dialog, DialogHolder<Dialog>> m_class;
    const char *m_name;
};

} // namespace morvath::python_wrapper
