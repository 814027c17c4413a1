"""Fills the German translation file from the texts below: run by `make translations` after
lupdate has brought translations/TollvaneWidgets_de.ts up to date with the sources."""

import sys
import xml.etree.ElementTree as ElementTree

GERMAN = {
    ("ProgressDialog", "Query Progress"): "Abfragefortschritt",
    ("ProgressDialog", "TextLabel"): "Textfeld",
    ("TollvaneDisplay", "Tollvane Data"): "Tollvane-Daten",
    ("TollvaneDisplay", "Available assays"): "Verfügbare Assays",
    ("TollvaneDisplay", "Enter text to search assay list"): "Text eingeben, um die Assay-Liste zu durchsuchen",
    ("TollvaneDisplay", "Type here to search assay list"): "Hier tippen, um die Assay-Liste zu durchsuchen",
    ("TollvaneDisplay", "Select all available assays"): "Alle verfügbaren Assays auswählen",
    ("TollvaneDisplay", "Select all"): "Alle auswählen",
    ("TollvaneDisplay", "Clear all selections"): "Alle Auswahlen aufheben",
    ("TollvaneDisplay", "Clear"): "Aufheben",
    ("TollvaneDisplay", "Details:"): "Details:",
    ("TollvaneDisplay", "Display name:"): "Anzeigename:",
    ("TollvaneDisplay", "Default uncertainty:"): "Standardunsicherheit:",
    ("TollvaneDisplay", "Specify the column name for Pellmark to use for this assay"):
        "Spaltenname, den Pellmark für diesen Assay verwenden soll",
    ("TollvaneDisplay", "Assay name:"): "Assay-Name:",
    ("TollvaneDisplay", "Specify a value to use for uncertainty when there are insufficient data to calculate a "
                        "standard deviation"):
        "Wert für die Unsicherheit, wenn die Daten für eine Standardabweichung nicht ausreichen",
    ("TollvaneDisplay", "0.0"): "0.0",
    ("TollvaneDisplay", "TextLabel"): "Textfeld",
    ("TollvaneDisplay", "Display count (n) of all individual values in separate column"):
        "Anzahl (n) aller Einzelwerte in eigener Spalte anzeigen",
    ("TollvaneDisplay", "Display all individual values in separate column"):
        "Alle Einzelwerte in eigener Spalte anzeigen",
    ("TollvaneDisplay", "Aggregation:"): "Aggregation:",
    ("TollvaneDisplay", "Calculate the arithmetic mean of all values when aggregating data"):
        "Beim Aggregieren das arithmetische Mittel aller Werte berechnen",
    ("TollvaneDisplay", "Arithmetic mean"): "Arithmetisches Mittel",
    ("TollvaneDisplay", "Calculate the geometric mean of all values when aggregating data"):
        "Beim Aggregieren das geometrische Mittel aller Werte berechnen",
    ("TollvaneDisplay", "Geometric mean"): "Geometrisches Mittel",
    ("TollvaneSelection", "Select Tollvane Libraries"): "Tollvane-Bibliotheken auswählen",
    ("TollvaneSelection", "Libraries:"): "Bibliotheken:",
    ("TollvaneSelection", "Aggregation:"): "Aggregation:",
    ("TollvaneSelection", "Compound"): "Verbindung",
    ("TollvaneSelection", "Batch"): "Charge",
}


def main(path):
    tree = ElementTree.parse(path)
    missing = []
    for context in tree.getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source")
            translation = message.find("translation")
            german = GERMAN.get((name, source))
            if german is None:
                missing.append(f"{name}: {source}")
                continue
            translation.text = german
            translation.attrib.pop("type", None)
    tree.write(path, encoding="utf-8", xml_declaration=True)
    if missing:
        sys.exit("no German text for:\n  " + "\n  ".join(missing))


if __name__ == "__main__":
    main(sys.argv[1])
