#include "dialogs/progress_dialog.h"

#include "dialogs/progress_dialog_ui.h"

#include <QPushButton>

namespace {
constexpr qsizetype MaxLabelLength = 40;
}

ProgressDialog::ProgressDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_ProgressDialog)
    , m_cancelled(false)
{
    ui->setupUi(this);
    // Cancel is the only button shown; OK stays in the box, hidden.
    ui->buttonBox->button(QDialogButtonBox::Ok)->setVisible(false);
    // A dialog that is shown and ticked, never exec'd, gets no focus widget when its window is
    // activated, so Space and Return would reach nothing; Cancel takes the focus from the start.
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setFocus();
}

ProgressDialog::~ProgressDialog()
{
    delete ui;
}

void ProgressDialog::reject()
{
    QDialog::reject();
    m_cancelled = true;
}

bool ProgressDialog::cancelled() const
{
    return m_cancelled;
}

void ProgressDialog::setMessage(const QString &message)
{
    ui->label->setText(message);
    m_message = message;
}

void ProgressDialog::tick()
{
    // The dots grow from what the label shows, not from m_message, so that a message set
    // through the label (the initial "TextLabel") also grows.
    QString text = ui->label->text() + QLatin1Char('.');
    if (text.size() > MaxLabelLength)
        text = m_message;
    ui->label->setText(text);
    QCoreApplication::processEvents();
}
