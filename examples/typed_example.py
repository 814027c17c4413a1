"""The three dialogs with type annotations throughout, as an editor with the stubs checks them:
after `pip install .` of a clone (which installs the stub package TollvaneWidgets-stubs),
`mypy --strict typed_example.py` anywhere; in the clone, `MYPYPATH=. mypy --strict
examples/typed_example.py` against the committed TollvaneWidgets.pyi.

Run it with build/tollvane-host examples/typed_example.py
"""

import json

import TollvaneWidgets

libraries: dict[str, list[str]] = {"GPCR": ["GP-101 Adenosine A2A", "GP-102 Dopamine D2"]}

selection = TollvaneWidgets.TollvaneSelection()
selection.setAvailableItems(libraries)
if selection.run():
    chosen: list[str] = selection.selectedItems()
    level: str = selection.aggregationMode()

    progress = TollvaneWidgets.ProgressDialog()
    progress.setWindowTitle("Querying Tollvane")
    progress.setMessage(f"Fetching {len(chosen)} libraries at {level} level")
    progress.show()
    progress.tick()
    cancelled: bool = progress.cancelled()
    progress.hide()

    if not cancelled:
        display = TollvaneWidgets.TollvaneDisplay()
        display.setDisplayData(json.dumps({"A2A Ki": {"alias": "pKi A2A"}, "D2 Ki": {}}))
        accepted: bool = display.run()
        document: str = display.displayData()
        print(accepted, document)
