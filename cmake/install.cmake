# cmake --install BUILD [--prefix P]: the module where Python finds it, its stubs, the dialogs'
# public headers and a package config for C++ users of the exported classes.
include(CMakePackageConfigHelpers)

# The interpreter's platlib, relative to the prefix (lib/python3.13/site-packages in a virtual
# environment or pyenv's Python).
execute_process(COMMAND "${Python_EXECUTABLE}" -c
                "import os, sysconfig; print(os.path.normpath(sysconfig.get_path('platlib', vars={'base': '.', 'platbase': '.'})))"
                OUTPUT_VARIABLE default_python_dir OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(TOLLVANE_INSTALL_PYTHONDIR "${default_python_dir}" CACHE PATH
    "Where the module, TollvaneWidgets.pyi and py.typed are installed (relative: under the prefix)")

install(TARGETS TollvaneWidgets EXPORT TollvaneWidgetsTargets
    LIBRARY DESTINATION "${TOLLVANE_INSTALL_PYTHONDIR}"
    RUNTIME DESTINATION "${TOLLVANE_INSTALL_PYTHONDIR}")

file(WRITE "${PROJECT_BINARY_DIR}/py.typed" "")
install(FILES TollvaneWidgets.pyi "${PROJECT_BINARY_DIR}/py.typed" DESTINATION "${TOLLVANE_INSTALL_PYTHONDIR}")

install(FILES
    dialogs/progress_dialog.h
    dialogs/tollvane_display.h
    dialogs/tollvane_selection.h
    "${PROJECT_BINARY_DIR}/dialogs/tollvane_dialogs_export.h"
    DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/TollvaneWidgets/dialogs")

set(config_dir "${CMAKE_INSTALL_LIBDIR}/cmake/TollvaneWidgets")
install(EXPORT TollvaneWidgetsTargets NAMESPACE TollvaneWidgets:: DESTINATION "${config_dir}")
configure_package_config_file(cmake/TollvaneWidgetsConfig.cmake.in
    "${PROJECT_BINARY_DIR}/TollvaneWidgetsConfig.cmake" INSTALL_DESTINATION "${config_dir}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/TollvaneWidgetsConfigVersion.cmake"
    COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/TollvaneWidgetsConfig.cmake"
              "${PROJECT_BINARY_DIR}/TollvaneWidgetsConfigVersion.cmake"
        DESTINATION "${config_dir}")
