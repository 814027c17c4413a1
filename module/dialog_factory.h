#pragma once

#include <QApplication>
#include <QThread>

#include <memory>
#include <stdexcept>

namespace morvath::python_wrapper {

// Creates a dialog for a Python constructor. Qt aborts the whole process when a widget is made
// without a QApplication or off the GUI thread; a script gets a RuntimeError instead.
template <typename Dialog> std::unique_ptr<Dialog> newDialog()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        throw std::runtime_error("TollvaneWidgets needs a QApplication before a dialog is created");
    if (QThread::currentThread() != app->thread())
        throw std::runtime_error("TollvaneWidgets dialogs can only be created on the GUI thread");
    return std::make_unique<Dialog>();
}

} // namespace morvath::python_wrapper
