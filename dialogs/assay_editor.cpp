/*
 * Moves one assay's settings into the details editor's widgets and reads them back. show()
 * remembers the uncertainty text it put in, and settings() compares the field with it to tell an
 * untouched number from an edited one. The name label holds only elided text, so the whole name is
 * kept in its tooltip, its accessible name and, after followLabelWidth(), the object that elides
 * it again.
 */
#include "dialogs/assay_editor.h"

#include "dialogs/tollvane_display_ui.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

namespace {

void showElided(QLabel *label, const QString &name)
{
    label->setText(QFontMetrics(label->font()).elidedText(name, Qt::ElideRight, label->width()));
}

} // namespace

// Elides the name shown in a label again each time the label is resized.
class NameLabelWidth : public QObject
{
public:
    // The label is the parent and deletes this object with itself, so m_label stays valid for as
    // long as events arrive.
    explicit NameLabelWidth(QLabel *label)
        : QObject(label)
        , m_label(label)
    {
        label->installEventFilter(this);
    }

    QString name;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::Resize)
            showElided(m_label, name);
        // False passes the event on, so the label still handles its own resize.
        return false;
    }

private:
    QLabel *const m_label;
};

AssayEditor::AssayEditor(Ui_TollvaneDisplay *ui)
    : ui(ui)
{
}

// A name shown before this call is unknown to the new object, which elides an empty one on a
// resize until the next showName().
void AssayEditor::followLabelWidth()
{
    m_labelWidth = new NameLabelWidth(ui->assayNameLabel);
}

void AssayEditor::showName(const QString &assay)
{
    // Null until followLabelWidth() has run, and again once the label is gone.
    if (m_labelWidth)
        m_labelWidth->name = assay;
    showElided(ui->assayNameLabel, assay);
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
    // Any edit drops the claim to the document's own number, but typing the shown text back
    // restores it, as only the texts are compared.
    settings.documentUncertainty = m_shownDocumentUncertainty && uncertainty == m_shownUncertainty;
    settings.count = ui->cbDisplayCount->isChecked();
    settings.values = ui->cbDisplayValues->isChecked();
    settings.geometric = ui->rbgeometric->isChecked();
    return settings;
}
