"""TollvaneDisplay from a script: what setDisplayData accepts and refuses, and the
document a script reads back without a user."""

import io
import json
import sys
import warnings

import pytest

from TollvaneWidgets import TollvaneDisplay

EMPTY_DOCUMENT = "{\n}\n"

WORKED_EXAMPLE = {
    "LogD": {"selected": False, "source": "lab 2"},
    "IC50": {"alias": "pIC50", "default_uncertainty": 0.3, "include_values": True, "factor": True, "note": "x"},
}


def test_new_dialog_writes_the_empty_document():
    assert TollvaneDisplay().displayData() == EMPTY_DOCUMENT


def test_document_comes_back_in_key_order_with_selected_added():
    dialog = TollvaneDisplay()
    assert dialog.setDisplayData(json.dumps(WORKED_EXAMPLE)) is None
    text = dialog.displayData()
    assert text == json.dumps({
        "IC50": {"alias": "pIC50", "default_uncertainty": 0.3, "factor": True, "include_values": True,
                 "note": "x", "selected": True},
        "LogD": {"selected": False, "source": "lab 2"},
    }, indent=4, separators=(",", ": ")) + "\n"


DOCUMENT = {"Ärger \u65e5\u672c \U0001f9ea": {"alias": "\u00e9", "selected": False}, "B": {}}


@pytest.mark.parametrize("convert", [lambda t: t, lambda t: t.encode(), lambda t: bytearray(t.encode())],
                         ids=["str", "bytes", "bytearray"])
def test_str_bytes_and_bytearray_give_the_same_document(convert):
    dialog = TollvaneDisplay()
    dialog.setDisplayData(convert(json.dumps(DOCUMENT, ensure_ascii=False)))
    assert json.loads(dialog.displayData()) == {
        "Ärger \u65e5\u672c \U0001f9ea": {"alias": "\u00e9", "selected": False},
        "B": {"selected": True},
    }


def test_escaped_lone_surrogate_in_a_name_comes_back_as_an_escape():
    dialog = TollvaneDisplay()
    dialog.setDisplayData(json.dumps({"a\ud800": {}}))
    text = dialog.displayData()
    assert '"a\\ud800": {' in text
    assert json.loads(text) == {"a\ud800": {"selected": True}}


PREFIX = "TollvaneWidgets.TollvaneDisplay.setDisplayData: the display settings document "

NOT_AN_OBJECT = {
    "empty": ("", "does not parse: illegal value at offset 0"),
    "syntax error": ("not json", "does not parse: illegal value at offset 1"),
    "unterminated object": ('{"IC50": {"alias": "x"}', "does not parse: unterminated object at offset 23"),
    "number beyond a double": ('{"a": 1e400}', "does not parse: illegal number at offset 11"),
    "nesting deeper than the reader allows": ('{"a": ' * 2000 + "{}" + "}" * 2000,
                                              "does not parse: too deeply nested document at offset 6145"),
    "invalid UTF-8 bytes": (b'{"\xff": {}}', "does not parse: invalid UTF8 string at offset 2"),
    "zero byte after the object": (b'{"a": {}}\x00', "does not parse: garbage at the end of the document at offset 9"),
    "array": ("[1, 2]", "has no JSON object at its top level"),
    "number": ("3", "does not parse: illegal value at offset 1"),
}


@pytest.mark.parametrize("text, message", NOT_AN_OBJECT.values(), ids=NOT_AN_OBJECT.keys())
def test_text_that_is_not_a_json_object_empties_the_dialog_with_a_warning(text, message):
    dialog = TollvaneDisplay()
    dialog.setDisplayData('{"Earlier": {}}')
    with pytest.warns(RuntimeWarning) as record:
        assert dialog.setDisplayData(text) is None
    assert [str(warning.message) for warning in record] == [PREFIX + message + "; the dialog is empty"]
    assert record[0].filename == __file__, "the warning points at the script's call"
    assert dialog.displayData() == EMPTY_DOCUMENT


@pytest.mark.parametrize("text, message", [NOT_AN_OBJECT["invalid UTF-8 bytes"], NOT_AN_OBJECT["array"]],
                         ids=["invalid UTF-8 bytes", "array"])
def test_warnings_as_errors_make_the_warning_an_exception_after_the_dialog_was_emptied(text, message):
    dialog = TollvaneDisplay()
    dialog.setDisplayData('{"Earlier": {}}')
    with warnings.catch_warnings():
        warnings.simplefilter("error", RuntimeWarning)
        with pytest.raises(RuntimeWarning) as error:
            dialog.setDisplayData(text)
    assert str(error.value) == PREFIX + message + "; the dialog is empty"
    assert dialog.displayData() == EMPTY_DOCUMENT


@pytest.mark.parametrize("text, assays", [
    ('{"IC50": {}}', {"IC50": {"selected": True}}),
    ("{}", {}),
    (' \n {"a": {"b": [1, {"c": null}]}} \n', {"a": {"b": [1, {"c": None}], "selected": True}}),
],
                         ids=["one assay", "empty object", "nested values and spaces around"])
def test_a_document_that_is_an_object_warns_nothing_after_one_that_did(text, assays):
    dialog = TollvaneDisplay()
    with pytest.warns(RuntimeWarning):
        dialog.setDisplayData("[]")
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        dialog.setDisplayData(text)
    assert json.loads(dialog.displayData()) == assays


@pytest.mark.parametrize("value", [None, 1, 1.5, ["{}"], {"A": {}}, object(), "\ud800"],
                         ids=["None", "int", "float", "list", "dict", "object", "lone surrogate"])
def test_wrong_document_argument_raises_type_error_and_leaves_the_dialog(value):
    dialog = TollvaneDisplay()
    dialog.setDisplayData('{"Kept": {}}')
    with pytest.raises(TypeError) as error:
        dialog.setDisplayData(value)
    assert "setDisplayData(): incompatible function arguments" in str(error.value)
    assert "(self: TollvaneWidgets.TollvaneDisplay, arg0: str) -> None" in str(error.value)
    assert json.loads(dialog.displayData()) == {"Kept": {"selected": True}}


@pytest.mark.parametrize("call", [lambda d: d.run(1), lambda d: d.displayData(None), lambda d: d.setDisplayData(),
                                  lambda d: d.setDisplayData(display_data="{}"), lambda d: d.delete(1)],
                         ids=["argument to run", "argument to displayData", "missing document",
                              "keyword argument", "argument to delete"])
def test_wrong_argument_count_raises_type_error(call):
    with pytest.raises(TypeError):
        call(TollvaneDisplay())


@pytest.mark.parametrize("method", ["run", "setDisplayData", "displayData", "delete"])
def test_methods_refuse_another_self(method):
    args = ("{}",) if method == "setDisplayData" else ()
    with pytest.raises(TypeError):
        getattr(TollvaneDisplay, method)(object(), *args)


def test_delete_prints_each_time_and_the_dialog_keeps_working(stdout_capture):
    dialog = TollvaneDisplay()
    dialog.setDisplayData('{"A": {"alias": "x"}}')
    assert dialog.delete() is None
    assert dialog.delete() is None
    assert stdout_capture.getvalue() == "TollvaneDisplay::delete function is no longer necessary\n" * 2
    assert json.loads(dialog.displayData()) == {"A": {"alias": "x", "selected": True}}
    dialog.setDisplayData('{"B": {}}')
    assert json.loads(dialog.displayData()) == {"B": {"selected": True}}


def test_delete_writes_to_the_replaced_sys_stdout(monkeypatch):
    dialog = TollvaneDisplay()
    replaced = io.StringIO()
    monkeypatch.setattr(sys, "stdout", replaced)
    dialog.delete()
    assert replaced.getvalue() == "TollvaneDisplay::delete function is no longer necessary\n"


def test_unknown_attribute_raises_attribute_error():
    dialog = TollvaneDisplay()
    with pytest.raises(AttributeError):
        dialog.document = "{}"
    with pytest.raises(AttributeError):
        dialog.document


def test_large_document_round_trips():
    document = {f"Assay {i:05}": {"alias": f"col {i}", "selected": i % 3 == 0, "extra": [i]} for i in range(10_000)}
    dialog = TollvaneDisplay()
    dialog.setDisplayData(json.dumps(document))
    assert json.loads(dialog.displayData()) == document

