#pragma once

#include "module/dialog_holder.h"

#include <QApplication>
#include <QThread>

#include <memory>
#include <stdexcept>

namespace morvath::python_wrapper {

// Creates a dialog for a Python constructor. Qt aborts the whole process when a widget is made
// without a QApplication or off the GUI thread; a script gets a RuntimeError instead.
template <typename Dialog>
DialogHolder<Dialog> newDialog()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        throw std::runtime_error("TollvaneWidgets needs a QApplication before a dialog is created");
    if (QThread::currentThread() != app->thread())
        throw std::runtime_error("TollvaneWidgets dialogs can only be created on the GUI thread");
    return DialogHolder<Dialog>(std::make_unique<Dialog>().release());
}

} // namespace morvath::python_wrapper
