"""Imports a library file of the module as TollvaneWidgets, whatever the file is called.

Python's standard finder only finds a file named after the module with the interpreter's
extension suffix (what `cmake --install` installs); the build's libTollvaneWidgets.so, which the
host loads, needs this. Used by the tests that load the library into another interpreter.
"""

import importlib.machinery
import importlib.util
import sys

MODULE = "TollvaneWidgets"


def load_library(path):
    """Imports the library at `path` as the module TollvaneWidgets and returns the module; an
    interpreter the library was not built for gets pybind11's ImportError."""
    loader = importlib.machinery.ExtensionFileLoader(MODULE, str(path))
    module_spec = importlib.util.spec_from_file_location(MODULE, str(path), loader=loader)
    module = importlib.util.module_from_spec(module_spec)
    sys.modules[MODULE] = module
    module_spec.loader.exec_module(module)
    return module
