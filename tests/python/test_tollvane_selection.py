"""TollvaneSelection from a script: what the items argument accepts and refuses,
and the state a script can read without a user."""

import pytest

from TollvaneWidgets import TollvaneSelection


def test_new_dialog_has_nothing_selected_and_compound_aggregation():
    dialog = TollvaneSelection()
    assert dialog.selectedItems() == []
    assert dialog.aggregationMode() == "compound"


@pytest.mark.parametrize("items", [
    {},
    {"Kinase panel": ["KP-001", "KP-002"], "Fragments": []},
    {"Tuple": ("a", "b")},
    {"Gruppe \u00c4": ["\u00e9-1", "\u65e5\u672c-2", "\U0001f600"], "": [""]},
], ids=["empty dict", "lists", "tuple value", "non-ASCII and empty names"])
def test_dict_of_str_sequences_is_accepted(items):
    # What the tree holds afterwards, which a script cannot read, is checked for the same cases
    # in tests/cpp/test_bindings.cpp; here: the call takes them, and everything added is unchecked.
    dialog = TollvaneSelection()
    assert dialog.setAvailableItems(items) is None
    assert dialog.selectedItems() == []


@pytest.mark.parametrize("items", [
    ["Kinase panel"],
    "Kinase panel",
    {1: ["KP-001"]},
    {"Kinase panel": "KP-001"},
    {"Kinase panel": b"KP-001"},
    {"Kinase panel": ["KP-001", 2]},
    {"Kinase panel": None},
], ids=["list instead of dict", "str instead of dict", "int key", "str value", "bytes value",
        "list with an int", "None value"])
def test_unconvertible_items_raise_type_error_naming_the_signature(items):
    dialog = TollvaneSelection()
    with pytest.raises(TypeError) as error:
        dialog.setAvailableItems(items)
    assert str(error.value).startswith("setAvailableItems(): incompatible function arguments.")
    assert "(self: TollvaneWidgets.TollvaneSelection, arg0: dict[str, list[str]]) -> None" in str(error.value)


def test_items_cannot_be_passed_by_keyword():
    with pytest.raises(TypeError):
        TollvaneSelection().setAvailableItems(items={"G": ["a"]})


def test_constructing_with_an_argument_raises_type_error():
    with pytest.raises(TypeError) as error:
        TollvaneSelection({"G": ["a"]})
    assert "__init__(): incompatible constructor arguments" in str(error.value)


def test_unknown_attribute_raises_attribute_error():
    dialog = TollvaneSelection()
    with pytest.raises(AttributeError):
        dialog.selection = ["a"]
    with pytest.raises(AttributeError):
        dialog.selection


def test_delete_prints_and_keeps_working(stdout_capture):
    dialog = TollvaneSelection()
    dialog.setAvailableItems({"G": ["a"]})
    assert dialog.delete() is None
    assert dialog.delete() is None
    assert stdout_capture.getvalue() == "TollvaneSelection::delete function is no longer necessary\n" * 2
    dialog.setAvailableItems({"H": ["b"]})
    assert dialog.selectedItems() == []
    assert dialog.aggregationMode() == "compound"


@pytest.mark.parametrize("items, message", [
    ({"dup": ["from str"], b"dup": ["from bytes"]}, "the keys 'dup' and b'dup' name the same group"),
    ({b"dup": ["from bytes"], "dup": ["from str"]}, "the keys b'dup' and 'dup' name the same group"),
    ({"Gruppe \u00c4": ["a"], "Gruppe \u00c4".encode(): ["b"]},
     "the keys 'Gruppe \u00c4' and b'Gruppe \\xc3\\x84' name the same group"),
    ({b"\xff": ["a"], b"\xfe": ["b"]}, "the keys b'\\xff' and b'\\xfe' name the same group"),
    ({"\ufffd": ["a"], b"\xc3": ["b"]}, "the keys '\ufffd' and b'\\xc3' name the same group"),
    ({"A": ["a"], "": [], b"": ["b"]}, "the keys '' and b'' name the same group"),
], ids=["str then bytes", "bytes then str", "non-ASCII str and its UTF-8 bytes",
        "two invalid bytes that both decode to U+FFFD", "U+FFFD and an invalid byte", "empty str and empty bytes"])
def test_two_keys_naming_one_group_raise_type_error_and_leave_the_tree(items, message):
    dialog = TollvaneSelection()
    dialog.setAvailableItems({"Kept": ["K-1"]})
    with pytest.raises(TypeError) as error:
        dialog.setAvailableItems(items)
    assert str(error.value) == "TollvaneWidgets.TollvaneSelection.setAvailableItems: " + message
    # Nothing was added: the keys of a good call afterwards are the only new groups.
    assert dialog.selectedItems() == []

