"""cmake --install of the build into a temporary prefix, and the installed copy in use: the module,
one file, imported by a plain python3.13 and by the host from sys.path, and the dialogs' library
linked by a C++ program (tests/consumer) through the package config; the project's version in the
header, the library's file names and the package config, and the licence beside them."""

import os
import pathlib
import re
import subprocess
import sys
import sysconfig
import textwrap

import pytest

BUILD = pathlib.Path(os.environ["TOLLVANE_WIDGETS_LIBRARY"]).resolve().parent
ROOT = pathlib.Path(__file__).resolve().parents[2]
CONSUMER = ROOT / "tests" / "consumer"
VERSION = re.search(r"project\(TollvaneWidgets VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text())[1]
MAJOR, MINOR, PATCH = VERSION.split(".")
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


def test_installs_module_stubs_library_headers_and_package_config(prefix):
    installed = {str(path.relative_to(prefix)) for path in prefix.rglob("*") if path.is_file()}
    # The imported target's location for the build type, whatever it is.
    per_build_type = {p for p in installed if p.startswith("lib/cmake/TollvaneWidgets/TollvaneWidgetsTargets-")}
    assert len(per_build_type) == 1
    assert installed - per_build_type == {
        str(PLATLIB / EXTENSION),
        str(PLATLIB / "TollvaneWidgets-stubs" / "__init__.pyi"),
        f"lib/libTollvaneWidgetsDialogs.so.{VERSION}",
        f"lib/libTollvaneWidgetsDialogs.so.{MAJOR}",
        "lib/libTollvaneWidgetsDialogs.so",
        "include/TollvaneWidgets/progress_dialog.h",
        "include/TollvaneWidgets/tollvane_display.h",
        "include/TollvaneWidgets/tollvane_selection.h",
        "include/TollvaneWidgets/tollvane_dialogs_export.h",
        "include/TollvaneWidgets/tollvane_version.h",
        "lib/cmake/TollvaneWidgets/TollvaneWidgetsConfig.cmake",
        "lib/cmake/TollvaneWidgets/TollvaneWidgetsConfigVersion.cmake",
        "lib/cmake/TollvaneWidgets/TollvaneWidgetsTargets.cmake",
        "share/doc/TollvaneWidgets/LICENSE",
    }
    assert (prefix / "lib/libTollvaneWidgetsDialogs.so").readlink() == \
        pathlib.Path(f"libTollvaneWidgetsDialogs.so.{MAJOR}")
    assert (prefix / f"lib/libTollvaneWidgetsDialogs.so.{MAJOR}").readlink() == \
        pathlib.Path(f"libTollvaneWidgetsDialogs.so.{VERSION}")
    assert (prefix / "share/doc/TollvaneWidgets/LICENSE").read_text() == (ROOT / "LICENSE").read_text()


def test_installed_version_header_gives_the_projects_version(prefix):
    header = (prefix / "include/TollvaneWidgets/tollvane_version.h").read_text()
    macros = dict(re.findall(r"^#define (TOLLVANE_WIDGETS_VERSION_\w+) (.+)$", header, re.MULTILINE))
    assert macros == {"TOLLVANE_WIDGETS_VERSION_MAJOR": MAJOR, "TOLLVANE_WIDGETS_VERSION_MINOR": MINOR,
                      "TOLLVANE_WIDGETS_VERSION_PATCH": PATCH, "TOLLVANE_WIDGETS_VERSION_STRING": f'"{VERSION}"'}


def test_installed_library_carries_the_major_version_as_its_soname(prefix):
    listing = subprocess.run(["readelf", "--dynamic", str(prefix / f"lib/libTollvaneWidgetsDialogs.so.{VERSION}")],
                             check=True, capture_output=True, text=True, timeout=60).stdout
    assert re.findall(r"\(SONAME\)\s+Library soname: \[(.*)\]", listing) == [f"libTollvaneWidgetsDialogs.so.{MAJOR}"]


# What find_package(TollvaneWidgets VERSION) accepts: any version of the same major number up to
# the installed one (SameMajorVersion).
WANTED_VERSIONS = {
    "the installed version exactly": (f"{VERSION} EXACT", True),
    "an older version of the same major": (f"{MAJOR}.0", True),
    "a newer version": (f"{MAJOR}.{int(MINOR) + 1}", False),
    "the next major": (f"{int(MAJOR) + 1}.0", False),
}


@pytest.mark.parametrize("wanted, found", WANTED_VERSIONS.values(), ids=WANTED_VERSIONS.keys())
def test_package_config_answers_for_the_projects_version(prefix, tmp_path, wanted, found):
    (tmp_path / "CMakeLists.txt").write_text(textwrap.dedent(f"""\
        cmake_minimum_required(VERSION 3.25)
        project(wants_version LANGUAGES CXX)
        find_package(TollvaneWidgets {wanted} REQUIRED)
        message(STATUS "TollvaneWidgets_VERSION=${{TollvaneWidgets_VERSION}}")
        """))
    result = subprocess.run(
        [cache_value("CMAKE_COMMAND"), "-S", str(tmp_path), "-B", str(tmp_path / "build"), "-G", "Ninja",
         f"-DCMAKE_PREFIX_PATH={prefix}", f"-DCMAKE_MAKE_PROGRAM={cache_value('CMAKE_MAKE_PROGRAM')}",
         f"-DCMAKE_CXX_COMPILER={cache_value('CMAKE_CXX_COMPILER')}"],
        capture_output=True, text=True, timeout=120)
    assert (result.returncode == 0) == found, result.stdout + result.stderr
    if found:
        assert f"-- TollvaneWidgets_VERSION={VERSION}\n" in result.stdout
    else:
        assert f"TollvaneWidgetsConfig.cmake, version: {VERSION}" in result.stderr


def dynamic_section(path):
    """The NEEDED libraries and the RUNPATH (or RPATH) entries of a library's dynamic section."""
    listing = subprocess.run(["readelf", "--dynamic", str(path)], check=True, capture_output=True, text=True,
                             timeout=60).stdout
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.*)\]", listing)
    paths = re.findall(r"\((?:RUNPATH|RPATH)\)\s+Library r(?:un)?path: \[(.*)\]", listing)
    return needed, [entry for found in paths for entry in found.split(":")]


def test_installed_module_is_one_file_that_links_no_libpython_and_no_library_of_ours(prefix):
    needed, paths = dynamic_section(prefix / PLATLIB / EXTENSION)
    assert not [library for library in needed if library.startswith(("libpython", "libTollvaneWidgets"))], needed
    assert not [path for path in paths if "$ORIGIN" in path], paths


# What each component lays down alone: the module for Python, the dialogs' library for C++
# programs, and for building them the headers, the link name and the package config.
COMPONENTS = {
    "Python": {str(PLATLIB / EXTENSION), str(PLATLIB / "TollvaneWidgets-stubs" / "__init__.pyi"),
               "share/doc/TollvaneWidgets/LICENSE"},
    "Runtime": {f"lib/libTollvaneWidgetsDialogs.so.{VERSION}", f"lib/libTollvaneWidgetsDialogs.so.{MAJOR}",
                "share/doc/TollvaneWidgets/LICENSE"},
}


@pytest.mark.parametrize("component", COMPONENTS, ids=COMPONENTS.keys())
def test_each_component_installs_its_own_files(component, tmp_path):
    subprocess.run([cache_value("CMAKE_COMMAND"), "--install", str(BUILD), "--prefix", str(tmp_path),
                    "--component", component], check=True, capture_output=True, timeout=60)
    installed = {str(path.relative_to(tmp_path)) for path in tmp_path.rglob("*") if path.is_file() or path.is_symlink()}
    assert installed == COMPONENTS[component]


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


LOCALES = {
    "an English session": ("en_US.UTF-8", ["Query Progress: shown", "Select Tollvane Libraries: shown",
                                           "Tollvane Data: shown"]),
    "a German session, translated from the library's own resource": (
        "de_DE.UTF-8", ["Abfragefortschritt: shown", "Tollvane-Bibliotheken auswählen: shown",
                        "Tollvane-Daten: shown"]),
}


@pytest.fixture(scope="module")
def consumer(prefix, tmp_path_factory):
    binary = tmp_path_factory.mktemp("consumer")
    cmake = cache_value("CMAKE_COMMAND")
    for command in (
        [cmake, "-S", str(CONSUMER), "-B", str(binary), "-G", "Ninja", f"-DCMAKE_PREFIX_PATH={prefix}",
         f"-DCMAKE_MAKE_PROGRAM={cache_value('CMAKE_MAKE_PROGRAM')}",
         f"-DCMAKE_CXX_COMPILER={cache_value('CMAKE_CXX_COMPILER')}"],
        [cmake, "--build", str(binary)],
    ):
        result = subprocess.run(command, capture_output=True, text=True, timeout=300)
        assert result.returncode == 0, result.stdout + result.stderr
    return binary / "consumer"


@pytest.mark.parametrize("locale, lines", LOCALES.values(), ids=LOCALES.keys())
def test_cpp_program_shows_each_dialog_of_the_installed_library(consumer, locale, lines, foreign_process_env):
    env = dict(foreign_process_env, LANG=locale, LC_ALL=locale)
    result = subprocess.run([str(consumer)], env=env, capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == lines
