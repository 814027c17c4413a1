"""Prints what a screen reader reads of a running program: the accessible tree of its application,
read over AT-SPI, as JSON.

    /usr/bin/python3 scripts/accessible_tree.py PID [--window TITLE] [--timeout SECONDS]
    /usr/bin/python3 scripts/accessible_tree.py --check

It needs PyGObject with AT-SPI's introspection data (Debian's python3 with python3-gi and
gir1.2-atspi-2.0; the project's virtual environment has neither), and finds the AT-SPI bus as a
screen reader does, through the D-Bus session bus of DBUS_SESSION_BUS_ADDRESS. The program must
have its accessibility on (a Qt program: QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, or a screen reader
running in its session).

It waits up to SECONDS (default 30) for the application of process PID to show a window, one
named TITLE with --window, and prints the application's tree. Each node is
{"role", "name", "states", "labelled_by", "label_for", "extents", "children"}: the role as AT-SPI names it
("button", "text"), the accessible name, the names of its states ("focusable", "checked",
"showing"), the nodes that it is labelled by and those that it is the label of, each as
{"role", "name"}, and "extents": its rectangle on the screen, [x, y, width, height] in the screen's
pixels.

--check only tells whether AT-SPI can be read here: it prints the AT-SPI bus's address. Exit
status: 0 done; 1 no such window within SECONDS (the applications seen are named on standard
error); 2 AT-SPI cannot be read from this Python or in this session.
"""

import argparse
import json
import sys
import time

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, Gio, GLib
except (ImportError, ValueError) as error:
    print(f"accessible_tree: no AT-SPI for this Python ({sys.executable}): {error}", file=sys.stderr)
    sys.exit(2)


# Later at-spi2 releases (Debian 13's, not Debian 12's) call the push button's role button:
# the tree is printed with the newer names, whichever release reads it.
NEWER_ROLE_NAMES = {"push button": "button"}


def role(accessible):
    """The role's name, as the newer at-spi2 releases give it."""
    name = accessible.get_role_name()
    return NEWER_ROLE_NAMES.get(name, name)


def extents(accessible):
    """The node's rectangle on the screen, or None for a node without one (the application)."""
    try:
        rect = accessible.get_extents(Atspi.CoordType.SCREEN)
    except GLib.Error:
        return None
    return [rect.x, rect.y, rect.width, rect.height]


def node(accessible):
    """One node of the tree and, below it, its children."""
    related = {Atspi.RelationType.LABELLED_BY: [], Atspi.RelationType.LABEL_FOR: []}
    for relation in accessible.get_relation_set() or []:
        targets = related.get(relation.get_relation_type())
        if targets is not None:
            for i in range(relation.get_n_targets()):
                target = relation.get_target(i)
                targets.append({"role": role(target), "name": target.get_name()})
    children = []
    for i in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(i)
        if child is not None:
            children.append(node(child))
    return {
        "role": role(accessible),
        "name": accessible.get_name(),
        "states": sorted(state.value_nick for state in accessible.get_state_set().get_states()),
        "labelled_by": related[Atspi.RelationType.LABELLED_BY],
        "label_for": related[Atspi.RelationType.LABEL_FOR],
        "extents": extents(accessible),
        "children": children,
    }


def application_of(pid):
    """The application of process `pid` on the AT-SPI bus, or None while it has none."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(i)
        if application is not None and application.get_process_id() == pid:
            return application
    return None


def shows_window(application, title):
    for i in range(application.get_child_count()):
        window = application.get_child_at_index(i)
        if window is None or not window.get_state_set().contains(Atspi.StateType.SHOWING):
            continue
        if title is None or window.get_name() == title:
            return True
    return False


def applications_seen():
    """The applications on the AT-SPI bus, for a message."""
    seen = []
    try:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            application = desktop.get_child_at_index(i)
            if application is not None:
                seen.append(f"{application.get_name()!r} (process {application.get_process_id()})")
    except GLib.Error as error:
        seen.append(f"(unreadable: {error.message})")
    return ", ".join(seen) or "none"


def atspi_bus():
    """The AT-SPI bus's address, or None (with the reason on standard error) where a screen reader
    could not read this session: the session bus hands out the AT-SPI bus, starting it as a
    desktop session does, and its registry of applications answers. (Without a bus, AT-SPI's
    library ends the process.)"""
    try:
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                    GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NONE, 10000, None).unpack()[0]
        Atspi.get_desktop(0).get_child_count()
    except GLib.Error as error:
        print(f"accessible_tree: no AT-SPI bus in this session: {error.message}", file=sys.stderr)
        return None
    return address


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("pid", type=int, nargs="?")
    parser.add_argument("--window", help="wait for a window of this name")
    parser.add_argument("--timeout", type=float, default=30)
    parser.add_argument("--check", action="store_true", help="only check that AT-SPI can be read")
    args = parser.parse_args()
    if args.pid is None and not args.check:
        parser.error("the process id is needed")
    address = atspi_bus()
    if address is None:
        return 2
    if args.check:
        print(address)
        return 0

    deadline = time.monotonic() + args.timeout
    last_error = None
    while True:
        try:
            application = application_of(args.pid)
            if application is not None and shows_window(application, args.window):
                print(json.dumps(node(application), ensure_ascii=False, indent=1))
                return 0
        except GLib.Error as error:
            # The application went on while it was read (a window closed, say): read again.
            last_error = error
        if time.monotonic() > deadline:
            break
        time.sleep(0.1)
    wanted = f"window named {args.window!r}" if args.window else "window"
    print(f"accessible_tree: process {args.pid} showed no {wanted} over AT-SPI within {args.timeout} s; "
          f"applications seen: {applications_seen()}" + (f"; last error: {last_error}" if last_error else ""),
          file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
