"""A small script: asks which libraries to query and at which level, and turns the answers into
the request it would send, the chosen libraries under their groups.
examples/test_query_request.py tests it with pytest-qt (see docs/testing-your-scripts.md).

Run it with build/tollvane-host examples/query_request.py
"""

import json

import TollvaneWidgets

LIBRARIES = {"Kinase panels": ["KP-001", "KP-002"], "Fragments": ["F-17"]}


def query_request(available):
    """The request for the libraries the user chooses out of `available` (group -> libraries),
    or None when they cancel."""
    selection = TollvaneWidgets.TollvaneSelection()
    selection.setAvailableItems(available)
    if not selection.run():
        return None
    chosen = set(selection.selectedItems())
    groups = {group: [name for name in names if name in chosen] for group, names in available.items()}
    return {"groups": {group: names for group, names in groups.items() if names},
            "aggregate_by": selection.aggregationMode()}


if __name__ == "__main__":
    print(json.dumps(query_request(LIBRARIES)))
