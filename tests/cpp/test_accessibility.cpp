// What a screen reader is told about the three dialogs: every input has a name of its own, in the
// dialog's language, and the selection tree's hidden header does not read as its "1"; a check of
// the selection tree's rows, near the view or far from it, tells a reader what Qt's own tree tells.

#include "dialogs/progress_dialog.h"
#include "dialogs/selection_tree_accessible.h"
#include "dialogs/tollvane_display.h"
#include "dialogs/tollvane_selection.h"
#include "qt_test.h"
#include "shown_texts.h"
#include "tollvane_selection_testing.h"
#include "translated_test.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLabel>
#include <QMap>
#include <QStringList>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <string>

namespace {

// Builds the dialog without showing it. The display and the selection get a little data, so that
// their list and tree have rows to be read out.
std::unique_ptr<QDialog> filledDialog(Dialog which)
{
    switch (which) {
    case Dialog::Progress:
        return std::make_unique<ProgressDialog>();
    case Dialog::Display: {
        auto dialog = std::make_unique<TollvaneDisplay>();
        dialog->setDisplayData(R"({"IC50": {"alias": "pIC50"}, "LogD": {"selected": false}})");
        return dialog;
    }
    case Dialog::Selection: {
        auto dialog = std::make_unique<TollvaneSelection>();
        dialog->setAvailableItems(QVariantMap{{QStringLiteral("Kinases"), QStringList{QStringLiteral("KP-001")}}});
        return dialog;
    }
    }
    return nullptr;
}

// An object without an accessible interface, or a null one, gives a marker text instead of a null
// dereference, so a comparison with the expected name fails with the reason in its message.
QString accessibleName(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no accessible interface>");
}

// The widgets a person can reach or operate: those that take focus, and the group boxes that
// name a choice of radio buttons. Qt's own parts of a widget (a view's viewport, its scroll bars)
// are that widget's business.
QList<QWidget *> inputsOf(const QDialog &dialog)
{
    QList<QWidget *> inputs;
    for (QWidget *widget : dialog.findChildren<QWidget *>()) {
        // isVisibleTo asks whether the widget would show if the dialog did, so explicitly hidden
        // widgets are left out even while the dialog itself is not on screen. The "qt_" prefix is
        // the one Qt gives its internal children.
        if (!widget->isVisibleTo(&dialog) || widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // A plain group box takes no focus, so it has to be let in by its class.
        if (widget->focusPolicy() != Qt::NoFocus || widget->inherits("QGroupBox"))
            inputs.append(widget);
    }
    return inputs;
}

using Translated = TranslatedTest<::testing::Test>;

struct DialogCase : NamedCase<DialogCase>
{
    Dialog dialog;
};

// Runs once for each pairing of a dialog with a language; the tuple holds the dialog first and the
// language second.
class EveryInput : public Translated, public ::testing::WithParamInterface<std::tuple<DialogCase, Language>>
{
};

TEST_P(EveryInput, hasANameOfItsOwn)
{
    // The language is installed before the dialog is built, so that texts set during construction
    // can already be translated.
    install(std::get<1>(GetParam()));
    const std::unique_ptr<QDialog> dialog = filledDialog(std::get<0>(GetParam()).dialog);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QStringList names;
    for (QWidget *input : inputsOf(*dialog)) {
        const QString name = accessibleName(input);
        EXPECT_FALSE(name.isEmpty()) << input->objectName().toStdString();
        // Names are compared within one dialog only: "Aggregation" may occur in both the display
        // and the selection, but not twice in either.
        EXPECT_FALSE(names.contains(name))
            << input->objectName().toStdString() << " is named like another input: " << name.toStdString();
        names.append(name);
    }
    // Without this, a dialog in which no input was found would pass with the loop never entered.
    EXPECT_FALSE(names.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, EveryInput,
                         ::testing::Combine(::testing::Values(DialogCase{"progress", Dialog::Progress},
                                                              DialogCase{"display", Dialog::Display},
                                                              DialogCase{"selection", Dialog::Selection}),
                                            Languages),
                         CaseName());

// The names set on the inputs (where a label stands beside an input, the name holds its words).
struct NameCase : NamedCase<NameCase>
{
    Dialog dialog;
    // The object name by which findChild looks the input up.
    const char *object;
    // The untranslated name, which is both the expected result in the original language and the
    // key for looking up the German one.
    const char *original;
};

class InputName : public Translated, public ::testing::WithParamInterface<std::tuple<NameCase, Language>>
{
};

// The expected German name is looked up with the dialog's class name as context, so a changed
// translation needs no change here.
TEST_P(InputName, isTheTranslatedName)
{
    const NameCase &c = std::get<0>(GetParam());
    const Language &language = std::get<1>(GetParam());
    install(language);
    const std::unique_ptr<QDialog> dialog = filledDialog(c.dialog);
    QObject *object = dialog->findChild<QObject *>(QString::fromLatin1(c.object));
    ASSERT_NE(object, nullptr);
    // The German names are kept in the translation file alone.
    const QString german = m_translator.translate(contextOf(c.dialog), c.original);
    // An empty result means that the translator has no entry for this text. Stopping here reports
    // the missing translation itself instead of a mismatch of names.
    if (language.german) {
        ASSERT_FALSE(german.isEmpty()) << "no finished German translation of " << c.original;
    }
    EXPECT_EQ(accessibleName(object), language.german ? german : QString::fromUtf8(c.original));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, InputName,
    ::testing::Combine(
        ::testing::Values(NameCase{"search", Dialog::Display, "lineEditSearch", "Search available assays"},
                          NameCase{"assayList", Dialog::Display, "listView", "Available assays"},
                          NameCase{"displayName", Dialog::Display, "lineEditDisplayName", "Display name"},
                          NameCase{"uncertainty", Dialog::Display, "lineEditUncertainty", "Default uncertainty"},
                          NameCase{"displayAggregation", Dialog::Display, "groupBox_2", "Aggregation"},
                          NameCase{"libraryTree", Dialog::Selection, "treeWidget", "Libraries"},
                          NameCase{"selectionAggregation", Dialog::Selection, "groupBox", "Aggregation"}),
        Languages),
    CaseName());

// What a screen reader says matches what a person sees: an input with a label beside it is named
// with the label's words (without its colon), in either language.
class LabelledInput : public Translated, public ::testing::WithParamInterface<std::tuple<DialogCase, Language>>
{
};

// Follows each label to its buddy and looks for the label's words in the buddy's accessible name.
// Labels without a buddy are passed over, as they name no input.
TEST_P(LabelledInput, isNamedWithTheWordsOfItsLabel)
{
    install(std::get<1>(GetParam()));
    const std::unique_ptr<QDialog> dialog = filledDialog(std::get<0>(GetParam()).dialog);
    int labelled = 0;
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (!label->buddy())
            continue;
        ++labelled;
        QString words = label->text().trimmed();
        // Only a final colon is dropped: "Display name:" becomes "Display name", while "Available
        // assays" stays whole.
        if (words.endsWith(QLatin1Char(':')))
            words.chop(1);
        const QString name = accessibleName(label->buddy());
        // Containment without regard to case is enough, because a name may say more than its
        // label: "Available assays" is found in "Search available assays".
        EXPECT_TRUE(name.contains(words, Qt::CaseInsensitive))
            << label->buddy()->objectName().toStdString() << " is named \"" << name.toStdString()
            << "\" beside the label \"" << label->text().toStdString() << "\"";
    }
    // Fails when no label has a buddy, where the loop would have checked nothing.
    EXPECT_GT(labelled, 0);
}

// Each dialog listed here must have at least one label with a buddy, or the count at the end of
// the test fails.
INSTANTIATE_TEST_SUITE_P(Dialogs, LabelledInput,
                         ::testing::Combine(::testing::Values(DialogCase{"display", Dialog::Display},
                                                              DialogCase{"selection", Dialog::Selection}),
                                            Languages),
                         CaseName());

// Pins down which field each label belongs to; the test above accepts whatever buddy it finds.
TEST(Accessibility, labelsBesideTheirFieldsAreTheirBuddies)
{
    TollvaneDisplay display;
    TollvaneSelection selection;
    const std::pair<QWidget *, const char *> pairs[] = {
        {&display, "label"}, {&display, "label_2"}, {&display, "label_3"}, {&selection, "label"}};
    // Runs parallel to the pairs above: entry i is the field expected for label i, so "label_2" of
    // the display goes with "lineEditDisplayName". A new pair needs a field at the same position
    // and a higher loop bound.
    const char *fields[] = {"lineEditSearch", "lineEditDisplayName", "lineEditUncertainty", "treeWidget"};
    for (int i = 0; i < 4; ++i) {
        auto *label = pairs[i].first->findChild<QLabel *>(QString::fromLatin1(pairs[i].second));
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->buddy(), nullptr) << pairs[i].second;
        EXPECT_EQ(label->buddy()->objectName(), QString::fromLatin1(fields[i]));
    }
}

// Walks the children of the tree's accessible interface, sorting them by role into rows, whose
// names are collected, and header cells, which must be invisible and carry a proper name.
TEST(Accessibility, selectionTreeListsItsRowsAndItsHiddenHeaderAsInvisibleAndNamed)
{
    TollvaneSelection dialog;
    dialog.setAvailableItems(QVariantMap{{QStringLiteral("Kinases"), QStringList{QStringLiteral("KP-001")}}});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QAccessibleInterface *tree =
        QAccessible::queryAccessibleInterface(dialog.findChild<QWidget *>(QStringLiteral("treeWidget")));
    // Also catches a tree widget that was not found, since a null object has no interface.
    ASSERT_NE(tree, nullptr);
    QStringList rows;
    for (int i = 0; i < tree->childCount(); ++i) {
        QAccessibleInterface *child = tree->child(i);
        ASSERT_NE(child, nullptr);
        // Checked for rows and header alike: "1" is the text QTreeWidget gives the header of its
        // single column by default.
        EXPECT_NE(child->text(QAccessible::Name), QStringLiteral("1")) << "the header's column-count text";
        if (child->role() == QAccessible::TreeItem) {
            rows.append(child->text(QAccessible::Name));
        } else {
            // Qt's accessible tree lists the header's cell whether the header is shown or not,
            // and numbers the rows after it in its own events.
            EXPECT_EQ(child->role(), QAccessible::ColumnHeader);
            EXPECT_TRUE(child->state().invisible);
            EXPECT_EQ(child->text(QAccessible::Name), QStringLiteral("Libraries"));
        }
    }
    // The nested item appears as a child of the tree itself, directly after its parent. Qt lists
    // only the rows laid out in the view, so "KP-001" is there only while "Kinases" is expanded.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Kinases"), QStringLiteral("KP-001")}));
}

} // namespace

// The assay name label shows the name cut to its width; a screen reader reads it whole.
TEST(Accessibility, assayNameLabelReadsTheWholeNameWhileItShowsItCut)
{
    const QString name = QStringLiteral("Kinetic solubility in phosphate buffer at pH 7.4, 24 hours, shake flask");
    TollvaneDisplay dialog;
    dialog.setDisplayData(QStringLiteral(R"({"%1": {}})").arg(name).toUtf8());
    dialog.resize(400, dialog.height());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("assayNameLabel"));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->text(), name) << "the label is wide enough to show the name whole";
    EXPECT_EQ(accessibleName(label), name);
}

namespace {

// The accessible rows of the selection tree, by name.
QMap<QString, QAccessibleInterface *> rowsOf(QAccessibleInterface *tree)
{
    QMap<QString, QAccessibleInterface *> rows;
    for (int i = 0; i < tree->childCount(); ++i) {
        QAccessibleInterface *child = tree->child(i);
        if (child && child->role() == QAccessible::TreeItem)
            rows.insert(child->text(QAccessible::Name), child);
    }
    return rows;
}

struct RowStateCase : NamedCase<RowStateCase>
{
    const char *row;
    Qt::CheckState state;
};

class SelectionRow : public ::testing::TestWithParam<RowStateCase>
{
};

} // namespace

// Every row has a check box: a screen reader hears it checkable, and checked, partly checked (a
// group some of whose libraries are checked) or neither, as the box shows it.
TEST_P(SelectionRow, exposesItsCheckBoxAsTheTreeShowsIt)
{
    const RowStateCase &c = GetParam();
    TollvaneSelection dialog;
    dialog.setAvailableItems(
        QVariantMap{{QStringLiteral("Kinases"), QStringList{QStringLiteral("KP-001"), QStringLiteral("KP-002")}},
                    {QStringLiteral("Proteases"), QStringList{QStringLiteral("PR-1")}},
                    {QStringLiteral("Transporters"), QStringList{QStringLiteral("TR-1")}}});
    auto *treeWidget = dialog.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    ASSERT_NE(treeWidget, nullptr);
    // KP-001 makes Kinases partly checked; PR-1 makes Proteases checked.
    treeWidget->findItems(QStringLiteral("KP-001"), Qt::MatchExactly | Qt::MatchRecursive)
        .front()
        ->setCheckState(0, Qt::Checked);
    treeWidget->findItems(QStringLiteral("PR-1"), Qt::MatchExactly | Qt::MatchRecursive)
        .front()
        ->setCheckState(0, Qt::Checked);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidgetItem *item =
        treeWidget->findItems(QString::fromLatin1(c.row), Qt::MatchExactly | Qt::MatchRecursive).front();
    ASSERT_EQ(item->checkState(0), c.state) << "the fixture";

    const auto rows = rowsOf(QAccessible::queryAccessibleInterface(treeWidget));
    QAccessibleInterface *row = rows.value(QString::fromLatin1(c.row));
    ASSERT_NE(row, nullptr) << "rows: " << QStringList(rows.keys()).join(QLatin1Char(' ')).toStdString();
    const QAccessible::State state = row->state();
    EXPECT_TRUE(state.checkable);
    EXPECT_EQ(bool(state.checked), c.state == Qt::Checked);
    EXPECT_EQ(bool(state.checkStateMixed), c.state == Qt::PartiallyChecked);
}

INSTANTIATE_TEST_SUITE_P(Rows, SelectionRow,
                         ::testing::Values(RowStateCase{"uncheckedLibrary", "KP-002", Qt::Unchecked},
                                           RowStateCase{"checkedLibrary", "KP-001", Qt::Checked},
                                           RowStateCase{"partlyCheckedGroup", "Kinases", Qt::PartiallyChecked},
                                           RowStateCase{"checkedGroup", "Proteases", Qt::Checked},
                                           RowStateCase{"uncheckedGroup", "Transporters", Qt::Unchecked}),
                         CaseName());

// A screen reader checks a row as a click on its box does: the tree's own propagation follows.
TEST(Accessibility, toggleActionOnARowChecksItAndItsGroupFollows)
{
    TollvaneSelection dialog;
    dialog.setAvailableItems(QVariantMap{{QStringLiteral("Kinases"), QStringList{QStringLiteral("KP-001")}}});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto *treeWidget = dialog.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    QAccessibleInterface *library =
        rowsOf(QAccessible::queryAccessibleInterface(treeWidget)).value(QStringLiteral("KP-001"));
    ASSERT_NE(library, nullptr);
    QAccessibleActionInterface *actions = library->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(dialog.selectedItems(), QStringList{QStringLiteral("KP-001")});
    EXPECT_EQ(treeWidget->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_TRUE(library->state().checked);
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(dialog.selectedItems().isEmpty());
}

// The tree's children are numbered as Qt's own tree numbers them in the events its view sends (a
// focus event names the current row by that number): header cells first, then the shown rows.
TEST(Accessibility, selectionTreeNumbersItsChildrenAsQtsOwnTreeDoes)
{
    TollvaneSelection dialog;
    dialog.setAvailableItems(
        QVariantMap{{QStringLiteral("Kinases"), QStringList{QStringLiteral("KP-001"), QStringLiteral("KP-002")}},
                    {QStringLiteral("Proteases"), QStringList{QStringLiteral("PR-1")}},
                    {QStringLiteral("Transporters"), QStringList{QStringLiteral("TR-1"), QStringLiteral("TR-2")}}});
    auto *ours = dialog.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    QTreeWidget stock;
    stock.setHeaderHidden(true);
    for (int group = 0; group < ours->topLevelItemCount(); ++group) {
        auto *item = new QTreeWidgetItem(&stock, QStringList{ours->topLevelItem(group)->text(0)});
        for (int library = 0; library < ours->topLevelItem(group)->childCount(); ++library)
            new QTreeWidgetItem(item, QStringList{ours->topLevelItem(group)->child(library)->text(0)});
    }
    stock.expandAll();
    // A collapsed group and a hidden library leave their rows out of both.
    for (QTreeWidget *tree : {ours, static_cast<QTreeWidget *>(&stock)}) {
        tree->collapseItem(tree->topLevelItem(1));
        tree->topLevelItem(2)->child(0)->setHidden(true);
    }
    // Qt's tree counts the rows its view has laid out, which it does once it is shown.
    dialog.show();
    stock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog) && QTest::qWaitForWindowExposed(&stock));
    QCoreApplication::processEvents();
    QAccessibleInterface *own = QAccessible::queryAccessibleInterface(ours);
    QAccessibleInterface *qts = QAccessible::queryAccessibleInterface(&stock);
    ASSERT_EQ(own->childCount(), qts->childCount());
    EXPECT_EQ(own->childCount(), 1 + 6) << "the header's cell and the rows shown";
    for (int i = 1; i < own->childCount(); ++i) {
        QAccessibleInterface *child = own->child(i);
        ASSERT_NE(child, nullptr) << i;
        EXPECT_EQ(child->text(QAccessible::Name), qts->child(i)->text(QAccessible::Name)) << i;
        EXPECT_EQ(child->role(), qts->child(i)->role()) << i;
        EXPECT_EQ(own->indexOfChild(child), i);
        EXPECT_EQ(child->tableCellInterface()->rowIndex(), qts->child(i)->tableCellInterface()->rowIndex()) << i;
        EXPECT_EQ(own->child(i), child) << "the same interface each time";
    }
    EXPECT_EQ(own->tableInterface()->rowCount(), qts->tableInterface()->rowCount());
}

namespace {

// A change of which rows a tree shows, made alike on ours and on Qt's own, after the state it
// starts from (`before`, if any) was laid out.
struct ShownRowsCase : NamedCase<ShownRowsCase>
{
    std::function<void(QTreeWidget &)> change;
    std::function<void(QTreeWidget &)> before = [](QTreeWidget &) {};
};

class ShownRowsChange : public ::testing::TestWithParam<ShownRowsCase>
{
};

// Three groups of three libraries, all expanded.
void fillGroups(QTreeWidget &tree)
{
    tree.setHeaderHidden(true);
    for (const char *group : {"A", "B", "C"}) {
        auto *item = new QTreeWidgetItem(&tree, QStringList{QString::fromLatin1(group)});
        for (int library = 1; library <= 3; ++library)
            new QTreeWidgetItem(item, QStringList{QString::fromLatin1(group) + QString::number(library)});
    }
    tree.expandAll();
}

// Every child of `tree` by name and role, with its number, its own answer to which it is and its row.
QStringList childrenOf(QAccessibleInterface *tree)
{
    QStringList children;
    for (int i = 0; i < tree->childCount(); ++i) {
        QAccessibleInterface *child = tree->child(i);
        if (!child) {
            children.append(QStringLiteral("%1: none").arg(i));
            continue;
        }
        const int row = child->tableCellInterface() ? child->tableCellInterface()->rowIndex() : -1;
        children.append(QStringLiteral("%1: %2 role %3 index %4 row %5")
                            .arg(i)
                            .arg(child->text(QAccessible::Name))
                            .arg(int(child->role()))
                            .arg(tree->indexOfChild(child))
                            .arg(row));
    }
    children.append(QStringLiteral("rows %1").arg(tree->tableInterface()->rowCount()));
    return children;
}

} // namespace

// Ours has numbered its rows before the change, and must number them afresh; Qt's own is first
// asked after it, once its view has laid the rows out again.
TEST_P(ShownRowsChange, leavesTheRowsNumberedAsQtsOwnTreeNumbersThem)
{
    QTreeWidget ours;
    QTreeWidget stock;
    SelectionTreeAccessible::install(&ours);
    for (QTreeWidget *tree : {&ours, &stock}) {
        fillGroups(*tree);
        tree->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tree));
        GetParam().before(*tree);
    }
    QCoreApplication::processEvents();
    QAccessibleInterface *own = QAccessible::queryAccessibleInterface(&ours);
    ASSERT_NE(dynamic_cast<SelectionTreeAccessible *>(own), nullptr);
    const QStringList before = childrenOf(own);
    for (QTreeWidget *tree : {&ours, &stock})
        GetParam().change(*tree);
    QCoreApplication::processEvents();
    const QStringList qts = childrenOf(QAccessible::queryAccessibleInterface(&stock));
    EXPECT_EQ(childrenOf(own), qts);
    EXPECT_NE(qts, before) << "the change shows other rows";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ShownRowsChange,
    ::testing::Values(
        ShownRowsCase{"collapsedGroup", [](QTreeWidget &tree) { tree.collapseItem(tree.topLevelItem(1)); }},
        ShownRowsCase{"expandedGroup", [](QTreeWidget &tree) { tree.expandItem(tree.topLevelItem(0)); },
                      [](QTreeWidget &tree) { tree.collapseItem(tree.topLevelItem(0)); }},
        ShownRowsCase{"collapseAll", [](QTreeWidget &tree) { tree.collapseAll(); }},
        ShownRowsCase{"expandAll", [](QTreeWidget &tree) { tree.expandAll(); },
                      [](QTreeWidget &tree) { tree.collapseAll(); }},
        ShownRowsCase{"expandToDepth", [](QTreeWidget &tree) { tree.expandToDepth(0); },
                      [](QTreeWidget &tree) { tree.collapseAll(); }},
        ShownRowsCase{"hiddenLibrary", [](QTreeWidget &tree) { tree.topLevelItem(0)->child(1)->setHidden(true); }},
        ShownRowsCase{"hiddenGroup", [](QTreeWidget &tree) { tree.topLevelItem(1)->setHidden(true); }},
        ShownRowsCase{"shownAgain", [](QTreeWidget &tree) { tree.topLevelItem(1)->setHidden(false); },
                      [](QTreeWidget &tree) { tree.topLevelItem(1)->setHidden(true); }},
        ShownRowsCase{"insertedLibrary",
                      [](QTreeWidget &tree) {
                          tree.topLevelItem(0)->insertChild(1, new QTreeWidgetItem(QStringList{QStringLiteral("new")}));
                      }},
        ShownRowsCase{"insertedGroup",
                      [](QTreeWidget &tree) {
                          auto *group = new QTreeWidgetItem(QStringList{QStringLiteral("new")});
                          new QTreeWidgetItem(group, QStringList{QStringLiteral("new1")});
                          tree.insertTopLevelItem(1, group);
                          tree.expandItem(group);
                      }},
        ShownRowsCase{"removedLibrary", [](QTreeWidget &tree) { delete tree.topLevelItem(1)->child(0); }},
        ShownRowsCase{"removedGroup", [](QTreeWidget &tree) { delete tree.topLevelItem(0); }},
        ShownRowsCase{"sorted", [](QTreeWidget &tree) { tree.sortItems(0, Qt::DescendingOrder); }},
        ShownRowsCase{"reset",
                      [](QTreeWidget &tree) {
                          tree.clear();
                          new QTreeWidgetItem(&tree, QStringList{QStringLiteral("alone")});
                      }},
        ShownRowsCase{"newRoot", [](QTreeWidget &tree) { tree.setRootIndex(tree.model()->index(2, 0)); }}),
    CaseName());

namespace {

// Every event a screen reader is sent while one is recorded: a change of a table's data by its
// tree and cells, a state change of a row by its name.
struct Heard
{
    QTreeWidget *ours = nullptr;
    QTreeWidget *stock = nullptr;
    QStringList oursTable;
    QStringList stockTable;
    QStringList oursStates;
};
Heard *heard = nullptr;

void hear(QAccessibleEvent *event)
{
    if (!heard)
        return;
    const QObject *object = event->object();
    if (event->type() == QAccessible::TableModelChanged) {
        const auto *change = static_cast<const QAccessibleTableModelChangeEvent *>(event);
        const QString entry = QStringLiteral("type %1 rows %2-%3 columns %4-%5")
                                  .arg(int(change->modelChangeType()))
                                  .arg(change->firstRow())
                                  .arg(change->lastRow())
                                  .arg(change->firstColumn())
                                  .arg(change->lastColumn());
        if (object == heard->ours)
            heard->oursTable.append(entry);
        else if (object == heard->stock)
            heard->stockTable.append(entry);
    } else if (event->type() == QAccessible::StateChanged) {
        // A row's cell has no object of its own: its parent is the tree's interface.
        QAccessibleInterface *row = event->accessibleInterface();
        if (row && row->parent() && row->parent()->object() == heard->ours)
            heard->oursStates.append(row->text(QAccessible::Name));
    }
}

// A change made alike on both trees: a screen reader's toggle of a row's box on ours (a script's
// setCheckState on the stock tree), or a script's setCheckState on both.
struct ReaderCase : NamedCase<ReaderCase>
{
    int group;
    int library; // -1: the group's own row
    bool byReader;
};

class ReaderHears : public ::testing::TestWithParam<ReaderCase>
{
};

QTreeWidgetItem *rowOf(QTreeWidget *tree, const ReaderCase &c)
{
    QTreeWidgetItem *group = tree->topLevelItem(c.group);
    return c.library < 0 ? group : group->child(c.library);
}

} // namespace

// Qt's accessibility is active only where a screen reader could listen (on xcb, with an AT-SPI
// bus: ctest runs these so as test_accessibility_with_a_screen_reader). The rows of ours that a
// reader hears change are those it asked for and those on screen, where Qt's own rows say nothing.
TEST_P(ReaderHears, aCheckNearOrFarFromTheViewAsQtsOwnTreeTellsIt)
{
    // The bridge connects to the AT-SPI bus once the event loop runs.
    for (int waited = 0;
         waited < 5000 && !QAccessible::isActive() && QGuiApplication::platformName() == QLatin1String("xcb");
         waited += 50)
        QTest::qWait(50);
    if (!QAccessible::isActive())
        GTEST_SKIP() << "Qt's accessibility is not active: no AT-SPI bus, or not on xcb";
    const ReaderCase &c = GetParam();
    QVariantMap map;
    for (int g = 0; g < 20; ++g) {
        QVariantList names;
        for (int l = 0; l < 150; ++l)
            names.append(l % 4 == 0 ? QStringLiteral("Library %1\nsecond line").arg(l)
                                    : QStringLiteral("Library %1").arg(l));
        map.insert(QStringLiteral("Group %1").arg(g, 2, 10, QLatin1Char('0')), names);
    }
    TollvaneSelection dialog;
    dialog.setAvailableItems(map);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget *tree = selection_testing::treeOf(dialog);
    selection_testing::PlainSelection plain;
    plain.fill(map);
    plain.showLike(*tree);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain.tree));
    QCoreApplication::processEvents();
    auto *own = dynamic_cast<SelectionTreeAccessible *>(QAccessible::queryAccessibleInterface(tree));
    ASSERT_NE(own, nullptr);
    QAccessibleInterface *cell = own->cell(tree->indexFromItem(rowOf(tree, c)));
    ASSERT_NE(cell, nullptr);
    // What the stock tree shows of the rows that change, from their own places.
    QStringList onScreen;
    QTreeWidgetItem *changing = rowOf(&plain.tree, c);
    for (QTreeWidgetItem *item : {changing->parent() ? changing->parent() : changing, changing}) {
        for (int i = -1; i < (item == changing ? item->childCount() : 0); ++i) {
            QTreeWidgetItem *row = i < 0 ? item : item->child(i);
            if (plain.tree.viewport()->rect().intersects(plain.tree.visualItemRect(row)) &&
                !onScreen.contains(row->text(0)))
                onScreen.append(row->text(0));
        }
    }

    Heard log{tree, &plain.tree, {}, {}, {}};
    heard = &log;
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(hear);
    if (c.byReader)
        cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    else
        selection_testing::toggle(rowOf(tree, c));
    selection_testing::toggle(changing);
    QCoreApplication::processEvents();
    QAccessible::installUpdateHandler(before);
    heard = nullptr;

    ASSERT_EQ(rowOf(tree, c)->checkState(0), changing->checkState(0));
    EXPECT_FALSE(log.stockTable.isEmpty());
    EXPECT_EQ(log.oursTable, log.stockTable);
    // The row asked for, then those on screen, each once a change.
    QStringList expectedStates = onScreen;
    if (!expectedStates.contains(rowOf(tree, c)->text(0)))
        expectedStates.append(rowOf(tree, c)->text(0));
    log.oursStates.sort();
    expectedStates.sort();
    EXPECT_EQ(log.oursStates, expectedStates);
}

INSTANTIATE_TEST_SUITE_P(Rows, ReaderHears,
                         ::testing::Values(ReaderCase{"readerTogglesAGroupFarBelowTheView", 18, -1, true},
                                           ReaderCase{"readerTogglesTheFirstGroupInView", 0, -1, true},
                                           ReaderCase{"scriptChecksALibraryFarBelowTheView", 19, 149, false},
                                           ReaderCase{"scriptChecksALibraryInView", 0, 2, false}),
                         CaseName());
