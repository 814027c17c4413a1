#pragma once

#include "dialogs/display_settings_document.h"

#include <QPointer>
#include <QString>

class NameLabelWidth;
class Ui_TollvaneDisplay;

// The details editor's widgets as one assay's settings: what updateDisplay puts into them and
// what saveDisplayData reads back out of them.
class AssayEditor
{
public:
    explicit AssayEditor(Ui_TollvaneDisplay *ui);

    // Fills the widgets from `settings` and names `assay` in the assay name label.
    void show(const QString &assay, const DisplaySettingsDocument::EditorSettings &settings);
    // The assay name label: `assay` elided to the label's width, whole as its tooltip.
    void showName(const QString &assay);
    // From now on the name is elided again whenever the label's width changes (the details' scroll
    // bar narrows it after the dialog's own resize). Called once the widgets exist.
    void followLabelWidth();
    // What the widgets hold, as a save stores it.
    DisplaySettingsDocument::EditorSettings settings() const;

private:
    Ui_TollvaneDisplay *ui;
    QPointer<NameLabelWidth> m_labelWidth;
    // The uncertainty text that show() put in, and whether it stands for the document's own
    // number, one that no float holds: left as shown, that number is what a save keeps.
    QString m_shownUncertainty;
    bool m_shownDocumentUncertainty = false;
};
