"""Every parsing case of the public JSONTestSuite through setDisplayData and displayData.

y_ files must parse and n_ files must be refused, i_ files may go either way. The reader is
Qt's: where it decides differently from the suite, its verdict is recorded below as the
expectation, by file name. Whatever the input, the output is valid UTF-8 and valid JSON, an
object; a refused text gives the empty document, and every member of an accepted object comes
back with "selected" set.
"""

import json
import os
import warnings

import pytest

from shared_data import JSON_CASES, JSON_CORPUS
from TollvaneWidgets import TollvaneDisplay

CORPUS = JSON_CORPUS
FILES = sorted(CORPUS.glob("*.json")) if CORPUS.is_dir() else []
EMPTY_DOCUMENT = "{\n}\n"

# Files on which Qt's JSON reader departs from the suite's verdict: "accepts" an n_ file, or
# "refuses" a y_ file. Qt 6.4 agrees with the suite on every y_ and n_ file.
QT_VERDICTS: dict[str, str] = {}


def suite_members(path):
    """The member names the suite's verdict leads to expect, or None for no expectation."""
    kind = path.name[:2]
    verdict = QT_VERDICTS.get(path.name)
    if verdict == "refuses" or (kind == "n_" and verdict is None):
        return set()
    if kind == "i_" and verdict is None:
        return None
    document = json.loads(path.read_bytes().decode("utf-8", "surrogatepass"))
    return set(document) if isinstance(document, dict) else set()


@pytest.mark.skipif(not FILES, reason=f"no JSONTestSuite corpus at {CORPUS}")
@pytest.mark.parametrize("path", FILES, ids=[p.name for p in FILES])
def test_document_round_trip_stays_valid(path):
    dialog = TollvaneDisplay()
    with warnings.catch_warnings(record=True) as record:
        warnings.simplefilter("always")
        dialog.setDisplayData(path.read_bytes())
    text = dialog.displayData()  # a str: pybind11 has already checked that it is valid UTF-8
    document = json.loads(text)
    assert all(warning.category is RuntimeWarning for warning in record)
    assert not record or document == {}, "a warning is for a text that gave an empty dialog"
    assert isinstance(document, dict)
    assert all(isinstance(settings, dict) and isinstance(settings.get("selected"), bool)
               for settings in document.values())
    if not document:
        assert text == EMPTY_DOCUMENT
    expected = suite_members(path)
    if expected is not None:
        assert set(document) == {name.encode("utf-8", "replace").decode() for name in expected}
    # What came out is a document of its own: reading it back gives it unchanged.
    dialog.setDisplayData(text)
    assert dialog.displayData() == text


def test_corpus_is_complete():
    if not CORPUS.is_dir():
        # A developer's clone may lack the corpus; CI's must not, or the cases above would all
        # be skipped in silence.
        message = f"no JSONTestSuite corpus at {CORPUS}"
        if os.environ.get("CI", "").lower() in ("1", "true", "yes"):
            pytest.fail(f"{message}: CI runs every conformance case")
        pytest.skip(message)
    assert len(FILES) == JSON_CASES
