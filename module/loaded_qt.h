#pragma once

#include <string>

namespace morvath::python_wrapper {

// The file (links resolved) of another Qt Core library loaded into this process beside the one the module runs
// on, whose QCoreApplication exists; empty when there is none (or on a system where the loaded
// libraries cannot be listed). Two Qts in one process do not share their applications: a
// QApplication of the other one is no QApplication to the module.
std::string foreignQtApplicationLibrary();

// The file (links resolved) of the Qt Core library the module runs on; empty where it cannot be told.
std::string moduleQtCoreLibrary();

} // namespace morvath::python_wrapper
