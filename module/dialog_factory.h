#pragma once

#include "module/dialog_holder.h"
#include "module/loaded_qt.h"

#include <QApplication>
#include <QThread>

#include <memory>
#include <stdexcept>
#include <string>

namespace morvath::python_wrapper {

// Creates a dialog for a Python constructor. Qt aborts the whole process when a widget is made
// without a QApplication or off the GUI thread; a script gets a RuntimeError instead, one that
// names the other Qt when the only application in the process belongs to another Qt library
// (such as the one a PyQt6 wheel brings).
template <typename Dialog> DialogHolder<Dialog> newDialog()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app) {
        const std::string foreign = foreignQtApplicationLibrary();
        if (!foreign.empty())
            throw std::runtime_error("TollvaneWidgets cannot use the QApplication of another Qt library (" + foreign +
                                     "): it runs on the Qt in " + moduleQtCoreLibrary() +
                                     ", and two Qts in one process do not mix; use a PyQt6 built for that Qt");
        throw std::runtime_error("TollvaneWidgets needs a QApplication before a dialog is created");
    }
    if (QThread::currentThread() != app->thread())
        throw std::runtime_error("TollvaneWidgets dialogs can only be created on the GUI thread");
    return DialogHolder<Dialog>(std::make_unique<Dialog>().release());
}

} // namespace morvath::python_wrapper
