import pytest

import desktop


@pytest.fixture(scope="session")
def xdisplay():
    """A virtual X server shared by the tests that need real windows and real input."""
    process, display = desktop.start_xvfb()
    yield display
    process.terminate()
    process.wait(timeout=10)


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
