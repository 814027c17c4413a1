<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ProgressDialog</name>
    <message>
        <location filename="../dialogs/progress_dialog_ui.h" line="+42"/>
        <source>Query Progress</source>
        <translation>Abfragefortschritt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>TextLabel</source>
        <translation>Textfeld</translation>
    </message>
</context>
<context>
    <name>TollvaneDisplay</name>
    <message>
        <location filename="../dialogs/tollvane_display_ui.h" line="+183"/>
        <source>Tollvane Data</source>
        <translation>Tollvane-Daten</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+38"/>
        <source>Available assays</source>
        <translation>Verfügbare Assays</translation>
    </message>
    <message>
        <location line="-36"/>
        <source>Enter text to search assay list</source>
        <translation>Text eingeben, um die Assay-Liste zu durchsuchen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Type here to search assay list</source>
        <translation>Hier tippen, um die Assay-Liste zu durchsuchen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Select all available assays</source>
        <translation>Alle verfügbaren Assays auswählen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Select all</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Clear all selections</source>
        <translation>Alle Auswahlen aufheben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Clear</source>
        <translation>Aufheben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Details:</source>
        <translation>Details:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Display name:</source>
        <translation>Anzeigename:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Default uncertainty:</source>
        <translation>Standardunsicherheit:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Specify the column name for Pellmark to use for this assay</source>
        <translation>Spaltenname, den Pellmark für diesen Assay verwenden soll</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Assay name:</source>
        <translation>Assay-Name:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Specify a value to use for uncertainty when there are insufficient data to calculate a standard deviation</source>
        <translation>Wert für die Unsicherheit, wenn die Daten für eine Standardabweichung nicht ausreichen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>0.0</source>
        <translation>0.0</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>TextLabel</source>
        <translation>Textfeld</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Display count (n) of all individual values in separate column</source>
        <translation>Anzahl (n) aller Einzelwerte in eigener Spalte anzeigen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Display all individual values in separate column</source>
        <translation>Alle Einzelwerte in eigener Spalte anzeigen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Aggregation:</source>
        <translation>Aggregation:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Calculate the arithmetic mean of all values when aggregating data</source>
        <translation>Beim Aggregieren das arithmetische Mittel aller Werte berechnen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Arithmetic mean</source>
        <translation>Arithmetisches Mittel</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Calculate the geometric mean of all values when aggregating data</source>
        <translation>Beim Aggregieren das geometrische Mittel aller Werte berechnen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Geometric mean</source>
        <translation>Geometrisches Mittel</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Search available assays</source>
        <translation>Verfügbare Assays durchsuchen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Display name</source>
        <translation>Anzeigename</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Default uncertainty</source>
        <translation>Standardunsicherheit</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Aggregation</source>
        <translation>Aggregation</translation>
    </message>
</context>
<context>
    <name>TollvaneSelection</name>
    <message>
        <location filename="../dialogs/tollvane_selection_ui.h" line="+92"/>
        <source>Select Tollvane Libraries</source>
        <translation>Tollvane-Bibliotheken auswählen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Libraries:</source>
        <translation>Bibliotheken:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Aggregation:</source>
        <translation>Aggregation:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Compound</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Batch</source>
        <translation>Charge</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Libraries</source>
        <translation>Bibliotheken</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Aggregation</source>
        <translation>Aggregation</translation>
    </message>
</context>
</TS>
