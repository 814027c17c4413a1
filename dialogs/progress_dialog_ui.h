/*
 * Builds a dialog's widgets and wires its buttons; setupUi has to run before the pointers are read
 * or retranslateUi is called, since nothing else sets them.
 */
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

// Layout of ProgressDialog: a label above a button box whose OK button the dialog hides.
class Ui_ProgressDialog
{
public:
    // The dialog is the parent of all three and deletes them; deleting this object frees none.
    QVBoxLayout *verticalLayout;
    QLabel *label;
    QDialogButtonBox *buttonBox;

    void setupUi(QDialog *dialog)
    {
        // A name set by the caller beforehand is kept.
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("ProgressDialog"));
        dialog->resize(400, 65);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        label = new QLabel(dialog);
        label->setObjectName(QStringLiteral("label"));
        verticalLayout->addWidget(label);
        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setOrientation(Qt::Horizontal);
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        verticalLayout->addWidget(buttonBox);

        retranslateUi(dialog);

        QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        // reject is virtual, so Cancel runs ProgressDialog's override, which sets m_cancelled.
        QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        QMetaObject::connectSlotsByName(dialog);
    }

    void retranslateUi(QDialog *dialog)
    {
        dialog->setWindowTitle(QCoreApplication::translate("ProgressDialog", "Query Progress", nullptr));
        // This bypasses showLabelText, so calling it again later replaces the shown message while
        // m_labelText keeps the old one.
        label->setText(QCoreApplication::translate("ProgressDialog", "TextLabel", nullptr));
    }
};
