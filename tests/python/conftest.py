import os

import pytest

import desktop
from sanitizer import loaded_sanitizer_runtimes
from shared_data import JSON_CASES, JSON_CORPUS


@pytest.fixture(scope="session")
def _xserver():
    process, display = desktop.start_xvfb()
    yield display
    process.terminate()
    process.wait(timeout=10)


@pytest.fixture
def xdisplay(_xserver):
    """A virtual X server shared by the tests that need real windows and real input. Hosts that
    a test started and left running are ended when it finishes."""
    yield _xserver
    _xserver.end_runs()


class _CapturedStdout:
    def __init__(self, capsys):
        self._capsys = capsys
        self._text = ""

    def getvalue(self):
        """Everything written to sys.stdout so far in this test."""
        self._text += self._capsys.readouterr().out
        return self._text


@pytest.fixture
def stdout_capture(capsys):
    """What the test writes to sys.stdout, which pytest has replaced by an object of its own
    (not the process's standard output), as a script in the host may do."""
    return _CapturedStdout(capsys)


@pytest.fixture
def foreign_process_env():
    """Environment for another program that loads the library (a plain Python): in a sanitizer
    build the library needs the sanitizer runtime loaded first, and that program's own leaks at
    exit are not ours to report."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    runtimes = loaded_sanitizer_runtimes()
    if runtimes:
        env["LD_PRELOAD"] = " ".join(runtimes)
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    return env


def pytest_terminal_summary(terminalreporter):
    """A run without the shared test data says so beside its counts, not only among the skips."""
    if not JSON_CORPUS.is_dir():
        terminalreporter.write_sep("=", f"{JSON_CASES} JSON conformance cases not run: no JSONTestSuite corpus at "
                                        f"{JSON_CORPUS} (README: The two commands)", yellow=True)
