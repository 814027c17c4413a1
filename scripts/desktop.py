"""Runs scripts in the host on a virtual X server and drives them with real (XTEST) input.

For the tests that need a real window and real key presses; everything else runs in the
offscreen host that pytest itself runs in.
"""

import os
import pathlib
import select
import subprocess
import sys
import textwrap
import time

# Tests run inside the host, so by default the host to start is the one running them.
HOST = pathlib.Path(os.environ.get("TOLLVANE_HOST", sys.executable))


class HostRun:
    """A script running in its own host process on the virtual display."""

    def __init__(self, process, display):
        self.process = process
        self.display = display

    def send_line(self, line):
        """Writes one line to the script's standard input."""
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def read_line(self, timeout=20):
        """The script's next line of standard output, without its line end."""
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        if not ready:
            raise AssertionError(f"no output from the script within {timeout} s")
        return self.process.stdout.readline().rstrip("\n")

    def finish(self, timeout=30, window_grace=5):
        """Waits for the script to end; returns (exit status, stdout, stderr). Called once the
        script's last window should be closing: a host that still shows a window `window_grace`
        seconds on (the keys did not close the dialog) fails then, not after `timeout`."""
        start = time.monotonic()
        shown_since = start
        while self.process.poll() is None:
            now = time.monotonic()
            if not self.display.has_window_of(self.process.pid):
                shown_since = now
            elif now - shown_since > window_grace:
                self._fail(f"host still shows a window {window_grace} s after the script should have closed it")
            if now - start > timeout:
                self._fail(f"host did not finish within {timeout} s")
            time.sleep(0.1)
        out, err = self.process.communicate()
        return self.process.returncode, out, err

    def _fail(self, reason):
        self.process.kill()
        out, err = self.process.communicate()
        raise AssertionError(f"{reason}\nstdout:\n{out}\nstderr:\n{err}")


class VirtualDisplay:
    def __init__(self, name):
        self.name = name
        self.runs = []

    def end_runs(self):
        """Ends the hosts started on this display that are still running, and closes their pipes."""
        for run in self.runs:
            if run.process.poll() is None:
                run.process.kill()
            run.process.communicate()
        self.runs.clear()

    def env(self):
        env = dict(os.environ, DISPLAY=self.name, QT_QPA_PLATFORM="xcb")
        env.pop("WAYLAND_DISPLAY", None)
        if "ASAN_OPTIONS" in env:
            # Under the sanitizers: Qt's xcb platform leaks at start-up, and the suppression names
            # frames inside Qt that only the slow unwinder sees. Only hosts on a display start
            # that platform, so only they pay for it.
            env["ASAN_OPTIONS"] += ":fast_unwind_on_malloc=0"
        return env

    def run_tool(self, *args, timeout=20):
        return subprocess.run(args, env=self.env(), check=True, capture_output=True, text=True,
                              timeout=timeout).stdout

    def start(self, script, *args, env=None):
        """Starts the host on this display with `script` (dedented) as its code; `env` adds to
        or replaces variables of its environment."""
        return self.start_host("-c", textwrap.dedent(script), *args, env=env)

    def start_host(self, *args, env=None):
        """Starts the host on this display with a command line of its own."""
        process = subprocess.Popen([str(HOST), *args], env=dict(self.env(), **(env or {})), stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        run = HostRun(process, self)
        self.runs.append(run)
        return run

    def has_window(self, title):
        """Whether a visible window titled exactly `title` exists now."""
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                                env=self.env(), capture_output=True, text=True, timeout=20)
        return bool(result.stdout.split())

    def has_window_of(self, pid):
        """Whether the process `pid` shows a visible window now."""
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                                env=self.env(), capture_output=True, text=True, timeout=20)
        return bool(result.stdout.split())

    def wait_window(self, title, timeout=20):
        """The id of the visible window whose title is exactly `title`, once it is mapped."""
        out = self.run_tool("xdotool", "search", "--sync", "--onlyvisible", "--name", f"^{title}$",
                            timeout=timeout)
        window = out.split()[0]
        self.run_tool("xdotool", "windowfocus", "--sync", window)
        return window

    def geometry(self, window):
        """(x, y, width, height) of a window on the screen."""
        values = dict(line.split("=") for line in
                      self.run_tool("xdotool", "getwindowgeometry", "--shell", window).split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def key(self, *keys):
        """Presses keys (X keysym names such as Return, Escape, Tab, space) on the focused window."""
        self.run_tool("xdotool", "key", "--delay", "50", *keys)

    def type(self, text):
        self.run_tool("xdotool", "type", "--delay", "30", text)

    def play(self, steps):
        """Does each step in turn: "type:TEXT" types TEXT, anything else is a key pressed."""
        for step in steps:
            if step.startswith("type:"):
                self.type(step.removeprefix("type:"))
            else:
                self.key(step)

    def click(self, window, x, y):
        """A left click at (x, y) inside `window`."""
        self.run_tool("xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1")

    def screenshot(self, window, path):
        self.run_tool("import", "-window", window, str(path))


def start_xvfb(screen="1280x1024"):
    """Starts Xvfb with one screen of `screen` pixels on a free display number; returns
    (process, VirtualDisplay)."""
    read_end, write_end = os.pipe()
    process = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{screen}x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], 20)
        chunk = os.read(read_end, 16) if ready else b""
        if not chunk:
            process.kill()
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return process, VirtualDisplay(":" + number.decode().strip())


def start_window_manager(display):
    """Starts a window manager on `display` that draws a frame (a title bar and a border) around
    each window and tells it (_NET_FRAME_EXTENTS), as a desktop's does; returns its process once
    it manages the screen."""
    process = subprocess.Popen(["openbox", "--sm-disable"], env=display.env(), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 20
    while "_NET_SUPPORTING_WM_CHECK(WINDOW)" not in display.run_tool("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"):
        if process.poll() is not None or time.monotonic() > deadline:
            process.kill()
            raise RuntimeError("the window manager did not start")
        time.sleep(0.1)
    return process


def framed_geometry(display, window, timeout=20):
    """(x, y, width, height) on the screen of `window` with the frame its window manager drew
    around it, once the window manager has told the frame."""
    deadline = time.monotonic() + timeout
    while True:
        extents = display.run_tool("xprop", "-id", window, "_NET_FRAME_EXTENTS")
        if "=" in extents:
            break
        if time.monotonic() > deadline:
            raise AssertionError(f"window {window} got no frame within {timeout} s")
        time.sleep(0.1)
    left, right, top, bottom = (int(value) for value in extents.split("=")[1].split(","))
    info = display.run_tool("xwininfo", "-id", window)
    values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
    x, y = int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])
    width, height = int(values["Width"]), int(values["Height"])
    return x - left, y - top, width + left + right, height + top + bottom
