#pragma once

#include "dialogs/selection_tree.h"
#include "dialogs/selection_tree_accessible.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

// Layout of TollvaneSelection: a label, the one-column tree of groups and libraries, the
// Compound/Batch choice and the OK/Cancel box.
class Ui_TollvaneSelection
{
public:
    QVBoxLayout *verticalLayout;
    QLabel *label;
    QTreeWidget *treeWidget;
    QGroupBox *groupBox;
    QHBoxLayout *horizontalLayout;
    QRadioButton *rbCompound;
    QRadioButton *rbBatch;
    QSpacerItem *horizontalSpacer;
    QDialogButtonBox *buttonBox;

    void setupUi(QDialog *dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("TollvaneSelection"));
        dialog->resize(400, 300);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        label = new QLabel(dialog);
        label->setObjectName(QStringLiteral("label"));
        verticalLayout->addWidget(label);

        // A QTreeWidget whose view can take a group's checks as one repaint.
        treeWidget = new SelectionTree(dialog);
        // A screen reader hears each row's check box as the row shows it, partly checked too.
        SelectionTreeAccessible::install(treeWidget);
        // The header item fixes the column count at one; its text is never shown.
        QTreeWidgetItem *headerItem = new QTreeWidgetItem();
        headerItem->setText(0, QStringLiteral("1"));
        treeWidget->setHeaderItem(headerItem);
        treeWidget->setObjectName(QStringLiteral("treeWidget"));
        treeWidget->setSelectionMode(QAbstractItemView::NoSelection);
        treeWidget->header()->setVisible(false);
        verticalLayout->addWidget(treeWidget);

        groupBox = new QGroupBox(dialog);
        groupBox->setObjectName(QStringLiteral("groupBox"));
        horizontalLayout = new QHBoxLayout(groupBox);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        rbCompound = new QRadioButton(groupBox);
        rbCompound->setObjectName(QStringLiteral("rbCompound"));
        rbCompound->setChecked(true);
        horizontalLayout->addWidget(rbCompound);
        rbBatch = new QRadioButton(groupBox);
        rbBatch->setObjectName(QStringLiteral("rbBatch"));
        horizontalLayout->addWidget(rbBatch);
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout->addItem(horizontalSpacer);
        verticalLayout->addWidget(groupBox);

        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setOrientation(Qt::Horizontal);
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        verticalLayout->addWidget(buttonBox);

        // A screen reader names the tree after the label above it.
        label->setBuddy(treeWidget);

        retranslateUi(dialog);

        QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        QMetaObject::connectSlotsByName(dialog);
    }

    void retranslateUi(QDialog *dialog)
    {
        dialog->setWindowTitle(QCoreApplication::translate("TollvaneSelection", "Select Tollvane Libraries", nullptr));
        label->setText(QCoreApplication::translate("TollvaneSelection", "Libraries:", nullptr));
        groupBox->setTitle(QCoreApplication::translate("TollvaneSelection", "Aggregation:", nullptr));
        rbCompound->setText(QCoreApplication::translate("TollvaneSelection", "Compound", nullptr));
        rbBatch->setText(QCoreApplication::translate("TollvaneSelection", "Batch", nullptr));
        const QString libraries = QCoreApplication::translate("TollvaneSelection", "Libraries", nullptr);
        treeWidget->setAccessibleName(libraries);
        // The header is hidden, but Qt's accessible tree still lists its cell; it reads as the
        // column's name instead of the "1" that only fixes the column count.
        treeWidget->headerItem()->setData(0, Qt::AccessibleTextRole, libraries);
        groupBox->setAccessibleName(QCoreApplication::translate("TollvaneSelection", "Aggregation", nullptr));
    }
};
