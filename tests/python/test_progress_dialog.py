"""ProgressDialog from a script: arguments and the state a script can read. (Its members' order
and signatures: test_module.py.)"""

import pytest

from TollvaneWidgets import ProgressDialog


def test_modal_property_signatures():
    # pybind11 names a property accessor's self "arg0", unlike a method's; the accessors carry the
    # property's name, which a TypeError of theirs names.
    assert ProgressDialog.modal.fget.__doc__ == "modal(arg0: TollvaneWidgets.ProgressDialog) -> bool\n"
    assert ProgressDialog.modal.fset.__doc__ == "modal(arg0: TollvaneWidgets.ProgressDialog, arg1: bool) -> None\n"


def test_new_dialog_is_not_cancelled_nor_modal():
    dialog = ProgressDialog()
    assert dialog.cancelled() is False
    assert dialog.modal is False


def test_modal_reads_back_what_was_assigned():
    dialog = ProgressDialog()
    dialog.modal = True
    assert dialog.modal is True
    dialog.modal = False
    assert dialog.modal is False


@pytest.mark.parametrize("call", ["reject", "show_then_reject"])
def test_reject_cancels_for_good(call):
    dialog = ProgressDialog()
    if call == "show_then_reject":
        dialog.show()
    dialog.reject()
    dialog.show()
    dialog.tick()
    assert dialog.cancelled() is True
    dialog.hide()


def test_text_arguments_take_any_str_and_utf8_bytes():
    dialog = ProgressDialog()
    for text in ["", "Abfrage läuft … 🧪", "x" * 100_000]:
        dialog.setMessage(text)
        dialog.setWindowTitle(text)
        dialog.tick()
    dialog.setMessage(b"bytes are UTF-8 text too")
    assert dialog.cancelled() is False


@pytest.mark.parametrize("value", [None, 1, 1.5, ["text"], object(), "\ud800"],
                         ids=["None", "int", "float", "list", "object", "lone surrogate"])
@pytest.mark.parametrize("method", ["setMessage", "setWindowTitle"])
def test_wrong_text_argument_raises_type_error(method, value):
    dialog = ProgressDialog()
    with pytest.raises(TypeError) as error:
        getattr(dialog, method)(value)
    assert f"{method}(): incompatible function arguments" in str(error.value)
    assert "(self: TollvaneWidgets.ProgressDialog, arg0: str) -> None" in str(error.value)


@pytest.mark.parametrize("call", [lambda d: d.tick(1), lambda d: d.setMessage(),
                                  lambda d: d.setMessage(message="x"), lambda d: d.cancelled(True)],
                         ids=["extra argument", "missing argument", "keyword argument", "argument to getter"])
def test_wrong_argument_count_raises_type_error(call):
    with pytest.raises(TypeError):
        call(ProgressDialog())


def test_modal_refuses_non_bool():
    dialog = ProgressDialog()
    with pytest.raises(TypeError):
        dialog.modal = "yes"
    assert dialog.modal is False
