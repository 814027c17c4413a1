#include "dialogs/assay_editor.h"

#include "dialogs/tollvane_display_ui.h"

#include <QFontMetrics>

AssayEditor::AssayEditor(Ui_TollvaneDisplay *ui)
    : ui(ui)
{
}

void AssayEditor::showName(const QString &assay)
{
    const QFontMetrics metrics(ui->assayNameLabel->font());
    ui->assayNameLabel->setText(metrics.elidedText(assay, Qt::ElideRight, ui->assayNameLabel->width()));
    ui->assayNameLabel->setToolTip(assay);
    // A screen reader would read the label's text, cut to its width.
    ui->assayNameLabel->setAccessibleName(assay);
}

void AssayEditor::show(const QString &assay, const DisplaySettingsDocument::EditorSettings &settings)
{
    showName(assay);
    ui->lineEditDisplayName->setText(settings.alias);
    m_shownUncertainty = DisplaySettingsDocument::uncertaintyText(settings.uncertainty);
    m_shownDocumentUncertainty = settings.documentUncertainty;
    ui->lineEditUncertainty->setText(m_shownUncertainty);
    ui->cbDisplayCount->setChecked(settings.count);
    ui->cbDisplayValues->setChecked(settings.values);
    // Only the chosen button is set; the pair's exclusivity clears the other.
    if (settings.geometric)
        ui->rbgeometric->setChecked(true);
    else
        ui->rbArithmetic->setChecked(true);
}

DisplaySettingsDocument::EditorSettings AssayEditor::settings() const
{
    DisplaySettingsDocument::EditorSettings settings;
    settings.alias = ui->lineEditDisplayName->text();
    const QString uncertainty = ui->lineEditUncertainty->text();
    settings.uncertainty = DisplaySettingsDocument::uncertaintyOfText(uncertainty);
    settings.documentUncertainty = m_shownDocumentUncertainty && uncertainty == m_shownUncertainty;
    settings.count = ui->cbDisplayCount->isChecked();
    settings.values = ui->cbDisplayValues->isChecked();
    settings.geometric = ui->rbgeometric->isChecked();
    return settings;
}
