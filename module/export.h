#pragma once

#include <QtCore/qglobal.h>

// Symbols of the shared library are hidden unless marked: besides the dialog classes (marked by
// the dialogs' own generated export header), the conversion helpers and the instances of the call
// adapters are its exported interface.
#if defined(TOLLVANE_BUILDING_LIBRARY)
#define TOLLVANE_EXPORT Q_DECL_EXPORT
#else
#define TOLLVANE_EXPORT Q_DECL_IMPORT
#endif
