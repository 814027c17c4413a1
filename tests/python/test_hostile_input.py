"""Wrong, huge and hostile input from a script: refused by the binding layer or taken as the
dialogs' rules say, never a crash, and a refused call leaves the dialog as it was."""

import json
import warnings

import pytest

from TollvaneWidgets import ProgressDialog, TollvaneDisplay, TollvaneSelection

MEGABYTE_TEXT = "é" * (512 * 1024)  # 1 MiB of UTF-8
DOCUMENT = {"IC50": {"alias": "pIC50", "note": "x"}, "LogD": {"selected": False}}

NOT_TEXT = {
    "None": None,
    "int": 7,
    "float": 0.3,
    "list of str": ["a"],
    "nested list": [["a"]],
    "dict": {"a": "b"},
    "object": object(),
    "lone surrogate": "\ud800",
    "lone surrogate inside text": "assay \udfff name",
}

NOT_ITEMS = {
    "None": None,
    "str": "Kinases",
    "list": [["Kinases", ["KP-001"]]],
    "str value": {"Kinases": "KP-001"},
    "bytes value": {"Kinases": b"KP-001"},
    "None value": {"Kinases": None},
    "int key": {1: ["KP-001"]},
    "None key": {None: ["KP-001"]},
    "tuple key": {("a",): ["KP-001"]},
    "int in list": {"Kinases": ["KP-001", 2]},
    "nested list": {"Kinases": [["KP-001"]]},
    "dict value": {"Kinases": {"KP-001": "x"}},
    "lone surrogate key": {"\ud800": ["KP-001"]},
    "lone surrogate library": {"Kinases": ["KP-\udc00"]},
    "one bad group among good ones": {"A": ["a"], "B": ["b"], "C": [3]},
}


@pytest.mark.parametrize("value", NOT_TEXT.values(), ids=NOT_TEXT.keys())
@pytest.mark.parametrize("method", ["setMessage", "setWindowTitle"])
def test_progress_dialog_refuses_what_is_not_text(method, value):
    dialog = ProgressDialog()
    dialog.setMessage("kept")
    with pytest.raises(TypeError, match=f"{method}\\(\\): incompatible function arguments"):
        getattr(dialog, method)(value)
    assert dialog.cancelled() is False


NOT_A_TRUTH_VALUE = {"str": "yes", "bytes": b"1", "empty list": [], "list": [True], "dict": {"modal": True}}


@pytest.mark.parametrize("value", NOT_A_TRUTH_VALUE.values(), ids=NOT_A_TRUTH_VALUE.keys())
def test_modal_refuses_what_is_not_a_truth_value_naming_the_property(value):
    dialog = ProgressDialog()
    dialog.modal = True
    with pytest.raises(TypeError) as error:
        dialog.modal = value
    assert str(error.value) == ("modal must be set to True or False (or a value with a truth value), not "
                                f"{type(value).__name__}")
    assert dialog.modal is True


@pytest.mark.parametrize("value", NOT_TEXT.values(), ids=NOT_TEXT.keys())
def test_display_refuses_what_is_not_a_document_text_and_keeps_its_document(value):
    dialog = TollvaneDisplay()
    dialog.setDisplayData(json.dumps(DOCUMENT))
    before = dialog.displayData()
    with pytest.raises(TypeError, match=r"setDisplayData\(\): incompatible function arguments"):
        dialog.setDisplayData(value)
    assert dialog.displayData() == before


@pytest.mark.parametrize("items", NOT_ITEMS.values(), ids=NOT_ITEMS.keys())
def test_selection_refuses_what_is_not_an_items_map_and_stays_as_it_was(items):
    dialog = TollvaneSelection()
    dialog.setAvailableItems({"Kinases": ["KP-001"]})
    with pytest.raises(TypeError, match=r"setAvailableItems\(\): incompatible function arguments"):
        dialog.setAvailableItems(items)
    assert dialog.selectedItems() == []
    assert dialog.aggregationMode() == "compound"


# The progress dialog's label and title and the selection's tree, which a script cannot read
# back, are checked with megabyte texts in tests/cpp/test_bindings.cpp.
def test_megabyte_texts_round_trip_through_the_display():
    display = TollvaneDisplay()
    display.setDisplayData(json.dumps({MEGABYTE_TEXT: {"alias": MEGABYTE_TEXT}}))
    assert json.loads(display.displayData()) == {MEGABYTE_TEXT: {"alias": MEGABYTE_TEXT, "selected": True}}


def test_a_hundred_thousand_groups_are_taken_without_error():
    # Python sees no more of the tree than the checked libraries: none, after a fill.
    selection = TollvaneSelection()
    selection.setAvailableItems({f"Group {i}": [f"Library {i}"] for i in range(100_000)})
    assert selection.selectedItems() == []


def test_fifty_megabyte_document_round_trips():
    document = {f"Assay {i:06d}": {"alias": f"Column {i}", "default_uncertainty": 0.25, "note": "x" * 170}
                for i in range(200_000)}
    text = json.dumps(document)
    assert len(text) > 50_000_000
    dialog = TollvaneDisplay()
    dialog.setDisplayData(text)
    result = json.loads(dialog.displayData())
    assert len(result) == len(document)
    first = "Assay 000000"  # current, but never saved: accepting would save it
    assert result[first] == {**document[first], "selected": True}
    assert result["Assay 199999"] == {**document["Assay 199999"], "selected": True}


HOSTILE_DOCUMENTS = {
    # Qt's reader stops at 1024 levels and refuses the text instead of exhausting the stack.
    "10,000 nested objects": ('{"a": ' * 10_000 + "{}" + "}" * 10_000, {}),
    "10,000 nested arrays": ("[" * 10_000 + "]" * 10_000, {}),
    "object inside 10,000 arrays": ('{"a": ' + "[" * 10_000 + "]" * 10_000 + "}", {}),
    "duplicate member names: the last one wins": (
        '{"a": {"alias": "first"}, "a": {"alias": "second", "x": 1}}',
        {"a": {"alias": "second", "x": 1, "selected": True}}),
    "lone surrogate escapes in names and values": (
        '{"\\ud800x": {}, "\\udc00": {"alias": "\\ud83d"}}',
        {"\ud800x": {"selected": True}, "\udc00": {"alias": "\ud83d", "selected": True}}),
    "invalid UTF-8 in a name": (b'{"\xff\xfe": {}}', {}),
    "zero byte inside the text": (b'{"a": {}}\x00{"b": {}}', {}),
}


@pytest.mark.parametrize("text, expected", HOSTILE_DOCUMENTS.values(), ids=HOSTILE_DOCUMENTS.keys())
def test_hostile_documents_give_what_qt_reads_and_valid_output(text, expected):
    dialog = TollvaneDisplay()
    with warnings.catch_warnings(record=True) as record:
        warnings.simplefilter("always")
        dialog.setDisplayData(text)
    # Each empty result here is a text that Qt refuses, and the script is told so.
    assert [warning.category for warning in record] == ([RuntimeWarning] if expected == {} else [])
    output = dialog.displayData()
    output.encode("utf-8")  # every name came back as text that UTF-8 can carry
    assert json.loads(output) == expected
