#pragma once

#include <pybind11/pybind11.h>

#include <QTimer>

#include <optional>

namespace morvath::python_wrapper {

// Runs a dialog's modal loop (its run() member) as a blocking Python call does: Python's signal
// handlers run while it waits, so Ctrl-C rejects the dialog within a tenth of a second and the
// call raises KeyboardInterrupt (or whatever a script's own handler raises). The loop never gives
// Python a chance otherwise: the process's signal handler only notes the signal.
template <typename Dialog> bool runModal(Dialog &dialog, bool (Dialog::*run)())
{
    std::optional<pybind11::error_already_set> raised;
    QTimer signalCheck;
    signalCheck.setInterval(50);
    QObject::connect(&signalCheck, &QTimer::timeout, &dialog, [&] {
        if (raised || PyErr_CheckSignals() == 0)
            return;
        raised.emplace(); // takes the exception the handler raised
        dialog.reject();
    });
    signalCheck.start();
    const bool accepted = (dialog.*run)();
    signalCheck.stop();
    if (raised)
        throw *raised;
    return accepted;
}

} // namespace morvath::python_wrapper
