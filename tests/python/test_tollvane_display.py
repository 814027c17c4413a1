"""TollvaneDisplay from a script: what setDisplayData accepts and refuses, and the
document a script reads back without a user."""

import io
import json
import pathlib
import re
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
    # Qt's reader places these two at another offset from Qt 6.11 on (2 and 0): the offset is Qt's.
    "syntax error": ("not json", "does not parse: illegal value at offset {offset}"),
    "unterminated object": ('{"IC50": {"alias": "x"}', "does not parse: unterminated object at offset 23"),
    "number beyond a double": ('{"a": 1e400}', "does not parse: illegal number at offset 11"),
    "nesting deeper than the reader allows": ('{"a": ' * 2000 + "{}" + "}" * 2000,
                                              "does not parse: too deeply nested document at offset 6145"),
    "invalid UTF-8 bytes": (b'{"\xff": {}}', "does not parse: invalid UTF8 string at offset 2"),
    "zero byte after the object": (b'{"a": {}}\x00', "does not parse: garbage at the end of the document at offset 9"),
    "array": ("[1, 2]", "has no JSON object at its top level"),
    "number": ("3", "does not parse: illegal value at offset {offset}"),
}


@pytest.mark.parametrize("text, message", NOT_AN_OBJECT.values(), ids=NOT_AN_OBJECT.keys())
def test_text_that_is_not_a_json_object_empties_the_dialog_with_a_warning(text, message):
    dialog = TollvaneDisplay()
    dialog.setDisplayData('{"Earlier": {}}')
    with pytest.warns(RuntimeWarning) as record:
        assert dialog.setDisplayData(text) is None
    expected = re.escape(PREFIX + message + "; the dialog is empty").replace(re.escape("{offset}"), r"\d+")
    assert len(record) == 1 and re.fullmatch(expected, str(record[0].message)), [str(w.message) for w in record]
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


# Numbers the module only carries through (a key of the script's own) that Qt's reader and writer
# cannot hold exactly, and the spelling that displayData gives back for each. docs/api.md copies
# this table.
CARRIED_NUMBERS = {
    "integer beyond 64 bits": ("123456789012345678901234567890", "1.2345678901234568e+29"),
    "2**64, just beyond 64 bits": ("18446744073709551616", "18446744073709552000"),
    "2**64 - 1, the largest unsigned 64-bit integer": ("18446744073709551615", "18446744073709552000"),
    "2**63, just beyond a signed 64-bit integer": ("9223372036854775808", "9223372036854776000"),
    "-2**63 - 1, just below a signed 64-bit integer": ("-9223372036854775809", "-9223372036854775808"),
    "integer of 21 digits": ("100000000000000000000", "1e+20"),
    "2**63 - 1, the largest signed 64-bit integer": ("9223372036854775807", "9223372036854775807"),
    "2**53 + 1, beyond a double's mantissa within 64 bits": ("9007199254740993", "9007199254740993"),
    "negative zero": ("-0.0", "0"),
    "negative zero as an integer": ("-0", "0"),
    "a float that is a whole number": ("1.0", "1"),
    "trailing zero": ("1.50", "1.5"),
    "exponent spelling": ("123e-7", "1.23e-05"),
    "large double": ("1e308", "1e+308"),
    "largest double": ("1.7976931348623157e308", "1.7976931348623157e+308"),
    "smallest subnormal double, long spelling": ("4.9e-324", "5e-324"),
    "smallest normal double": ("2.2250738585072014e-308", "2.2250738585072014e-308"),
}


@pytest.mark.parametrize("written, read_back", CARRIED_NUMBERS.values(), ids=CARRIED_NUMBERS.keys())
def test_carried_numbers_come_back_as_qt_holds_them(written, read_back):
    dialog = TollvaneDisplay()
    dialog.setDisplayData('{"A": {"x": ' + written + "}}")
    expected = '{\n    "A": {\n        "selected": true,\n        "x": ' + read_back + "\n    }\n}\n"
    assert dialog.displayData() == expected


def test_the_api_page_lists_the_carried_numbers_as_measured():
    page = (pathlib.Path(__file__).resolve().parents[2] / "docs" / "api.md").read_text(encoding="utf-8")
    table = page[page.index("| Written | Comes back as | Case |"):].split("\n\n")[0].splitlines()[2:]
    rows = [tuple(cell.strip().strip("`") for cell in line.split("|")[1:3]) for line in table]
    assert rows == list(CARRIED_NUMBERS.values())


# Numbers beyond what a double holds make the whole document unreadable to Qt's reader, which
# stops at the end of the number.
@pytest.mark.parametrize("written", ["1e400", "1.8e308", "1e-400", "-1e400"],
                         ids=["1e400", "just beyond the largest double", "1e-400, below the smallest subnormal",
                              "-1e400"])
def test_numbers_beyond_a_double_empty_the_dialog_with_a_warning(written):
    text = '{"A": {"x": ' + written + "}}"
    dialog = TollvaneDisplay()
    with pytest.warns(RuntimeWarning) as record:
        dialog.setDisplayData(text)
    assert [str(warning.message) for warning in record] == [
        PREFIX + f"does not parse: illegal number at offset {text.index('}')}; the dialog is empty"]
    assert dialog.displayData() == EMPTY_DOCUMENT
