#pragma once

// Python 3.13 API that pybind11 calls when compiled against 3.13's headers and that older
// interpreters (3.11, 3.12) do not have. The module does not link libpython: the interpreter
// that loads it provides Python's symbols. These few are referenced weakly, so that an older
// interpreter can still load the library and gets the version check's ImportError, which runs
// before any of them could be called, instead of the dynamic loader's "undefined symbol". A 3.13
// interpreter binds them as usual. The build includes this file first in every source of the
// module (module/CMakeLists.txt), since one strong reference anywhere makes the symbol strong.
#pragma weak PyDict_GetItemStringRef
#pragma weak PyObject_ClearManagedDict
#pragma weak PyObject_VisitManagedDict
#pragma weak PyThreadState_GetUnchecked
