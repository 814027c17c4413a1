"""cmake --install of the build into a temporary prefix, and the installed copy in use: imported by a
plain python3.13 and by the host from sys.path, and linked by a C++ program through the package
config."""

import os
import pathlib
import subprocess
import sys
import sysconfig
import textwrap

import pytest

BUILD = pathlib.Path(os.environ["TOLLVANE_WIDGETS_LIBRARY"]).resolve().parent
PLATLIB = pathlib.Path("lib", f"python{sys.version_info.major}.{sys.version_info.minor}", "site-packages")
EXTENSION = "TollvaneWidgets" + sysconfig.get_config_var("EXT_SUFFIX")


def cache_value(name):
    for line in (BUILD / "CMakeCache.txt").read_text().splitlines():
        if line.startswith(name + ":"):
            return line.split("=", 1)[1]
    raise LookupError(f"{name} is not in the build's CMake cache")


@pytest.fixture(scope="module")
def prefix(tmp_path_factory):
    prefix = tmp_path_factory.mktemp("prefix")
    subprocess.run([cache_value("CMAKE_COMMAND"), "--install", str(BUILD), "--prefix", str(prefix)],
                   check=True, capture_output=True, timeout=60)
    return prefix


def test_installs_module_stubs_headers_and_package_config(prefix):
    installed = {str(path.relative_to(prefix)) for path in prefix.rglob("*") if path.is_file()}
    # The imported target's location for the build type, whatever it is.
    per_build_type = {p for p in installed if p.startswith("lib/cmake/TollvaneWidgets/TollvaneWidgetsTargets-")}
    assert len(per_build_type) == 1
    assert installed - per_build_type == {
        str(PLATLIB / EXTENSION),
        str(PLATLIB / "TollvaneWidgets.pyi"),
        str(PLATLIB / "py.typed"),
        "include/TollvaneWidgets/dialogs/progress_dialog.h",
        "include/TollvaneWidgets/dialogs/tollvane_display.h",
        "include/TollvaneWidgets/dialogs/tollvane_selection.h",
        "include/TollvaneWidgets/dialogs/tollvane_dialogs_export.h",
        "lib/cmake/TollvaneWidgets/TollvaneWidgetsConfig.cmake",
        "lib/cmake/TollvaneWidgets/TollvaneWidgetsConfigVersion.cmake",
        "lib/cmake/TollvaneWidgets/TollvaneWidgetsTargets.cmake",
    }


def test_plain_python_imports_installed_module(prefix, foreign_process_env):
    # -I -S: nothing of the virtual environment or the user's site on sys.path but the prefix.
    code = textwrap.dedent("""
        import sys
        sys.path.insert(0, sys.argv[1])
        import TollvaneWidgets
        print(TollvaneWidgets.__file__)
        try:
            TollvaneWidgets.ProgressDialog()
        except RuntimeError as error:
            print(error)
        """)
    result = subprocess.run([cache_value("Python_EXECUTABLE"), "-I", "-S", "-c", code, str(prefix / PLATLIB)],
                            env=foreign_process_env, capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == [
        str(prefix / PLATLIB / EXTENSION),
        "TollvaneWidgets needs a QApplication before a dialog is created",
    ]


def test_host_imports_installed_module_from_sys_path(prefix):
    code = textwrap.dedent("""
        import TollvaneWidgets
        selection = TollvaneWidgets.TollvaneSelection()
        selection.setAvailableItems({"Group": ["Library"]})
        print(TollvaneWidgets.__file__)
        print(selection.aggregationMode())
        """)
    env = dict(os.environ, TOLLVANE_WIDGETS_LIBRARY="", PYTHONPATH=str(prefix / PLATLIB))
    result = subprocess.run([str(BUILD / "tollvane-host"), "-c", code],
                            env=env, capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == [str(prefix / PLATLIB / EXTENSION), "compound"]


def test_cpp_program_links_dialogs_through_package_config(prefix, tmp_path, foreign_process_env):
    source = tmp_path / "source"
    source.mkdir()
    (source / "CMakeLists.txt").write_text(textwrap.dedent("""
        cmake_minimum_required(VERSION 3.25)
        project(consumer LANGUAGES CXX)
        find_package(TollvaneWidgets 1.0 REQUIRED)
        add_executable(consumer main.cpp)
        target_link_libraries(consumer PRIVATE TollvaneWidgets::TollvaneWidgets)
        """))
    (source / "main.cpp").write_text(textwrap.dedent("""
        #include "dialogs/progress_dialog.h"
        #include <QApplication>
        #include <cstdio>
        int main(int argc, char **argv)
        {
            QApplication app(argc, argv);
            ProgressDialog dialog;
            dialog.reject();
            std::puts(dialog.cancelled() ? "cancelled" : "running");
        }
        """))
    binary = tmp_path / "build"
    cmake = cache_value("CMAKE_COMMAND")
    for command in (
        [cmake, "-S", str(source), "-B", str(binary), "-G", "Ninja", f"-DCMAKE_PREFIX_PATH={prefix}",
         f"-DCMAKE_MAKE_PROGRAM={cache_value('CMAKE_MAKE_PROGRAM')}",
         f"-DCMAKE_CXX_COMPILER={cache_value('CMAKE_CXX_COMPILER')}"],
        [cmake, "--build", str(binary)],
    ):
        result = subprocess.run(command, capture_output=True, text=True, timeout=120)
        assert result.returncode == 0, result.stdout + result.stderr
    result = subprocess.run([str(binary / "consumer")], env=foreign_process_env,
                            capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    assert result.stdout == "cancelled\n"
