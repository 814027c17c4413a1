// Ui_TollvaneDisplay: the widget tree of the display dialog, its texts and its focus order.

#include "tollvane_display_testing.h"

#include "dialogs/tollvane_display_ui.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace display_testing;

namespace {

// A layout item is a widget, a nested layout or a spacer. A spacer is no QObject and so has no
// name, and a fixed text stands for it. The item must not be null; the callers stay below the
// layout's count().
QString nameOf(QLayoutItem *item)
{
    if (item->widget())
        return item->widget()->objectName();
    if (item->layout())
        return item->layout()->objectName();
    return QStringLiteral("<spacer>");
}

// Lists the direct entries of one layout in their order. A nested layout gives only its own name,
// so each level of the tree is checked by a call of its own.
QStringList entriesOf(const QWidget &dialog, const char *layout)
{
    QStringList names;
    auto *box = dialog.findChild<QLayout *>(QString::fromLatin1(layout));
    EXPECT_NE(box, nullptr) << layout;
    // A layout that is not found has already been reported above; the guard then leaves the list
    // empty, so that the test goes on to its other comparisons instead of reading through a null
    // pointer.
    for (int i = 0; box && i < box->count(); ++i)
        names.append(nameOf(box->itemAt(i)));
    return names;
}

} // namespace

// Works on a bare QDialog, so that only what setupUi() does is seen and nothing that
// TollvaneDisplay adds. The table serves twice: for the order of the members in memory and for
// finding each object by its name.
TEST_F(DisplayTest, setupUiCreatesTheTwentyEightObjectsInOrder)
{
    QDialog dialog;
    Ui_TollvaneDisplay ui;
    ui.setupUi(&dialog);
    // The two spacers have no name here because findChild() looks only among QObjects, which a
    // QSpacerItem is not. Their place among the members is still checked.
    const std::vector<std::pair<const void *, const char *>> objects = {
        {ui.verticalLayout_3, "verticalLayout_3"},
        {ui.horizontalLayout_2, "horizontalLayout_2"},
        {ui.label, "label"},
        {ui.lineEditSearch, "lineEditSearch"},
        {ui.horizontalLayout_3, "horizontalLayout_3"},
        {ui.listView, "listView"},
        {ui.verticalLayout_2, "verticalLayout_2"},
        {ui.selectButton, "selectButton"},
        {ui.clearButton, "clearButton"},
        {ui.verticalSpacer, nullptr},
        {ui.groupBox, "groupBox"},
        {ui.horizontalLayout, "horizontalLayout"},
        {ui.verticalLayout_4, "verticalLayout_4"},
        {ui.gridLayout, "gridLayout"},
        {ui.label_2, "label_2"},
        {ui.label_3, "label_3"},
        {ui.lineEditDisplayName, "lineEditDisplayName"},
        {ui.label_4, "label_4"},
        {ui.lineEditUncertainty, "lineEditUncertainty"},
        {ui.assayNameLabel, "assayNameLabel"},
        {ui.cbDisplayCount, "cbDisplayCount"},
        {ui.cbDisplayValues, "cbDisplayValues"},
        {ui.groupBox_2, "groupBox_2"},
        {ui.verticalLayout, "verticalLayout"},
        {ui.rbArithmetic, "rbArithmetic"},
        {ui.rbgeometric, "rbgeometric"},
        {ui.verticalSpacer_2, nullptr},
        {ui.buttonBox, "buttonBox"},
    };
    // The members are declared in this order, one pointer each.
    static_assert(sizeof(Ui_TollvaneDisplay) == 28 * sizeof(void *));
    // Reads the layout object as an array of pointers. The size check above leaves no room for
    // padding or a further member, so index i is the member declared at place i: members[9], for
    // example, must be verticalSpacer. A new or moved member needs the table, the size and the
    // loop changed together.
    const auto *members = reinterpret_cast<void *const *>(&ui);
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(members[i], objects[i].first) << "member " << i;
    for (const auto &[object, name] : objects) {
        if (name) {
            // The addresses can be compared as plain pointers because QObject is the first base of
            // both QWidget and QLayout, so the conversion to it does not shift the pointer.
            EXPECT_EQ(static_cast<const void *>(dialog.findChild<QObject *>(QString::fromLatin1(name))), object)
                << name;
        }
    }

    // A nested layout has the outer layout as its parent, while a widget belongs to the widget
    // whose layout holds it, however deeply the layouts are nested. That is why label is a child
    // of the dialog and not of horizontalLayout_2.
    EXPECT_EQ(ui.horizontalLayout_2->parent(), ui.verticalLayout_3);
    EXPECT_EQ(ui.label->parentWidget(), &dialog);
    EXPECT_EQ(ui.label_2->parentWidget(), ui.groupBox);
    EXPECT_EQ(ui.groupBox_2->parentWidget(), ui.groupBox);
    EXPECT_EQ(ui.rbgeometric->parentWidget(), ui.groupBox_2);
    EXPECT_EQ(dialog.layout(), ui.verticalLayout_3);
    EXPECT_EQ(ui.groupBox->layout(), ui.horizontalLayout);
    // The details lie in a scroll area of the dialog, which is no member of the layout object.
    auto *area = dialog.findChild<QScrollArea *>(QStringLiteral("scrollAreaDetails"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->parentWidget(), &dialog);
    EXPECT_EQ(area->widget(), ui.groupBox);
    EXPECT_EQ(ui.groupBox_2->layout(), ui.verticalLayout);
}

// Goes down the tree level by level with entriesOf(), then reads the grid by position, since the
// order of a grid's entries alone does not tell where they lie.
TEST_F(DisplayTest, boxesHoldTheirEntriesInOrderAndTheGridLeavesColumnOneEmpty)
{
    TollvaneDisplay dialog;
    EXPECT_EQ(entriesOf(dialog, "verticalLayout_3"),
              (QStringList{QStringLiteral("horizontalLayout_2"), QStringLiteral("horizontalLayout_3"),
                           QStringLiteral("scrollAreaDetails"), QStringLiteral("buttonBox")}));
    EXPECT_EQ(entriesOf(dialog, "horizontalLayout_2"),
              (QStringList{QStringLiteral("label"), QStringLiteral("lineEditSearch")}));
    EXPECT_EQ(entriesOf(dialog, "horizontalLayout_3"),
              (QStringList{QStringLiteral("listView"), QStringLiteral("verticalLayout_2")}));
    EXPECT_EQ(entriesOf(dialog, "verticalLayout_2"),
              (QStringList{QStringLiteral("selectButton"), QStringLiteral("clearButton"), QStringLiteral("<spacer>")}));
    EXPECT_EQ(entriesOf(dialog, "horizontalLayout"),
              (QStringList{QStringLiteral("verticalLayout_4"), QStringLiteral("groupBox_2")}));
    EXPECT_EQ(entriesOf(dialog, "verticalLayout_4"),
              (QStringList{QStringLiteral("gridLayout"), QStringLiteral("cbDisplayCount"),
                           QStringLiteral("cbDisplayValues")}));
    EXPECT_EQ(entriesOf(dialog, "verticalLayout"),
              (QStringList{QStringLiteral("rbArithmetic"), QStringLiteral("rbgeometric"), QStringLiteral("<spacer>")}));

    auto *grid = child<QGridLayout>(dialog, "gridLayout");
    QStringList cells;
    for (int i = 0; i < grid->count(); ++i) {
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        // Each entry reads name@row,column/rowSpan x columnSpan without the spaces.
        // "lineEditDisplayName@1,2/1x1" is thus one cell in row 1, column 2. The list keeps the
        // order in which the entries were added, so label_4 of row 0 comes after label_2 of row 1.
        // Only columns 0 and 2 occur.
        cells.append(QStringLiteral("%1@%2,%3/%4x%5")
                         .arg(nameOf(grid->itemAt(i)))
                         .arg(row)
                         .arg(column)
                         .arg(rowSpan)
                         .arg(columnSpan));
    }
    EXPECT_EQ(cells,
              (QStringList{QStringLiteral("label_2@1,0/1x1"), QStringLiteral("label_3@2,0/1x1"),
                           QStringLiteral("lineEditDisplayName@1,2/1x1"), QStringLiteral("label_4@0,0/1x1"),
                           QStringLiteral("lineEditUncertainty@2,2/1x1"), QStringLiteral("assayNameLabel@0,2/1x1")}));
}

// Reads the dialog before it is ever shown or filled, so these are the settings it is constructed
// with; the size in particular is not yet touched by a window system.
TEST_F(DisplayTest, widgetSettingsAreThoseOfTheForm)
{
    TollvaneDisplay dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TollvaneDisplay"));
    EXPECT_EQ(dialog.size(), QSize(793, 796));
    EXPECT_EQ(listView(dialog)->editTriggers(), QAbstractItemView::NoEditTriggers);
    QLabel *label = assayNameLabel(dialog);
    EXPECT_EQ(label->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(label->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(label->sizePolicy().horizontalStretch(), 0);
    EXPECT_EQ(label->sizePolicy().verticalStretch(), 0);
    // The width is Qt's default maximum, which leaves it unlimited; only the height is capped.
    EXPECT_EQ(label->maximumSize(), QSize(16777215, 20));
    // Index 2 is the place after the two buttons of each box. spacerItem() gives null for an item
    // of another kind, so both pointers are asserted before they are used.
    auto *spacers = child<QLayout>(dialog, "verticalLayout_2")->itemAt(2)->spacerItem();
    auto *spacer2 = child<QLayout>(dialog, "verticalLayout")->itemAt(2)->spacerItem();
    ASSERT_TRUE(spacers && spacer2);
    EXPECT_EQ(spacers->sizeHint(), QSize(20, 40));
    EXPECT_EQ(spacers->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(spacers->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(spacer2->sizeHint(), QSize(20, 40));
    EXPECT_EQ(spacer2->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    auto *buttons = child<QDialogButtonBox>(dialog, "buttonBox");
    EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons->orientation(), Qt::Horizontal);
    EXPECT_FALSE(child<QCheckBox>(dialog, "cbDisplayCount")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(dialog, "cbDisplayValues")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(dialog, "rbArithmetic")->isChecked());
    // Comes after the check of the initial choice, because the click changes it.
    child<QRadioButton>(dialog, "rbgeometric")->click();
    EXPECT_FALSE(child<QRadioButton>(dialog, "rbArithmetic")->isChecked()) << "the two buttons exclude each other";
    EXPECT_TRUE(displayName(dialog)->text().isEmpty());
    EXPECT_TRUE(uncertainty(dialog)->text().isEmpty());
}

// setupUi() must keep a name that its caller has set. A dialog without one gets "TollvaneDisplay",
// as the test of the settings shows.
TEST_F(DisplayTest, presetObjectNameIsKept)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("mine"));
    Ui_TollvaneDisplay ui;
    ui.setupUi(&dialog);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("mine"));
}

// The dialog's texts, as written and in German, are checked with those of the other dialogs over
// one table: shown_texts.h, in test_translations.cpp.

TEST_F(DisplayTest, tabMovesFocusInCreationOrder)
{
    TollvaneDisplay dialog;
    QStringList order;
    // The focus chain is a ring, so the walk ends when it is back at the dialog. It runs through
    // every widget, labels and viewports included; the condition keeps those that Tab reaches and
    // that have a name not reserved by Qt. OK and Cancel are made by the button box without names
    // and therefore do not appear in the expected list.
    for (QWidget *w = dialog.nextInFocusChain(); w != &dialog; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus && !w->objectName().isEmpty() &&
            !w->objectName().startsWith(QLatin1String("qt_")))
            order.append(w->objectName());
    EXPECT_EQ(order, (QStringList{QStringLiteral("lineEditSearch"), QStringLiteral("listView"),
                                  QStringLiteral("selectButton"), QStringLiteral("clearButton"),
                                  QStringLiteral("lineEditDisplayName"), QStringLiteral("lineEditUncertainty"),
                                  QStringLiteral("cbDisplayCount"), QStringLiteral("cbDisplayValues"),
                                  QStringLiteral("rbArithmetic"), QStringLiteral("rbgeometric")}));
}

// One dialog goes through three rounds, Cancel, OK and closing, and each has to show it again
// because the round before has hidden it. The edit is the same for Cancel and OK, so only the
// button decides between "stored" and "typed".
TEST_F(DisplayTest, okRunsTheAcceptOverrideAndCancelRejectsWithoutSaving)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(R"({"A": {"alias": "stored", "tag": 1}})");
    typeInto(displayName(dialog), QStringLiteral("typed"));
    dialog.show();
    // Typed again because a show reloads the editor from the stored settings. Without this line
    // Cancel would have no edit to discard and the check below would prove nothing.
    typeInto(displayName(dialog), QStringLiteral("typed"));
    button(dialog, QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("A"), QStringLiteral("alias")),
              QStringLiteral("\"stored\""));
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("A"), QStringLiteral("tag")), QStringLiteral("1"));

    dialog.show();
    typeInto(displayName(dialog), QStringLiteral("typed"));
    button(dialog, QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("A"), QStringLiteral("alias")),
              QStringLiteral("\"typed\""));

    // The window must be visible when it is closed: QDialog turns the closing of a visible dialog
    // into a reject.
    dialog.show();
    dialog.close();
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "closing the window rejects";
}

// A screen of 1024 x 600 pixels at scale factor 2 gives a dialog 512 x 300 pixels of its own, less
// its frame (QDialog reckons 10 x 40 pixels until it knows it): the details scroll, and the
// dialog's minimum size leaves the list, its buttons and OK and Cancel on such a screen.
TEST_F(DisplayTest, minimumSizeFitsASmallScreenAtScaleFactorTwo)
{
    TollvaneDisplay dialog;
    // The long name makes sure that the details cannot push the minimum width of the dialog up
    // with the length of an assay's name.
    dialog.setDisplayData(R"({"A very long assay name that the details show at full length": {}})");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Comes to 502 x 260 pixels, the space that is left for the dialog's contents.
    const QSize room(512 - 10, 300 - 40);
    EXPECT_TRUE(dialog.minimumSizeHint().width() <= room.width() && dialog.minimumSizeHint().height() <= room.height())
        << dialog.minimumSizeHint().width() << "x" << dialog.minimumSizeHint().height();
    dialog.resize(room);
    // The scroll area shows or hides its scroll bars once the events of the resize are handled.
    QCoreApplication::processEvents();
    auto *area = child<QScrollArea>(dialog, "scrollAreaDetails");
    // geometry() is given in the parent's coordinates, so it can be held against the dialog's
    // rect() only for direct children of the dialog. Both widgets are; one inside the group box
    // would have to be mapped first.
    EXPECT_TRUE(dialog.rect().contains(child<QDialogButtonBox>(dialog, "buttonBox")->geometry()));
    EXPECT_TRUE(dialog.rect().contains(child<QPushButton>(dialog, "clearButton")->geometry()));
    EXPECT_LT(area->viewport()->height(), child<QGroupBox>(dialog, "groupBox")->height()) << "the details scroll";
}

// The counterpart of the small screen above: at the size of the form the same area must show its
// details without scrolling.
TEST_F(DisplayTest, detailsAreaTakesItsDetailsHeightAndNoFocus)
{
    TollvaneDisplay dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    auto *area = child<QScrollArea>(dialog, "scrollAreaDetails");
    // With a focus policy that takes Tab, the area would turn up in the focus order under its own
    // name and break the test of that order.
    EXPECT_EQ(area->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(area->widgetResizable());
    // A resizable scroll area fits its widget to the viewport but not below the widget's minimum
    // size. Equal heights therefore mean that nothing is cut off; where the space is short, the
    // viewport is the smaller of the two.
    EXPECT_EQ(area->viewport()->height(), child<QGroupBox>(dialog, "groupBox")->height())
        << "at the form's size the details show whole, and the list takes the rest";
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
}
