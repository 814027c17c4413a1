"""Three dialogs for scripts in the host application: a progress dialog with Cancel, an assay
display dialog and a library selection dialog. The full reference is docs/api.md in the
project's source.

For every class: arguments are positional only; a call whose arguments do not convert raises
TypeError ("incompatible function arguments") and leaves the dialog as it was; wherever a str is
taken, bytes and bytearray are taken too and read as UTF-8. Constructing a dialog raises
RuntimeError without a QApplication, or off the GUI thread. Every method raises RuntimeError when
called from another thread than the GUI thread, when the dialog no longer exists (deleted with its
QApplication, or by other code such as sip.delete) and when a part of the dialog that it needs was
deleted; and TypeError on an instance made without __init__.
"""

from __future__ import annotations

from typing import Literal, TypeVar, overload

_Key = TypeVar("_Key", bound=str | bytes)
_Name = TypeVar("_Name", bound=str | bytes | bytearray)

class ProgressDialog:
    """A non-blocking window with a message, a growing row of dots and a Cancel button.

    Titled "Query Progress", 400 x 65 pixels; the label reads "TextLabel" until the first
    setMessage().
    """

    modal: bool
    """Whether the shown dialog blocks the host's other windows (show() still returns at once).

    Set while the dialog is shown, it reads back at once and takes effect when the dialog is next
    shown. A value that is no truth value raises TypeError.
    """

    def __init__(self) -> None:
        """A new dialog, hidden and not modal.

        Raises RuntimeError without a QApplication or off the GUI thread.
        """

    def cancelled(self) -> bool:
        """Whether the dialog was ever rejected (Cancel, Escape, closing it or reject()).

        True from the first rejection on; never cleared, also not by a later show().
        """

    def delete(self) -> None:
        """Deprecated: prints that it is no longer necessary and changes nothing.

        Writes "ProgressDialog::delete function is no longer necessary" to sys.stdout; writes
        nothing and raises nothing when there is no sys.stdout to write to.
        """

    def hide(self) -> None:
        """Hides the dialog; cancelled() stays as it was."""

    def reject(self) -> None:
        """Hides the dialog and marks it cancelled."""

    def setMessage(self, arg0: str | bytes | bytearray, /) -> None:
        """Shows the message at once; the dots start again from it.

        A message wider than the screen leaves room for is shown cut at its end with an ellipsis,
        whole in the label's tooltip. Raises TypeError for a message that is no text (or a str
        that cannot be encoded as UTF-8).
        """

    def setWindowTitle(self, arg0: str | bytes | bytearray, /) -> None:
        """Replaces the window title.

        Raises TypeError for a title that is no text.
        """

    def show(self) -> None:
        """Shows the dialog and returns at once; call tick() next so that it is drawn.

        The window stays blank until Qt has run its events once.
        """

    def tick(self) -> None:
        """Adds a dot and runs one pass of pending Qt events, which notices a Cancel click.

        Once the label would pass 40 characters it shows the bare message again. Works on a
        hidden dialog too.
        """

class TollvaneDisplay:
    """A modal dialog of checkable assays with the details of the selected one.

    Titled "Tollvane Data": a searchable list of assays, Select all and Clear (which reach the
    assays the search hides too), and the details of the selected assay: display name, default
    uncertainty, the count and values columns, arithmetic or geometric mean. The assays come and go
    as a display settings document, a JSON object mapping each assay's name to its settings.
    """

    def __init__(self) -> None:
        """A new dialog with an empty list of assays.

        Raises RuntimeError without a QApplication or off the GUI thread.
        """

    def delete(self) -> None:
        """Deprecated: prints that it is no longer necessary and changes nothing.

        Writes "TollvaneDisplay::delete function is no longer necessary" to sys.stdout; writes
        nothing and raises nothing when there is no sys.stdout to write to.
        """

    def displayData(self) -> str:
        """The display settings document as JSON text, each assay's choices included.

        Every assay of the input, "selected" set from its check box; one whose details were stored
        has its five settings and "selected" alone, the others keep their settings as given.
        Indented by four spaces, members sorted by name.
        """

    def run(self) -> bool:
        """Shows the dialog modally until it is closed; True for OK.

        OK first stores the details of the selected assay; Cancel, Escape (outside a search
        holding text, which Escape clears) or closing the window give False and keep everything
        stored earlier, but not the selected assay's unsaved edits. Ctrl-C rejects the dialog and
        raises KeyboardInterrupt. The dialog is hidden when it returns.
        """

    def setDisplayData(self, arg0: str | bytes | bytearray, /) -> None:
        """Replaces the assays with those of a display settings document (JSON text).

        Selects the first assay. A text that is not a JSON object gives an empty list and issues a
        RuntimeWarning naming Qt's parse error and its offset (an exception where warnings are
        errors, raised once the dialog is empty); a NaN or Infinity anywhere makes the whole text
        unreadable, so write documents with json.dumps(..., allow_nan=False). Raises TypeError
        for an argument that is no text.
        """

class TollvaneSelection:
    """A modal dialog of checkable library groups and libraries, and the aggregation level.

    Titled "Select Tollvane Libraries". Checking a group checks all its libraries; checking some of
    them shows the group partly checked; OK is enabled only while a library is checked.
    """

    def __init__(self) -> None:
        """A new dialog with an empty tree and compound aggregation.

        OK is disabled. Raises RuntimeError without a QApplication or off the GUI thread.
        """

    def aggregationMode(self) -> Literal["compound", "batch"]:
        """The chosen aggregation level, "compound" or "batch"."""

    def delete(self) -> None:
        """Deprecated: prints that it is no longer necessary and changes nothing.

        Writes "TollvaneSelection::delete function is no longer necessary" to sys.stdout; writes
        nothing and raises nothing when there is no sys.stdout to write to.
        """

    def run(self) -> bool:
        """Shows the dialog modally until it is closed; True for OK.

        False for Cancel, Escape, closing the window or the host ending the modal loop. Ctrl-C
        rejects the dialog and raises KeyboardInterrupt. The dialog is hidden when it returns and
        keeps its state for the next run().
        """

    def selectedItems(self) -> list[str]:
        """The names of the checked libraries, in tree order.

        A name checked under two groups is listed twice; group names never are.
        """

    @overload
    def setAvailableItems(
        self, arg0: dict[str | bytes, list[str | bytes | bytearray] | tuple[str | bytes | bytearray, ...]], /
    ) -> None:
        """Adds one group per key with one unchecked library per name under it.

        Groups are sorted by key as Qt compares strings (upper case before lower case); libraries
        keep the order of their sequence. The tree is not cleared: a second call appends. Raises
        TypeError for anything but a dict of text keys whose values are sequences of text (a str
        or bytes value is refused), and for two keys that decode to the same group name ("dup"
        and b"dup"), leaving the tree as it was.
        """

    @overload
    def setAvailableItems(self, arg0: dict[_Key, list[_Name]] | dict[_Key, tuple[_Name, ...]], /) -> None:
        """Adds one group per key with one unchecked library per name under it.

        The same call for a dict whose types were fixed before it (dict's types are invariant).
        """
