#pragma once

// The user-visible texts of the three dialogs, one table for the tests that check them (the
// original texts, the German ones, and that the translation template holds exactly these).

#include "qt_test.h"

enum class Dialog { Progress, Display, Selection };

// The translation context of a dialog's texts: its class name.
inline const char *contextOf(Dialog dialog)
{
    switch (dialog) {
    case Dialog::Progress:
        return "ProgressDialog";
    case Dialog::Display:
        return "TollvaneDisplay";
    case Dialog::Selection:
        return "TollvaneSelection";
    }
    return "";
}

// One user-visible text: where it is shown (an object of the dialog, or the dialog itself when
// object is empty), the property that shows it and the text as written. (Its translations are in
// translations/TollvaneWidgets_de.ts, and only there.)
struct ShownText : NamedCase<ShownText>
{
    Dialog dialog;
    const char *object;
    const char *property;
    const char *original;
};

inline const ShownText ShownTexts[] = {
    {"progressWindowTitle", Dialog::Progress, "", "windowTitle", "Query Progress"},
    {"progressLabel", Dialog::Progress, "label", "text", "TextLabel"},

    {"displayWindowTitle", Dialog::Display, "", "windowTitle", "Tollvane Data"},
    {"displaySearchLabel", Dialog::Display, "label", "text", "Available assays"},
    {"displaySearchToolTip", Dialog::Display, "lineEditSearch", "toolTip", "Enter text to search assay list"},
    {"displaySearchPlaceholder", Dialog::Display, "lineEditSearch", "placeholderText",
     "Type here to search assay list"},
    {"displaySelectAllToolTip", Dialog::Display, "selectButton", "toolTip", "Select all available assays"},
    {"displaySelectAllText", Dialog::Display, "selectButton", "text", "Select all"},
    {"displayClearToolTip", Dialog::Display, "clearButton", "toolTip", "Clear all selections"},
    {"displayClearText", Dialog::Display, "clearButton", "text", "Clear"},
    {"displayDetailsTitle", Dialog::Display, "groupBox", "title", "Details:"},
    {"displayDisplayNameLabel", Dialog::Display, "label_2", "text", "Display name:"},
    {"displayUncertaintyLabel", Dialog::Display, "label_3", "text", "Default uncertainty:"},
    {"displayDisplayNameToolTip", Dialog::Display, "lineEditDisplayName", "toolTip",
     "Specify the column name for Pellmark to use for this assay"},
    {"displayAssayNameLabel", Dialog::Display, "label_4", "text", "Assay name:"},
    {"displayUncertaintyToolTip", Dialog::Display, "lineEditUncertainty", "toolTip",
     "Specify a value to use for uncertainty when there are insufficient data to calculate a standard deviation"},
    {"displayUncertaintyPlaceholder", Dialog::Display, "lineEditUncertainty", "placeholderText", "0.0"},
    {"displayAssayName", Dialog::Display, "assayNameLabel", "text", "TextLabel"},
    {"displayCountCheckBox", Dialog::Display, "cbDisplayCount", "text",
     "Display count (n) of all individual values in separate column"},
    {"displayValuesCheckBox", Dialog::Display, "cbDisplayValues", "text",
     "Display all individual values in separate column"},
    {"displayAggregationTitle", Dialog::Display, "groupBox_2", "title", "Aggregation:"},
    {"displayArithmeticToolTip", Dialog::Display, "rbArithmetic", "toolTip",
     "Calculate the arithmetic mean of all values when aggregating data"},
    {"displayArithmeticText", Dialog::Display, "rbArithmetic", "text", "Arithmetic mean"},
    {"displayGeometricToolTip", Dialog::Display, "rbgeometric", "toolTip",
     "Calculate the geometric mean of all values when aggregating data"},
    {"displayGeometricText", Dialog::Display, "rbgeometric", "text", "Geometric mean"},

    {"displaySearchName", Dialog::Display, "lineEditSearch", "accessibleName", "Search available assays"},
    // The list is named "Available assays", the search label's own text (checked above; in
    // test_accessibility as the list's name).
    {"displayDisplayNameName", Dialog::Display, "lineEditDisplayName", "accessibleName", "Display name"},
    {"displayUncertaintyName", Dialog::Display, "lineEditUncertainty", "accessibleName", "Default uncertainty"},
    {"displayAggregationName", Dialog::Display, "groupBox_2", "accessibleName", "Aggregation"},

    {"selectionWindowTitle", Dialog::Selection, "", "windowTitle", "Select Tollvane Libraries"},
    {"selectionLibrariesLabel", Dialog::Selection, "label", "text", "Libraries:"},
    {"selectionAggregationTitle", Dialog::Selection, "groupBox", "title", "Aggregation:"},
    {"selectionCompoundText", Dialog::Selection, "rbCompound", "text", "Compound"},
    {"selectionBatchText", Dialog::Selection, "rbBatch", "text", "Batch"},
    {"selectionTreeName", Dialog::Selection, "treeWidget", "accessibleName", "Libraries"},
    {"selectionAggregationName", Dialog::Selection, "groupBox", "accessibleName", "Aggregation"},
};
