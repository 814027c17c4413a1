"""A script of the kind a host user writes: choose libraries, run a (simulated) query with a
progress dialog that honours Cancel, choose and configure the assays to show, and print what
the dialogs gave back.

Run it with `make demo`, or directly: build/tollvane-host examples/demo.py
"""

import json
import time
from typing import Any

import TollvaneWidgets

# The display settings document: each assay's name and its settings.
Settings = dict[str, dict[str, Any]]

LIBRARIES = {
    "Kinase panels": ["KP-001 EGFR/HER2", "KP-002 CDK family", "KP-003 JAK/STAT", "KP-004 Aurora",
                      "KP-005 PI3K isoforms", "KP-006 MAPK cascade", "KP-007 Src family"],
    "Fragment screens": ["FS-17 SPR primary", "FS-18 NMR follow-up", "FS-21 X-ray soaks",
                         "FS-22 Thermal shift"],
    "GPCR": ["GP-101 Adenosine A2A", "GP-102 Dopamine D2", "GP-103 Serotonin 5-HT2A",
             "GP-104 Muscarinic M1", "GP-105 CB1", "GP-106 Opioid mu"],
    "Ion channels": ["IC-201 hERG", "IC-202 Nav1.7", "IC-203 Cav1.2", "IC-204 KCNQ2/3"],
    "ADME": ["AD-301 Microsomal stability", "AD-302 Hepatocyte clearance", "AD-303 Caco-2",
             "AD-304 Plasma protein binding", "AD-305 CYP inhibition", "AD-306 Solubility"],
    "Safety pharmacology": ["SP-401 Cytotoxicity HepG2", "SP-402 Ames", "SP-403 Micronucleus"],
}

# The assays that the simulated query finds in each group, with what a user had set before.
ASSAYS = {
    "Kinase panels": ["EGFR IC50", "HER2 IC50", "CDK2 IC50", "CDK4 Ki", "JAK1 IC50", "JAK2 IC50",
                      "Aurora A Kd", "PI3K alpha IC50", "p38 MAPK IC50", "Src IC50"],
    "Fragment screens": ["SPR KD", "Ligand efficiency", "NMR CSP", "Thermal shift dTm"],
    "GPCR": ["A2A Ki", "D2 Ki", "5-HT2A EC50", "M1 IC50", "CB1 Ki", "mu-opioid EC50"],
    "Ion channels": ["hERG patch clamp IC50", "Nav1.7 IC50", "Cav1.2 IC50", "KCNQ2/3 EC50"],
    "ADME": ["Human liver microsome CLint", "Rat hepatocyte CLint", "Caco-2 Papp A-B",
             "Caco-2 efflux ratio", "PPB human fu", "CYP3A4 IC50", "CYP2D6 IC50",
             "Kinetic solubility pH 7.4", "LogD pH 7.4"],
    "Safety pharmacology": ["HepG2 CC50", "Ames TA98", "Micronucleus MEC"],
}
PREVIOUS_SETTINGS: Settings = {
    "EGFR IC50": {"alias": "pIC50 EGFR", "default_uncertainty": 0.3, "factor": True},
    "hERG patch clamp IC50": {"alias": "hERG", "default_uncertainty": 0.5, "include_count": True,
                              "factor": True},
    "LogD pH 7.4": {"alias": "LogD", "default_uncertainty": 0.25, "include_values": True},
    "Kinetic solubility pH 7.4": {"selected": False, "alias": "Solubility (uM)"},
    "Ames TA98": {"selected": False},
    "Micronucleus MEC": {"selected": False},
    "Caco-2 efflux ratio": {"selected": False, "include_count": True},
    "Human liver microsome CLint": {"alias": "HLM CLint", "default_uncertainty": 1.5,
                                    "include_count": True, "include_values": True},
}


def choose_libraries() -> tuple[list[str] | None, str | None]:
    selection = TollvaneWidgets.TollvaneSelection()
    selection.setAvailableItems(LIBRARIES)
    if not selection.run():
        return None, None
    return selection.selectedItems(), selection.aggregationMode()


def run_query(libraries: list[str]) -> Settings:
    """Simulates a slow query, one batch per library; stops early when the user cancels."""
    group_of = {lib: group for group, libs in LIBRARIES.items() for lib in libs}
    progress = TollvaneWidgets.ProgressDialog()
    progress.setWindowTitle("Querying Tollvane")
    progress.show()
    found: Settings = {}
    for done, library in enumerate(libraries):
        progress.setMessage(f"Fetching {library} ({done + 1} of {len(libraries)})")
        for _ in range(10):  # the work of one batch, with the dialog kept responsive
            time.sleep(0.02)
            progress.tick()
            if progress.cancelled():
                progress.hide()
                print(f"query cancelled after {done} of {len(libraries)} libraries")
                return found
        for assay in ASSAYS[group_of[library]]:
            found[assay] = dict(PREVIOUS_SETTINGS.get(assay, {}))
    progress.hide()
    print(f"query finished: {len(libraries)} libraries, {len(found)} assays")
    return found


def choose_assays(assays: Settings) -> Settings | None:
    display = TollvaneWidgets.TollvaneDisplay()
    display.setDisplayData(json.dumps(assays))
    if not display.run():
        return None
    settings: Settings = json.loads(display.displayData())
    return settings


def main() -> None:
    libraries, level = choose_libraries()
    if libraries is None:
        print("library selection cancelled")
        return
    print(f"libraries ({level} aggregation): {', '.join(libraries)}")
    assays = run_query(libraries)
    if not assays:
        print("no assays found")
        return
    settings = choose_assays(assays)
    if settings is None:
        print("assay selection cancelled")
        return
    chosen = [name for name, s in settings.items() if s["selected"]]
    print(f"{len(chosen)} of {len(settings)} assays chosen")
    print(json.dumps(settings, indent=4, sort_keys=True))


if __name__ == "__main__":
    main()
