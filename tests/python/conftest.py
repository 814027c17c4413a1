import io
import sys

import pytest

import desktop


@pytest.fixture(scope="session")
def xdisplay():
    """A virtual X server shared by the tests that need real windows and real input."""
    process, display = desktop.start_xvfb()
    yield display
    process.terminate()
    process.wait(timeout=10)


@pytest.fixture
def stdout_capture(monkeypatch):
    """Replaces sys.stdout with a StringIO, as a script may do, and returns it."""
    replacement = io.StringIO()
    monkeypatch.setattr(sys, "stdout", replacement)
    return replacement
