# cmake --install BUILD [--prefix P], in three components:
#   Python       the module (one file, the dialogs inside) and its stub package in
#                TOLLVANE_INSTALL_PYTHONDIR (all that the wheel holds), and the licence in
#                CMAKE_INSTALL_DOCDIR (share/doc/TollvaneWidgets; the wheel has it in its metadata)
#   Runtime      the dialogs' library for C++ programs in TOLLVANE_INSTALL_LIBDIR, and the licence
#   Development  the dialogs' public headers, as <TollvaneWidgets/...>, the version header, the
#                library's link name and a package config for C++ programs:
#                find_package(TollvaneWidgets) and TollvaneWidgets::TollvaneWidgets
include(CMakePackageConfigHelpers)

install(TARGETS TollvaneWidgets
    LIBRARY DESTINATION "${TOLLVANE_INSTALL_PYTHONDIR}" COMPONENT Python
    RUNTIME DESTINATION "${TOLLVANE_INSTALL_PYTHONDIR}" COMPONENT Python)
# A stub-only package (PEP 561): what mypy, pyright and stubtest look for beside a single-file
# extension module.
install(FILES TollvaneWidgets.pyi RENAME __init__.pyi
    DESTINATION "${TOLLVANE_INSTALL_PYTHONDIR}/TollvaneWidgets-stubs" COMPONENT Python)

foreach(component Python Runtime)
    install(FILES LICENSE DESTINATION "${CMAKE_INSTALL_DOCDIR}" COMPONENT ${component})
endforeach()

install(TARGETS TollvaneWidgetsDialogs EXPORT TollvaneWidgetsTargets
    LIBRARY DESTINATION "${TOLLVANE_INSTALL_LIBDIR}" COMPONENT Runtime NAMELINK_COMPONENT Development
    RUNTIME DESTINATION "${TOLLVANE_INSTALL_LIBDIR}" COMPONENT Runtime)

install(FILES
    dialogs/progress_dialog.h
    dialogs/tollvane_display.h
    dialogs/tollvane_selection.h
    "${PROJECT_BINARY_DIR}/include/TollvaneWidgets/tollvane_dialogs_export.h"
    "${PROJECT_BINARY_DIR}/include/TollvaneWidgets/tollvane_version.h"
    DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/TollvaneWidgets" COMPONENT Development)

set(config_dir "${CMAKE_INSTALL_LIBDIR}/cmake/TollvaneWidgets")
install(EXPORT TollvaneWidgetsTargets NAMESPACE TollvaneWidgets:: DESTINATION "${config_dir}"
    COMPONENT Development)
configure_package_config_file(cmake/TollvaneWidgetsConfig.cmake.in
    "${PROJECT_BINARY_DIR}/TollvaneWidgetsConfig.cmake" INSTALL_DESTINATION "${config_dir}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/TollvaneWidgetsConfigVersion.cmake"
    COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/TollvaneWidgetsConfig.cmake"
              "${PROJECT_BINARY_DIR}/TollvaneWidgetsConfigVersion.cmake"
        DESTINATION "${config_dir}" COMPONENT Development)
