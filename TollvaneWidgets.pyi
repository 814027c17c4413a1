from __future__ import annotations
from typing import Literal, TypeVar, overload
_Key = TypeVar("_Key", bound=str | bytes)
_Name = TypeVar("_Name", bound=str | bytes | bytearray)
class ProgressDialog:
    """A non-blocking window with a message, a growing row of dots and a Cancel button."""
    modal: bool
    def __init__(self) -> None:
        """A new dialog, hidden and not modal."""
    def cancelled(self) -> bool:
        """Whether the dialog was ever rejected (Cancel, Escape, closing it or reject())."""
    def delete(self) -> None:
        """Deprecated: prints that it is no longer necessary and changes nothing."""
    def hide(self) -> None:
        """Hides the dialog; cancelled() stays as it was."""
    def reject(self) -> None:
        """Hides the dialog and marks it cancelled."""
    def setMessage(self, arg0: str | bytes | bytearray, /) -> None:
        """Shows the message at once; the dots start again from it."""
    def setWindowTitle(self, arg0: str | bytes | bytearray, /) -> None:
        """Replaces the window title."""
    def show(self) -> None:
        """Shows the dialog and returns at once; call tick() next so that it is drawn."""
    def tick(self) -> None:
        """Adds a dot and runs one pass of pending Qt events, which notices a Cancel click."""
class TollvaneDisplay:
    """A modal dialog of checkable assays with the details of the selected one."""
    def __init__(self) -> None:
        """A new dialog with an empty list of assays."""
    def delete(self) -> None:
        """Deprecated: prints that it is no longer necessary and changes nothing."""
    def displayData(self) -> str:
        """The display settings document as JSON text, each assay's choices included."""
    def run(self) -> bool:
        """Shows the dialog modally until it is closed; True for OK."""
    def setDisplayData(self, arg0: str | bytes | bytearray, /) -> None:
        """Replaces the assays with those of a display settings document (JSON text)."""
class TollvaneSelection:
    """A modal dialog of checkable library groups and libraries, and the aggregation level."""
    def __init__(self) -> None:
        """A new dialog with an empty tree and compound aggregation."""
    def aggregationMode(self) -> Literal["compound", "batch"]:
        """The chosen aggregation level, "compound" or "batch"."""
    def delete(self) -> None:
        """Deprecated: prints that it is no longer necessary and changes nothing."""
    def run(self) -> bool:
        """Shows the dialog modally until it is closed; True for OK."""
    def selectedItems(self) -> list[str]:
        """The names of the checked libraries, in tree order."""
    @overload
    def setAvailableItems(self, arg0: dict[str | bytes, list[str | bytes | bytearray] | tuple[str | bytes | bytearray, ...]], /) -> None:
        """Adds one group per key with one unchecked library per name under it."""
    @overload
    def setAvailableItems(self, arg0: dict[_Key, list[_Name]] | dict[_Key, tuple[_Name, ...]], /) -> None:
        """Adds one group per key with one unchecked library per name under it."""
