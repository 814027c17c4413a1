/*
 * Builds the widget tree of the display settings dialog, gives it its texts and connects the OK
 * and Cancel buttons. setupUi creates everything once and calls retranslateUi for the visible and
 * accessible texts, which can run again later on the same widgets. The pointers are the handles
 * through which the dialog's other code reaches its widgets, while Qt's parent and layout links
 * own the objects behind them. Nothing here loads or stores a setting or gives the list a model.
 */
#pragma once

#include "dialogs/assay_list_view.h"
#include "dialogs/details_scroll_area.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QVBoxLayout>

// Layout of TollvaneDisplay: a search row, the assay list with Select all and Clear beside it,
// the "Details:" group that edits the selected assay, and the OK and Cancel buttons.
class Ui_TollvaneDisplay
{
public:
    // These pointers hold no valid address until setupUi has run, and the class deletes none of
    // them. Widgets and layouts die with the dialog, and spacers with the layout that holds them,
    // so deleting this object alone leaves the window intact.
    QVBoxLayout *verticalLayout_3;
    QHBoxLayout *horizontalLayout_2;
    QLabel *label;
    QLineEdit *lineEditSearch;
    QHBoxLayout *horizontalLayout_3;
    // setupUi sets no model on the list, and a view has no selection model before it has a model.
    // searchTextChanged and endSweep use listView->selectionModel() directly, so a model must be
    // set before they run.
    AssayListView *listView;
    QVBoxLayout *verticalLayout_2;
    QPushButton *selectButton;
    QPushButton *clearButton;
    QSpacerItem *verticalSpacer;
    QGroupBox *groupBox;
    QHBoxLayout *horizontalLayout;
    QVBoxLayout *verticalLayout_4;
    QGridLayout *gridLayout;
    QLabel *label_2;
    QLabel *label_3;
    QLineEdit *lineEditDisplayName;
    QLabel *label_4;
    QLineEdit *lineEditUncertainty;
    QLabel *assayNameLabel;
    QCheckBox *cbDisplayCount;
    QCheckBox *cbDisplayValues;
    QGroupBox *groupBox_2;
    QVBoxLayout *verticalLayout;
    QRadioButton *rbArithmetic;
    QRadioButton *rbgeometric;
    QSpacerItem *verticalSpacer_2;
    QDialogButtonBox *buttonBox;

    // Call once per dialog: a second call would create a second set of widgets and point the
    // members at it. No tab order is set, so Tab follows the order in which the focusable widgets
    // are created; moving a creation up or down also moves that field in the Tab sequence.
    void setupUi(QDialog *dialog)
    {
        // A name the caller gave the dialog beforehand is kept.
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("TollvaneDisplay"));
        // Only the starting size: the layouts refit the contents whenever the window is resized.
        dialog->resize(793, 796);
        // Made with the dialog as parent, this becomes its top-level layout. The nested rows are
        // made without a parent and get theirs from addLayout.
        verticalLayout_3 = new QVBoxLayout(dialog);
        verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        label = new QLabel(dialog);
        label->setObjectName(QStringLiteral("label"));
        horizontalLayout_2->addWidget(label);
        lineEditSearch = new QLineEdit(dialog);
        lineEditSearch->setObjectName(QStringLiteral("lineEditSearch"));
        horizontalLayout_2->addWidget(lineEditSearch);
        verticalLayout_3->addLayout(horizontalLayout_2);

        horizontalLayout_3 = new QHBoxLayout();
        horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
        listView = new AssayListView(dialog);
        listView->setObjectName(QStringLiteral("listView"));
        // This turns off in-place editing of the names only. Ticking a check box needs no editor,
        // so the boxes still answer clicks.
        listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
        horizontalLayout_3->addWidget(listView);
        verticalLayout_2 = new QVBoxLayout();
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        selectButton = new QPushButton(dialog);
        selectButton->setObjectName(QStringLiteral("selectButton"));
        verticalLayout_2->addWidget(selectButton);
        clearButton = new QPushButton(dialog);
        clearButton->setObjectName(QStringLiteral("clearButton"));
        verticalLayout_2->addWidget(clearButton);
        // The expanding spacer takes the spare height of the column, which keeps Select all and
        // Clear together at the top beside the list.
        verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout_2->addItem(verticalSpacer);
        horizontalLayout_3->addLayout(verticalLayout_2);
        verticalLayout_3->addLayout(horizontalLayout_3);

        // The details scroll where the dialog is smaller than they are (docs/display-dialog.md); the
        // area takes no focus, so that Tab goes from Clear straight to the details' fields.
        QScrollArea *scrollAreaDetails = new DetailsScrollArea(dialog);
        // The area has no member in this class, so other code can find it only by this object name
        // or by walking up from groupBox.
        scrollAreaDetails->setObjectName(QStringLiteral("scrollAreaDetails"));
        scrollAreaDetails->setFrameShape(QFrame::NoFrame);
        scrollAreaDetails->setFocusPolicy(Qt::NoFocus);
        // The group box is stretched to the area's width and scrolls only once it can't shrink
        // further. Without this it would stay at its own size whatever the area's.
        scrollAreaDetails->setWidgetResizable(true);
        scrollAreaDetails->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The dialog is the parent only for now: setWidget below moves the group box into the
        // scroll area, which then owns it.
        groupBox = new QGroupBox(dialog);
        groupBox->setObjectName(QStringLiteral("groupBox"));
        horizontalLayout = new QHBoxLayout(groupBox);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        verticalLayout_4 = new QVBoxLayout();
        verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
        gridLayout = new QGridLayout();
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        label_2 = new QLabel(groupBox);
        label_2->setObjectName(QStringLiteral("label_2"));
        // The arguments are row, column, row span and column span. The labels stand in column 0
        // and their fields in column 2, with column 1 empty; the assay name has row 0, the display
        // name row 1 and the uncertainty row 2, whatever the order of the calls.
        gridLayout->addWidget(label_2, 1, 0, 1, 1);
        label_3 = new QLabel(groupBox);
        label_3->setObjectName(QStringLiteral("label_3"));
        gridLayout->addWidget(label_3, 2, 0, 1, 1);
        lineEditDisplayName = new QLineEdit(groupBox);
        lineEditDisplayName->setObjectName(QStringLiteral("lineEditDisplayName"));
        gridLayout->addWidget(lineEditDisplayName, 1, 2, 1, 1);
        label_4 = new QLabel(groupBox);
        label_4->setObjectName(QStringLiteral("label_4"));
        gridLayout->addWidget(label_4, 0, 0, 1, 1);
        lineEditUncertainty = new QLineEdit(groupBox);
        lineEditUncertainty->setObjectName(QStringLiteral("lineEditUncertainty"));
        gridLayout->addWidget(lineEditUncertainty, 2, 2, 1, 1);
        assayNameLabel = new QLabel(groupBox);
        assayNameLabel->setObjectName(QStringLiteral("assayNameLabel"));
        QSizePolicy sizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        sizePolicy.setHorizontalStretch(0);
        sizePolicy.setVerticalStretch(0);
        // setSizePolicy replaces the whole policy, so the label's own height-for-width flag is
        // copied into the new one first.
        sizePolicy.setHeightForWidth(assayNameLabel->sizePolicy().hasHeightForWidth());
        assayNameLabel->setSizePolicy(sizePolicy);
        // 16777215 is Qt's largest widget size, which means no limit on the width; only the height
        // is capped, at 20 pixels.
        assayNameLabel->setMaximumSize(QSize(16777215, 20));
        gridLayout->addWidget(assayNameLabel, 0, 2, 1, 1);
        verticalLayout_4->addLayout(gridLayout);
        cbDisplayCount = new QCheckBox(groupBox);
        cbDisplayCount->setObjectName(QStringLiteral("cbDisplayCount"));
        cbDisplayCount->setChecked(false);
        verticalLayout_4->addWidget(cbDisplayCount);
        cbDisplayValues = new QCheckBox(groupBox);
        cbDisplayValues->setObjectName(QStringLiteral("cbDisplayValues"));
        cbDisplayValues->setChecked(false);
        verticalLayout_4->addWidget(cbDisplayValues);
        horizontalLayout->addLayout(verticalLayout_4);
        groupBox_2 = new QGroupBox(groupBox);
        groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
        verticalLayout = new QVBoxLayout(groupBox_2);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        // Both radio buttons have groupBox_2 as parent, which makes them exclusive: checking one
        // unchecks the other. Moving one to another parent would let both be checked at once.
        rbArithmetic = new QRadioButton(groupBox_2);
        rbArithmetic->setObjectName(QStringLiteral("rbArithmetic"));
        // One of the pair starts checked, so a mean is chosen from the start. No slot of the
        // dialog is connected yet, so these initial states notify none.
        rbArithmetic->setChecked(true);
        verticalLayout->addWidget(rbArithmetic);
        rbgeometric = new QRadioButton(groupBox_2);
        rbgeometric->setObjectName(QStringLiteral("rbgeometric"));
        rbgeometric->setChecked(false);
        verticalLayout->addWidget(rbgeometric);
        verticalSpacer_2 = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Preferred);
        verticalLayout->addItem(verticalSpacer_2);
        horizontalLayout->addWidget(groupBox_2);
        // Done after the group box has its layout and children, as QScrollArea expects of a widget
        // it is given.
        scrollAreaDetails->setWidget(groupBox);
        verticalLayout_3->addWidget(scrollAreaDetails);

        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        // Qt supplies the texts of these standard buttons and orders them by platform, so
        // retranslateUi sets none for them.
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        verticalLayout_3->addWidget(buttonBox);

        // A screen reader names a field after the label beside it; a field without one is named
        // in retranslateUi (left unnamed, a field in a group box is named after the group's title).
        label->setBuddy(lineEditSearch);
        label_2->setBuddy(lineEditDisplayName);
        // label_4 gets no buddy, as the assay name beside it is a plain label that takes no input.
        label_3->setBuddy(lineEditUncertainty);

        // Needs every widget to exist, since it uses the members without checking them.
        retranslateUi(dialog);

        // accept() is virtual: the connection runs the dialog's own override.
        QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        // Connects slots of the dialog named on_<object name>_<signal>, looking through children
        // at every depth, the scrolled details included. It must come after all objects are named
        // and placed in the dialog; renaming an object would drop such a connection without a
        // compile error.
        QMetaObject::connectSlotsByName(dialog);
    }

    // Touches texts only, so it may run again after a change of language without losing typed
    // input or checked states. The assay name label is the exception: it returns to its
    // placeholder, and the caller has to show the current name again.
    void retranslateUi(QDialog *dialog)
    {
        // The context and the English text together are the key of a translation. Changing either
        // one leaves the English text on screen until the translation files follow.
        dialog->setWindowTitle(QCoreApplication::translate("TollvaneDisplay", "Tollvane Data", nullptr));
        label->setText(QCoreApplication::translate("TollvaneDisplay", "Available assays", nullptr));
        lineEditSearch->setToolTip(
            QCoreApplication::translate("TollvaneDisplay", "Enter text to search assay list", nullptr));
        lineEditSearch->setPlaceholderText(
            QCoreApplication::translate("TollvaneDisplay", "Type here to search assay list", nullptr));
        selectButton->setToolTip(
            QCoreApplication::translate("TollvaneDisplay", "Select all available assays", nullptr));
        selectButton->setText(QCoreApplication::translate("TollvaneDisplay", "Select all", nullptr));
        clearButton->setToolTip(QCoreApplication::translate("TollvaneDisplay", "Clear all selections", nullptr));
        clearButton->setText(QCoreApplication::translate("TollvaneDisplay", "Clear", nullptr));
        groupBox->setTitle(QCoreApplication::translate("TollvaneDisplay", "Details:", nullptr));
        label_2->setText(QCoreApplication::translate("TollvaneDisplay", "Display name:", nullptr));
        label_3->setText(QCoreApplication::translate("TollvaneDisplay", "Default uncertainty:", nullptr));
        lineEditDisplayName->setToolTip(QCoreApplication::translate(
            "TollvaneDisplay", "Specify the column name for Pellmark to use for this assay", nullptr));
        label_4->setText(QCoreApplication::translate("TollvaneDisplay", "Assay name:", nullptr));
        lineEditUncertainty->setToolTip(QCoreApplication::translate(
            "TollvaneDisplay",
            "Specify a value to use for uncertainty when there are insufficient data to calculate a standard deviation",
            nullptr));
        // A hint shown while the field is empty, not a value: text() still returns an empty string
        // then.
        lineEditUncertainty->setPlaceholderText(QCoreApplication::translate("TollvaneDisplay", "0.0", nullptr));
        assayNameLabel->setText(QCoreApplication::translate("TollvaneDisplay", "TextLabel", nullptr));
        cbDisplayCount->setText(QCoreApplication::translate(
            "TollvaneDisplay", "Display count (n) of all individual values in separate column", nullptr));
        cbDisplayValues->setText(QCoreApplication::translate(
            "TollvaneDisplay", "Display all individual values in separate column", nullptr));
        groupBox_2->setTitle(QCoreApplication::translate("TollvaneDisplay", "Aggregation:", nullptr));
        rbArithmetic->setToolTip(QCoreApplication::translate(
            "TollvaneDisplay", "Calculate the arithmetic mean of all values when aggregating data", nullptr));
        rbArithmetic->setText(QCoreApplication::translate("TollvaneDisplay", "Arithmetic mean", nullptr));
        rbgeometric->setToolTip(QCoreApplication::translate(
            "TollvaneDisplay", "Calculate the geometric mean of all values when aggregating data", nullptr));
        rbgeometric->setText(QCoreApplication::translate("TollvaneDisplay", "Geometric mean", nullptr));
        // Each name holds the words of the label beside the input, so that a screen reader says what
        // the screen shows: the search field and the list below it both go by "Available assays".
        lineEditSearch->setAccessibleName(
            QCoreApplication::translate("TollvaneDisplay", "Search available assays", nullptr));
        // The label "Available assays" has the search field as its buddy, so the list gets no name
        // from it and needs its own here.
        listView->setAccessibleName(QCoreApplication::translate("TollvaneDisplay", "Available assays", nullptr));
        lineEditDisplayName->setAccessibleName(QCoreApplication::translate("TollvaneDisplay", "Display name", nullptr));
        lineEditUncertainty->setAccessibleName(
            QCoreApplication::translate("TollvaneDisplay", "Default uncertainty", nullptr));
        groupBox_2->setAccessibleName(QCoreApplication::translate("TollvaneDisplay", "Aggregation", nullptr));
    }
};
