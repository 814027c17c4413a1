/*
 * Tests a dialog in which the user checks libraries in a two-level tree and picks an aggregation
 * mode, reaching its widgets by object name. Most tests fill the tree from a map, change check
 * boxes as a click would, then compare a text form of the tree, the selected names and the OK
 * button. PlainSelection is a second, simpler implementation of the propagation: the same steps go
 * to both trees, which must agree, for shown trees also in signal order, scrolling and pixels. The
 * last cases change the tree from a slot in the middle of a propagation or a fill, or as a script
 * would, and require groups, selection and OK to agree afterwards.
 */
#include "dialogs/tollvane_selection.h"
#include "dialogs/tollvane_selection_ui.h"
#include "qt_test.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTranslator>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

// Decodes as UTF-8, so the tooltip test can write non-ASCII names as byte escapes.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// An available-items map written as a list of (group, libraries).
QVariantMap offer(std::initializer_list<std::pair<const char *, std::vector<const char *>>> groups)
{
    // The map sorts its keys and holds one value for each, so the order of the groups as written
    // is lost and a repeated group would keep just its last list. The libraries of a group keep
    // their order and their duplicates, because they sit in a list.
    QVariantMap map;
    for (const auto &[group, libraries] : groups) {
        QVariantList names;
        for (const char *library : libraries)
            names.append(text(library));
        map.insert(text(group), names);
    }
    return map;
}

// Looks the tree up by object name, which needs no access to private members. The result is a
// non-const child even of a const dialog, stays owned by the dialog, and is null if no child has
// that name and type.
QTreeWidget *treeOf(const QWidget &dialog)
{
    return dialog.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
}

// Dereferences the button box unchecked, so the widget passed in must have a child named
// buttonBox. The button itself is null if the box has no such standard button.
QPushButton *buttonOf(const QWidget &dialog, QDialogButtonBox::StandardButton which)
{
    return dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(which);
}

QChar stateLetter(const QTreeWidgetItem *item)
{
    // An item whose check state was never set has no data in this role, yet checkState() would
    // report it as unchecked. Asking for the data first keeps "no box" apart from "empty box".
    if (!item->data(0, Qt::CheckStateRole).isValid())
        return QLatin1Char('-');
    switch (item->checkState(0)) {
    case Qt::Checked:
        return QLatin1Char('C');
    case Qt::PartiallyChecked:
        return QLatin1Char('P');
    case Qt::Unchecked:
        break;
    }
    return QLatin1Char('U');
}

// The tree as "group:state(library:state ...) ...", states U, P, C (or - without a check box).
QString describe(const QTreeWidget *tree)
{
    QStringList groups;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        const QTreeWidgetItem *group = tree->topLevelItem(g);
        QString entry = group->text(0) + QLatin1Char(':') + stateLetter(group);
        QStringList libraries;
        for (int l = 0; l < group->childCount(); ++l)
            libraries.append(group->child(l)->text(0) + QLatin1Char(':') + stateLetter(group->child(l)));
        // A group without libraries gets no parentheses: it reads "Empty:U", while a group with
        // two reads "Zeta:P(b:U a:C)".
        if (!libraries.isEmpty())
            entry += QLatin1Char('(') + libraries.join(QLatin1Char(' ')) + QLatin1Char(')');
        groups.append(entry);
    }
    return groups.join(QLatin1Char(' '));
}

// "Group" or "Group/library", by text, first match.
QTreeWidgetItem *itemAt(const QTreeWidget *tree, const char *path)
{
    // Splits at the slash, so a name that contains one can't be addressed. "Zeta/a" gives two
    // parts, "Zeta" gives one and stops at the group.
    const QStringList parts = text(path).split(QLatin1Char('/'));
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = tree->topLevelItem(g);
        if (group->text(0) != parts[0])
            continue;
        if (parts.size() == 1)
            return group;
        // A matching group that lacks the library doesn't end the search; the outer loop goes on
        // to a later group with the same text.
        for (int l = 0; l < group->childCount(); ++l) {
            if (group->child(l)->text(0) == parts[1])
                return group->child(l);
        }
    }
    // ADD_FAILURE records the failure without leaving the test, so the caller goes on with null.
    // Pass only paths that are in the tree at that moment.
    ADD_FAILURE() << "no item " << path;
    return nullptr;
}

// What a click on a two-state check box does (QStyledItemDelegate::editorEvent): checked
// becomes unchecked, anything else (partially checked too) becomes checked.
void toggle(QTreeWidgetItem *item)
{
    // For an item in a tree, setCheckState emits itemChanged before it returns, so a directly
    // connected slot has finished its work by the next statement. No event loop is needed between
    // two toggles.
    item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

QStringList strings(const std::vector<const char *> &list)
{
    QStringList result;
    for (const char *entry : list)
        result.append(text(entry));
    return result;
}

using TollvaneSelectionTest = ::testing::Test;

// A selection test over a table of cases of `Case`.
template <typename Case>
class TollvaneSelectionTestOver : public TollvaneSelectionTest, public ::testing::WithParamInterface<Case>
{
};

} // namespace

// Covers the state before any fill, then a fill with an empty map, which must add no row and must
// not enable OK.
TEST_F(TollvaneSelectionTest, newDialogIsEmptyCompoundWithOkDisabledAndAnEmptyMapAddsNothing)
{
    TollvaneSelection dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TollvaneSelection"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Tollvane Libraries"));
    // Read before the dialog is shown, so this is the size given by its set-up and not one chosen
    // by a window manager.
    EXPECT_EQ(dialog.size(), QSize(400, 300));
    EXPECT_TRUE(dialog.selectedItems().isEmpty());
    EXPECT_EQ(dialog.aggregationMode(), QStringLiteral("compound"));
    EXPECT_FALSE(buttonOf(dialog, QDialogButtonBox::Ok)->isEnabled());
    EXPECT_TRUE(buttonOf(dialog, QDialogButtonBox::Cancel)->isEnabled());
    dialog.setAvailableItems({});
    EXPECT_EQ(treeOf(dialog)->topLevelItemCount(), 0);
    EXPECT_FALSE(buttonOf(dialog, QDialogButtonBox::Ok)->isEnabled());
}

TEST_F(TollvaneSelectionTest, metaObjectListsFourPublicSlotsThenThePrivateOne)
{
    const QMetaObject &meta = TollvaneSelection::staticMetaObject;
    EXPECT_STREQ(meta.className(), "TollvaneSelection");
    EXPECT_EQ(meta.superClass(), &QDialog::staticMetaObject);
    // methodOffset() is the number of inherited methods, so the difference counts those the class
    // itself adds. It is an ASSERT because the loop below indexes that many methods.
    ASSERT_EQ(meta.methodCount() - meta.methodOffset(), 5);
    // The order matters as well as the names, since each entry is compared with the method at its
    // own position. Signatures are in normalised form: no argument names, and a const reference
    // reads as the plain type.
    const std::pair<const char *, QMetaMethod::Access> expected[] = {
        {"run()", QMetaMethod::Public},
        {"setAvailableItems(QVariantMap)", QMetaMethod::Public},
        {"selectedItems()", QMetaMethod::Public},
        {"aggregationMode()", QMetaMethod::Public},
        {"listSelectionChanged(QTreeWidgetItem*,int)", QMetaMethod::Private},
    };
    for (int i = 0; i < 5; ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        EXPECT_EQ(method.methodSignature(), QByteArray(expected[i].first));
        EXPECT_EQ(method.methodType(), QMetaMethod::Slot);
        EXPECT_EQ(method.access(), expected[i].second);
    }
    // Count equal to offset means the class adds no property to those it inherits.
    EXPECT_EQ(meta.propertyCount(), meta.propertyOffset());
}

TEST_F(TollvaneSelectionTest, slotsCanBeInvokedByName)
{
    TollvaneSelection dialog;
    // The slot is looked up at run time by name and argument types, and the call returns false if
    // nothing fits. A renamed slot or a changed parameter therefore fails here and not at compile
    // time.
    ASSERT_TRUE(QMetaObject::invokeMethod(&dialog, "setAvailableItems", Q_ARG(QVariantMap, offer({{"G", {"x"}}}))));
    toggle(itemAt(treeOf(dialog), "G"));
    QStringList selected;
    // A return value can be had only from a direct call. The dialog lives in the calling thread,
    // so the default connection type makes one.
    ASSERT_TRUE(QMetaObject::invokeMethod(&dialog, "selectedItems", Q_RETURN_ARG(QStringList, selected)));
    EXPECT_EQ(selected, QStringList{QStringLiteral("x")});
}

TEST_F(TollvaneSelectionTest, layoutHasItsNamedWidgetsInOrderAndAOneColumnTreeWithoutHeaderOrSelection)
{
    TollvaneSelection dialog;
    auto *verticalLayout = dialog.findChild<QVBoxLayout *>(QStringLiteral("verticalLayout"));
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("label"));
    auto *tree = treeOf(dialog);
    auto *groupBox = dialog.findChild<QGroupBox *>(QStringLiteral("groupBox"));
    auto *horizontalLayout = dialog.findChild<QHBoxLayout *>(QStringLiteral("horizontalLayout"));
    auto *rbCompound = dialog.findChild<QRadioButton *>(QStringLiteral("rbCompound"));
    auto *rbBatch = dialog.findChild<QRadioButton *>(QStringLiteral("rbBatch"));
    auto *buttonBox = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    // The checks below dereference these pointers, so a missing or renamed widget has to stop the
    // test here.
    ASSERT_TRUE(verticalLayout && label && tree && groupBox && horizontalLayout && rbCompound && rbBatch && buttonBox);

    // A script's QTreeWidget, by its meta-object too.
    EXPECT_STREQ(tree->metaObject()->className(), "QTreeWidget");
    EXPECT_EQ(dialog.layout(), verticalLayout);
    // An ASSERT, because itemAt() returns null past the end and the lines below use its result at
    // once.
    ASSERT_EQ(verticalLayout->count(), 4);
    EXPECT_EQ(verticalLayout->itemAt(0)->widget(), label);
    EXPECT_EQ(verticalLayout->itemAt(1)->widget(), tree);
    EXPECT_EQ(verticalLayout->itemAt(2)->widget(), groupBox);
    EXPECT_EQ(verticalLayout->itemAt(3)->widget(), buttonBox);
    EXPECT_EQ(groupBox->layout(), horizontalLayout);
    ASSERT_EQ(horizontalLayout->count(), 3);
    EXPECT_EQ(horizontalLayout->itemAt(0)->widget(), rbCompound);
    EXPECT_EQ(horizontalLayout->itemAt(1)->widget(), rbBatch);
    // spacerItem() is null for a layout item that holds a widget, hence the ASSERT before its size
    // is read.
    QSpacerItem *spacer = horizontalLayout->itemAt(2)->spacerItem();
    ASSERT_TRUE(spacer);
    EXPECT_EQ(spacer->sizeHint(), QSize(40, 20));
    EXPECT_EQ(spacer->expandingDirections(), Qt::Horizontal);

    EXPECT_EQ(tree->columnCount(), 1);
    // The header is hidden, but its item stays readable to code that asks for it, so its text is
    // pinned down too.
    EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("1"));
    EXPECT_TRUE(tree->header()->isHidden());
    EXPECT_EQ(tree->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_EQ(buttonBox->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttonBox->orientation(), Qt::Horizontal);

    EXPECT_EQ(label->text(), QStringLiteral("Libraries:"));
    EXPECT_EQ(groupBox->title(), QStringLiteral("Aggregation:"));
    EXPECT_EQ(rbCompound->text(), QStringLiteral("Compound"));
    EXPECT_EQ(rbBatch->text(), QStringLiteral("Batch"));
}

// Applies the layout to a plain QDialog, without the dialog class. A name set beforehand has to
// survive setupUi(), while a dialog without one ends up as "TollvaneSelection", as the first test
// checks.
TEST_F(TollvaneSelectionTest, layoutKeepsAPresetObjectName)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("preset"));
    Ui_TollvaneSelection ui;
    ui.setupUi(&dialog);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("preset"));
    // Parents decide ownership, so the dialog deletes the tree. For the radio button the parent
    // also matters for behaviour: radio buttons exclude each other among siblings of the same
    // parent.
    EXPECT_EQ(ui.treeWidget->parent(), &dialog);
    EXPECT_EQ(ui.rbBatch->parent(), ui.groupBox);
}

namespace {

// Translates every text of the context "TollvaneSelection" (no disambiguation, no plural) to
// the source text in angle brackets.
class BracketingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        // A tr() call without a count passes -1 for n and null for the disambiguation. The null
        // string returned for anything else makes Qt fall back to the source text, so a text
        // looked up in another context would show without brackets and fail the comparison.
        if (qstrcmp(context, "TollvaneSelection") != 0 || disambiguation || n != -1)
            return {};
        return QLatin1Char('<') + text(sourceText) + QLatin1Char('>');
    }
    // A translator with no loaded data counts as empty, and installTranslator() returns false for
    // an empty one. The test's ASSERT_TRUE depends on this override.
    bool isEmpty() const override { return false; }
};

} // namespace

TEST_F(TollvaneSelectionTest, userVisibleTextsAreTranslatedInTheDialogsContextButNotTheHeader)
{
    BracketingTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    TollvaneSelection dialog;
    // The texts were looked up while the dialog was built, so the checks below read stored strings
    // and the translator has done its part. Taking it out here keeps later lookups in this process
    // untranslated.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("<Select Tollvane Libraries>"));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("<Libraries:>"));
    EXPECT_EQ(dialog.findChild<QGroupBox *>(QStringLiteral("groupBox"))->title(), QStringLiteral("<Aggregation:>"));
    EXPECT_EQ(dialog.findChild<QRadioButton *>(QStringLiteral("rbCompound"))->text(), QStringLiteral("<Compound>"));
    EXPECT_EQ(dialog.findChild<QRadioButton *>(QStringLiteral("rbBatch"))->text(), QStringLiteral("<Batch>"));
    // The header's text must come out without brackets, which shows that it isn't passed through
    // translation.
    EXPECT_EQ(treeOf(dialog)->headerItem()->text(0), QStringLiteral("1"));
}

TEST_F(TollvaneSelectionTest, fillingShowsGroupsInKeyOrderAndLibrariesInListOrderUncheckedAndExpanded)
{
    TollvaneSelection dialog;
    QVariantMap map = offer({{"Zeta", {"b", "a"}}, {"alpha", {"c"}}, {"Empty", {}}});
    // A QStringList value in place of a QVariantList: a caller may pass either, and both must give
    // the same kind of rows.
    map.insert(QStringLiteral("Strings"), QStringList{QStringLiteral("s2"), QStringLiteral("s1")});
    // An invalid QVariant has no list in it; the group must still appear, just without libraries.
    map.insert(QStringLiteral("Invalid"), QVariant());
    dialog.setAvailableItems(map);

    const QTreeWidget *tree = treeOf(dialog);
    // Map keys compare by character code, so upper case sorts before lower case and "alpha" comes
    // after "Zeta". Libraries aren't sorted: "s2" stays before "s1".
    EXPECT_EQ(describe(tree), QStringLiteral("Empty:U Invalid:U Strings:U(s2:U s1:U) Zeta:U(b:U a:U) alpha:U(c:U)"));
    for (QTreeWidgetItemIterator it(treeOf(dialog)); *it; ++it) {
        const QTreeWidgetItem *item = *it;
        const bool library = item->parent() != nullptr;
        // The marker in Qt::UserRole is what tells a library from a group. Groups must have no
        // data there at all, since the comparison is with an invalid QVariant.
        const QVariant marker = library ? QVariant(QStringLiteral("Library")) : QVariant();
        EXPECT_EQ(item->data(0, Qt::UserRole), marker) << item->text(0).toStdString();
        // A default item is enabled and user-checkable already. It lacks the auto-tristate flag,
        // with which Qt itself would pass states between parent and children and interfere with
        // the propagation tested here.
        EXPECT_EQ(item->flags(), QTreeWidgetItem().flags()) << item->text(0).toStdString();
        if (!library) {
            EXPECT_TRUE(item->isExpanded()) << item->text(0).toStdString();
        }
    }
    EXPECT_TRUE(dialog.selectedItems().isEmpty());
    EXPECT_FALSE(buttonOf(dialog, QDialogButtonBox::Ok)->isEnabled());
}

TEST_F(TollvaneSelectionTest, everyRowShowsItsWholeNameAsTooltip)
{
    // Long enough to be cut off in a dialog of the default width, which is when a tooltip with the
    // whole name is needed.
    const char *stem = "Kinetic solubility in phosphate buffer after 24 h shaking, nephelometric read-out, ";
    TollvaneSelection dialog;
    dialog.setAvailableItems(offer(
        {{"ADME and physicochemical profiling panels of the second screening campaign", {"pH 5.0", "pH 7.4 (repeat)"}},
         {"\xce\xb1-Kinases", {"K\xe2\x82\x82"}}}));
    // A second fill, so that rows added later are shown to have tooltips as well.
    dialog.setAvailableItems(QVariantMap{{QStringLiteral("Long"), QStringList{text(stem) + QStringLiteral("pH 6.5")}}});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget *tree = treeOf(dialog);
    QStringList shown, tips;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QModelIndex index = tree->indexFromItem(*it);
        // The event below finds its row by position, so the row must be inside the viewport first.
        // visualRect() is read after the scroll for the same reason.
        tree->scrollTo(index);
        const QPoint pos = tree->visualRect(index).center();
        // This is the event a resting mouse would cause, with the position in viewport and in
        // screen coordinates. Sending it directly avoids waiting for the tooltip delay.
        QHelpEvent help(QEvent::ToolTip, pos, tree->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(tree->viewport(), &help);
        shown.append((*it)->text(0));
        // A row without a tooltip leaves a placeholder, which keeps both lists equally long and
        // lets the failure message name the row. The names all differ, so a tip left over from the
        // row before would be a mismatch too.
        tips.append(QToolTip::isVisible() ? QToolTip::text() : QStringLiteral("<no tooltip>"));
        QToolTip::hideText();
    }
    EXPECT_EQ(tips, shown);
    // The first fill gives two groups with three libraries and the second one group with one
    // library: 5 + 2 rows. Without this check two empty lists would compare equal.
    EXPECT_EQ(shown.size(), 7);
    QTRY_VERIFY(QApplication::topLevelWidgets() == QWidgetList{&dialog}); // the tooltip's window is gone
}

TEST_F(TollvaneSelectionTest, secondFillAppendsGroupsAndKeepsWhatWasChecked)
{
    TollvaneSelection dialog;
    const QVariantMap map = offer({{"Zeta", {"b", "a"}}, {"alpha", {"c"}}});
    dialog.setAvailableItems(map);
    toggle(itemAt(treeOf(dialog), "Zeta/a"));
    dialog.setAvailableItems(map);
    // The same map again adds new groups beside the old ones; groups of equal name aren't merged
    // and the earlier check of "a" stays.
    EXPECT_EQ(describe(treeOf(dialog)), QStringLiteral("Zeta:P(b:U a:C) alpha:U(c:U) Zeta:U(b:U a:U) alpha:U(c:U)"));
    EXPECT_EQ(dialog.selectedItems(), QStringList{QStringLiteral("a")});
    EXPECT_TRUE(buttonOf(dialog, QDialogButtonBox::Ok)->isEnabled());
    // Index 3 is the second "alpha", as the two fills give Zeta, alpha, Zeta, alpha. itemAt()
    // would find the first one, at index 1.
    toggle(treeOf(dialog)->topLevelItem(3));
    EXPECT_EQ(dialog.selectedItems(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
}

namespace {

// The base is initialised first, so the leading string in each case below goes to it and the
// fields follow in order.
struct ClickCase : NamedCase<ClickCase>
{
    // Paths for itemAt(), toggled one after the other; a path given twice is a click and its
    // reversal.
    std::vector<const char *> clicks;
    // The expected tree after the last click, in the form describe() gives.
    const char *tree;
    // Expected names in tree order, not click order: clicking "Zeta/a" and then "Zeta/b" gives b,
    // a.
    std::vector<const char *> selected;
};

using TollvaneSelectionClicks = TollvaneSelectionTestOver<ClickCase>;

} // namespace

TEST_P(TollvaneSelectionClicks, clickSequenceLeavesExpectedStatesAndOkFollowsTheSelection)
{
    const ClickCase &c = GetParam();
    TollvaneSelection dialog;
    // The offer holds the awkward cases on purpose: a library "b" under two groups, a group with
    // no libraries, and a group whose name equals the marker text.
    dialog.setAvailableItems(offer({{"Zeta", {"b", "a"}}, {"alpha", {"c", "b"}}, {"Empty", {}}, {"Library", {"L-1"}}}));
    QTreeWidget *tree = treeOf(dialog);
    for (const char *click : c.clicks) {
        toggle(itemAt(tree, click));
        // Checked after every click, so a wrong button in the middle of a sequence shows even if
        // the last click would put it right.
        EXPECT_EQ(buttonOf(dialog, QDialogButtonBox::Ok)->isEnabled(), !dialog.selectedItems().isEmpty())
            << "after " << click;
    }
    EXPECT_EQ(describe(tree), text(c.tree));
    EXPECT_EQ(dialog.selectedItems(), strings(c.selected));
    // Compares OK with the table as well, because the check in the loop would still hold if the
    // button and selectedItems() were wrong together.
    EXPECT_EQ(buttonOf(dialog, QDialogButtonBox::Ok)->isEnabled(), !c.selected.empty());
}

// For example, "Zeta/a" followed by "Zeta": the first click makes Zeta partial, and toggling a
// partial group checks it, so b and a are both checked and listed. Clicking "Empty" checks its own
// box, but only libraries count for the selection, so OK stays as it was.
INSTANTIATE_TEST_SUITE_P(Cases, TollvaneSelectionClicks,
                         ::testing::Values(ClickCase{"checkingAGroupChecksItsLibrariesListedInListOrder",
                                                     {"Zeta"},
                                                     "Empty:U Library:U(L-1:U) Zeta:C(b:C a:C) alpha:U(c:U b:U)",
                                                     {"b", "a"}},
                                           ClickCase{"uncheckingTheGroupUnchecksThemAll",
                                                     {"Zeta", "Zeta"},
                                                     "Empty:U Library:U(L-1:U) Zeta:U(b:U a:U) alpha:U(c:U b:U)",
                                                     {}},
                                           ClickCase{"oneOfTwoLibrariesShowsTheGroupPartial",
                                                     {"Zeta/a"},
                                                     "Empty:U Library:U(L-1:U) Zeta:P(b:U a:C) alpha:U(c:U b:U)",
                                                     {"a"}},
                                           ClickCase{"bothLibrariesShowTheGroupChecked",
                                                     {"Zeta/a", "Zeta/b"},
                                                     "Empty:U Library:U(L-1:U) Zeta:C(b:C a:C) alpha:U(c:U b:U)",
                                                     {"b", "a"}},
                                           ClickCase{"uncheckingBothShowsTheGroupUncheckedAndDisablesOk",
                                                     {"Zeta/a", "Zeta/b", "Zeta/a", "Zeta/b"},
                                                     "Empty:U Library:U(L-1:U) Zeta:U(b:U a:U) alpha:U(c:U b:U)",
                                                     {}},
                                           ClickCase{"partialGroupClickedBecomesCheckedWithAllItsLibraries",
                                                     {"Zeta/a", "Zeta"},
                                                     "Empty:U Library:U(L-1:U) Zeta:C(b:C a:C) alpha:U(c:U b:U)",
                                                     {"b", "a"}},
                                           ClickCase{"uncheckingALibraryOfACheckedGroupShowsItPartial",
                                                     {"Zeta", "Zeta/b"},
                                                     "Empty:U Library:U(L-1:U) Zeta:P(b:U a:C) alpha:U(c:U b:U)",
                                                     {"a"}},
                                           ClickCase{"sameLibraryUnderTwoGroupsIsListedTwice",
                                                     {"Zeta/b", "alpha/b"},
                                                     "Empty:U Library:U(L-1:U) Zeta:P(b:C a:U) alpha:P(c:U b:C)",
                                                     {"b", "b"}},
                                           ClickCase{"groupClickLeavesOtherGroupsAlone",
                                                     {"alpha/c", "Zeta"},
                                                     "Empty:U Library:U(L-1:U) Zeta:C(b:C a:C) alpha:P(c:C b:U)",
                                                     {"b", "a", "c"}},
                                           ClickCase{"emptyGroupClickChangesNothingElseAndKeepsOkDisabled",
                                                     {"Empty"},
                                                     "Empty:C Library:U(L-1:U) Zeta:U(b:U a:U) alpha:U(c:U b:U)",
                                                     {}},
                                           ClickCase{"emptyGroupClickKeepsOkEnabled",
                                                     {"alpha/c", "Empty"},
                                                     "Empty:C Library:U(L-1:U) Zeta:U(b:U a:U) alpha:P(c:C b:U)",
                                                     {"c"}},
                                           ClickCase{"groupNamedLikeTheMarkerIsNeverListed",
                                                     {"Library"},
                                                     "Empty:U Library:C(L-1:C) Zeta:U(b:U a:U) alpha:U(c:U b:U)",
                                                     {"L-1"}},
                                           ClickCase{"uncheckingTheLastCheckedLibraryDisablesOk",
                                                     {"alpha", "Zeta/a", "alpha"},
                                                     "Empty:U Library:U(L-1:U) Zeta:P(b:U a:C) alpha:U(c:U b:U)",
                                                     {"a"}}),
                         CaseName());

namespace {

// Builds the index from the item's position, going up through its parents. The item must belong to
// this tree, since a position of -1 would give an invalid index. The const_casts are there because
// Qt's lookups take non-const pointers; nothing is changed.
QModelIndex indexOf(const QTreeWidget *tree, const QTreeWidgetItem *item)
{
    if (!item->parent())
        return tree->model()->index(tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item)), 0);
    return tree->model()->index(item->parent()->indexOfChild(const_cast<QTreeWidgetItem *>(item)), 0,
                                indexOf(tree, item->parent()));
}

// Where the style draws the item's check box in the tree's viewport.
QPoint checkBoxCentre(QTreeWidget *tree, QTreeWidgetItem *item)
{
    // initStyleOption() is protected in QStyledItemDelegate. The using-declaration makes it public
    // here, so the option can be filled as it is for painting.
    struct Delegate : QStyledItemDelegate
    {
        using QStyledItemDelegate::initStyleOption;
    } delegate;
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    // The rectangle is in viewport coordinates, as the mouse clicks need it. It is meaningful only
    // for a row that is laid out and not hidden in a collapsed group, so the dialog is shown
    // before this is called.
    option.rect = tree->visualItemRect(item);
    option.widget = tree;
    // Sets, among others, the option's flag that the row has a check box, without which the style
    // reserves no place for one.
    delegate.initStyleOption(&option, indexOf(tree, item));
    return tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree).center();
}

} // namespace

// Sends real mouse events through the viewport and the delegate, where the other tests call
// toggle(). It thereby confirms that toggle() matches what a click does, above all for a partial
// group.
TEST_F(TollvaneSelectionTest, realClicksOnCheckBoxesPropagateAndTogglePartialGroupToChecked)
{
    TollvaneSelection dialog;
    dialog.setAvailableItems(offer({{"Zeta", {"b", "a"}}, {"alpha", {"c"}}}));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget *tree = treeOf(dialog);

    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, checkBoxCentre(tree, itemAt(tree, "Zeta/a")));
    EXPECT_EQ(describe(tree), QStringLiteral("Zeta:P(b:U a:C) alpha:U(c:U)"));
    EXPECT_TRUE(buttonOf(dialog, QDialogButtonBox::Ok)->isEnabled());

    // Zeta is partial at this point. The click has to take it to checked and not to unchecked,
    // which then checks b as well.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, checkBoxCentre(tree, itemAt(tree, "Zeta")));
    EXPECT_EQ(describe(tree), QStringLiteral("Zeta:C(b:C a:C) alpha:U(c:U)"));

    // A click on the row's text neither checks nor selects it.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(itemAt(tree, "alpha/c")).center());
    EXPECT_EQ(describe(tree), QStringLiteral("Zeta:C(b:C a:C) alpha:U(c:U)"));
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    dialog.hide();
}

// The mode is read from the radio buttons, so one of them must be checked at all times; a second
// click on the checked one must not clear it.
TEST_F(TollvaneSelectionTest, aggregationModeFollowsTheExclusiveRadioButtons)
{
    TollvaneSelection dialog;
    auto *rbCompound = dialog.findChild<QRadioButton *>(QStringLiteral("rbCompound"));
    auto *rbBatch = dialog.findChild<QRadioButton *>(QStringLiteral("rbBatch"));
    rbBatch->click();
    EXPECT_FALSE(rbCompound->isChecked());
    EXPECT_EQ(dialog.aggregationMode(), QStringLiteral("batch"));
    rbBatch->click();
    EXPECT_TRUE(rbBatch->isChecked()) << "clicking the checked one never leaves neither checked";
    rbCompound->click();
    EXPECT_FALSE(rbBatch->isChecked());
    EXPECT_EQ(dialog.aggregationMode(), QStringLiteral("compound"));
}

namespace {

struct RunCase : NamedCase<RunCase>
{
    // Runs inside the dialog's event loop and has to end it.
    std::function<void(TollvaneSelection &)> close;
    // What run() must return: true for acceptance, false for every way of dismissing the dialog.
    bool accepted;
};

using TollvaneSelectionRun = TollvaneSelectionTestOver<RunCase>;

} // namespace

TEST_P(TollvaneSelectionRun, runReturnsWhetherTheUserAcceptedAndKeepsTheChoice)
{
    TollvaneSelection dialog;
    dialog.setAvailableItems(offer({{"G", {"x", "y"}}}));
    toggle(itemAt(treeOf(dialog), "G/y"));
    // run() blocks, so the action has to be queued beforehand; a zero timer fires once an event
    // loop is running. The dialog as context drops a timer still pending when the dialog is
    // destroyed, which matters for the long one below, as its lambda refers to this local.
    QTimer::singleShot(0, &dialog, [&] { GetParam().close(dialog); });
    // Turns a dialog that the action failed to close into a failure instead of a hang.
    QTimer::singleShot(10000, &dialog, [&] {
        ADD_FAILURE() << "the dialog was still open";
        // -1 is neither Accepted nor Rejected; the call is there to end the loop so that the test
        // can finish.
        dialog.done(-1);
    });
    EXPECT_EQ(dialog.run(), GetParam().accepted);
    EXPECT_FALSE(dialog.isVisible());
    // Closing must not reset the tree: a caller reads the choice after run() has returned.
    EXPECT_EQ(dialog.selectedItems(), QStringList{QStringLiteral("y")});
}

// QDialog turns Escape and the closing of its window into reject(), so both must give the same
// answer as Cancel.
INSTANTIATE_TEST_SUITE_P(
    Cases, TollvaneSelectionRun,
    ::testing::Values(
        RunCase{"okButtonAccepts", [](TollvaneSelection &d) { buttonOf(d, QDialogButtonBox::Ok)->click(); }, true},
        RunCase{"cancelButtonRejects", [](TollvaneSelection &d) { buttonOf(d, QDialogButtonBox::Cancel)->click(); },
                false},
        RunCase{"escapeRejects", [](TollvaneSelection &d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
        RunCase{"closingTheWindowRejects", [](TollvaneSelection &d) { d.close(); }, false}),
    CaseName());

TEST_F(TollvaneSelectionTest, dialogIsDeletedWithItsWidgets)
{
    auto *dialog = new TollvaneSelection;
    // QPointer becomes null when its object is destroyed, so it can be asked after the delete,
    // where a plain pointer could not.
    QPointer<QTreeWidget> tree = treeOf(*dialog);
    delete dialog;
    EXPECT_TRUE(tree.isNull());
}

TEST_F(TollvaneSelectionTest, runLeavesTheDialogHiddenWhenTheApplicationEndsItsLoop)
{
    TollvaneSelection dialog;
    dialog.setAvailableItems(offer({{"G", {"x"}}}));
    toggle(itemAt(treeOf(dialog), "G/x"));
    QTimer::singleShot(0, &dialog, [] { QCoreApplication::exit(0); });
    // The loop ended with neither button used, so the result is false. Ending a loop doesn't by
    // itself hide a dialog, which is why its visibility is checked next.
    EXPECT_FALSE(dialog.run());
    EXPECT_FALSE(dialog.isVisible());
    // A dialog still registered as modal would go on blocking input to the application's other
    // windows.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // After an exit, Qt returns from every loop at once until the application's own loop runs
    // again; the rejection only keeps this run from waiting should it not.
    QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
    EXPECT_FALSE(dialog.run());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(dialog.selectedItems(), QStringList{QStringLiteral("x")});
    // The application's loop clears the exit for the tests that follow in this process.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

namespace {

// The selection behaviour written out plainly, as a reference: every change re-runs the
// propagation with QTreeWidgetItemIterator walks and re-decides OK by walking the whole tree.
class PlainSelection : public QObject
{
public:
    // Has no parent widget, so it becomes a window of its own when shown.
    QTreeWidget tree;
    // Stands for the OK button; changed() decides it anew after each change from outside.
    bool okEnabled;

    PlainSelection()
    {
        tree.setColumnCount(1);
        // Nothing has changed yet and so no signal has come; without this line the value would be
        // undefined for an empty tree.
        okEnabled = !selected().isEmpty();
        connect(&tree, &QTreeWidget::itemChanged, this, &PlainSelection::changed);
    }

    // Shows the tree as a window of `ours`'s size, drawn as the dialog's tree is (no header, no
    // selection), so that the two can be compared pixel by pixel.
    void showLike(const QTreeWidget &ours)
    {
        tree.setHeaderHidden(true);
        tree.setSelectionMode(QAbstractItemView::NoSelection);
        tree.resize(ours.size());
        tree.show();
    }

    void fill(const QVariantMap &map)
    {
        // Goes through the map in key order. Each new item is appended as the last top-level row,
        // so a second fill adds below the first.
        for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
            auto *group = new QTreeWidgetItem(&tree, QStringList(entry.key()));
            const QVariantList libraries = entry.value().toList();
            for (const QVariant &library : libraries) {
                auto *item = new QTreeWidgetItem(group, QStringList(library.toString()));
                // The signal is connected already, so this runs changed(). The marker is still
                // missing, so the item is taken for a childless group and passes nothing on.
                // Setting the marker next runs changed() again, now as a library, which gives the
                // group its state.
                item->setCheckState(0, Qt::Unchecked);
                item->setData(0, Qt::UserRole, QStringLiteral("Library"));
            }
            tree.expandItem(group);
            // For a group with libraries the state is set by now, through its first library's
            // marker. An empty group has had no such change and would show no check box without
            // this line.
            group->setCheckState(0, Qt::Unchecked);
        }
    }

    QStringList selected() const
    {
        QStringList names;
        // The iterator takes only a non-const tree; the walk changes nothing. It visits rows from
        // top to bottom, which gives the order of the names.
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(&tree)); *it; ++it) {
            // Both conditions are needed: a checked group isn't a selected library. A name checked
            // under two groups is listed twice.
            if ((*it)->checkState(0) == Qt::Checked && isLibrary(*it, 0))
                names.append((*it)->text(0));
        }
        return names;
    }

private:
    static constexpr QTreeWidgetItemIterator::IteratorFlag Leaves = QTreeWidgetItemIterator::NoChildren;
    // True while changed() sets states itself. Each of those sets emits itemChanged again, and
    // without the flag a group and its libraries would keep triggering each other.
    bool updating = false;

    // Goes by the marker and not by the text, so a group that happens to be named "Library" isn't
    // taken for one.
    static bool isLibrary(const QTreeWidgetItem *item, int column)
    {
        return item->data(column, Qt::UserRole).toString() == QStringLiteral("Library");
    }

    // Passes a group's state down to its libraries, or works out a group's state from them when a
    // library changed. It runs synchronously inside the setCheckState() that caused it.
    void changed(QTreeWidgetItem *item, int column)
    {
        if (updating)
            return;
        updating = true;
        if (!isLibrary(item, column)) {
            const Qt::CheckState state = item->checkState(0);
            // The iterator starts at the group but visits only items without children, so it moves
            // on to the first library and stops at the first leaf with another parent. For an
            // empty group the first leaf is the group itself, whose parent isn't the group, so the
            // loop ends at once.
            for (QTreeWidgetItemIterator it(item, Leaves); *it && (*it)->parent() == item; ++it)
                (*it)->setCheckState(0, state);
        } else {
            QTreeWidgetItem *parent = item->parent();
            // Both start true and each library clears one of them. With b unchecked and a checked,
            // b clears allChecked and a clears noneChecked, which leaves the group partial.
            bool allChecked = true;
            bool noneChecked = true;
            for (QTreeWidgetItemIterator it(parent, Leaves); *it && (*it)->parent() == parent; ++it) {
                if ((*it)->checkState(0) == Qt::Checked)
                    noneChecked = false;
                else
                    allChecked = false;
            }
            // The changed library is itself among the children, so the two flags can't both still
            // be true here.
            parent->setCheckState(0, allChecked ? Qt::Checked : noneChecked ? Qt::Unchecked : Qt::PartiallyChecked);
        }
        // Has to come after the propagation, which may just have checked or unchecked the
        // libraries that are counted.
        okEnabled = !selected().isEmpty();
        updating = false;
    }
};

// Every item in pre-order with its text, check-state data, marker data and expansion.
QStringList snapshot(QTreeWidget *tree)
{
    QStringList items;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QTreeWidgetItem *item = *it;
        // Reads the raw data, so that a row without a check box differs from an unchecked one in
        // the comparison.
        const QVariant check = item->data(0, Qt::CheckStateRole);
        const QVariant marker = item->data(0, Qt::UserRole);
        // The state appears as its number: 0 unchecked, 1 partial, 2 checked. A checked library b
        // gives "  b check=2 marker=Library expanded=0"; the indent marks it as a child.
        items.append(QStringLiteral("%1%2 check=%3 marker=%4 expanded=%5")
                         .arg(item->parent() ? QStringLiteral("  ") : QString(), item->text(0),
                              check.isValid() ? QString::number(check.toInt()) : QStringLiteral("none"),
                              marker.isValid() ? marker.toString() : QStringLiteral("none"))
                         .arg(item->isExpanded()));
    }
    return items;
}

// The order is a group followed by its libraries, so an index means the same row in two trees of
// equal content. The pointers last only as long as their items, hence the lists are taken anew at
// each step.
std::vector<QTreeWidgetItem *> itemsOf(QTreeWidget *tree)
{
    std::vector<QTreeWidgetItem *> items;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        items.push_back(*it);
    return items;
}

} // namespace

TEST_F(TollvaneSelectionTest, randomFillsAndClicksBehaveLikeThePlainWalkingVersion)
{
    // "A" and "a" test that case matters for key order, and "Library" as both a group and a
    // library name tests that only the marker decides.
    const char *groupNames[] = {"A", "B", "a", "Library", "Zeta"};
    const char *libraryNames[] = {"x", "y", "z", "Library"};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // A fixed seed lets a failure be repeated; the trace below names the seed and the step.
        std::mt19937 random(seed);
        // A number from 0 to n - 1; n must be at least 1, as the range would otherwise be invalid.
        auto below = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
        TollvaneSelection dialog;
        PlainSelection plain;
        QTreeWidget *tree = treeOf(dialog);
        for (int step = 0; step < 60; ++step) {
            const std::vector<QTreeWidgetItem *> items = itemsOf(tree);
            // An empty tree has nothing to click, and testing for it first keeps below() from
            // being called with 0 in the other branch. Otherwise about one step in six is a fill.
            if (items.empty() || below(6) == 0) {
                QVariantMap map;
                // Draws 0 to 3 groups of 0 to 4 libraries each, so an empty map and empty groups
                // both occur. A group name drawn twice keeps its last list, while a library drawn
                // twice stays twice.
                for (int g = below(4); g > 0; --g) {
                    QVariantList libraries;
                    for (int l = below(5); l > 0; --l)
                        libraries.append(text(libraryNames[below(4)]));
                    map.insert(text(groupNames[below(5)]), libraries);
                }
                dialog.setAvailableItems(map);
                plain.fill(map);
            } else {
                // One index serves both trees, because the previous step's ASSERT has shown that
                // they hold the same rows in the same order.
                const std::size_t at = std::size_t(below(int(items.size())));
                toggle(items[at]);
                toggle(itemsOf(&plain.tree)[at]);
            }
            SCOPED_TRACE(::testing::Message() << "seed " << seed << ", step " << step);
            // ASSERT and not EXPECT: once the two trees differ, later steps would only repeat the
            // difference.
            ASSERT_EQ(snapshot(tree), snapshot(&plain.tree));
            ASSERT_EQ(dialog.selectedItems(), plain.selected());
            ASSERT_EQ(buttonOf(dialog, QDialogButtonBox::Ok)->isEnabled(), plain.okEnabled);
        }
    }
}

namespace {

// What the screen holds of a tree's rows: its window's flushed pixels (not a fresh rendering, so
// that a row the tree failed to repaint shows as it was).
QImage shownRows(QTreeWidget *tree)
{
    QWidget *window = tree->window();
    // The grab below takes coordinates relative to the window, so the viewport's corner is mapped
    // into it. This leaves the frame and the scroll bar out of the picture.
    const QPoint at = tree->viewport()->mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), tree->viewport()->width(), tree->viewport()->height())
        .toImage();
}

// Each itemChanged of a tree as "path=state", in order.
class ChangeLog : public QObject
{
public:
    QStringList entries;
    explicit ChangeLog(QTreeWidget *tree)
    {
        // Slots run in the order they were connected, and PlainSelection connects first. Checking
        // its group 0 with two libraries therefore logs the nested changes before the group:
        // "0/0=2", "0/1=2", "0=2". Checking only the second library logs "0=1" and then "0/1=2".
        connect(tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
            const QTreeWidgetItem *parent = item->parent();
            // Positions identify the rows, since names need not be unique. A library is
            // "group/row", a group just its row.
            const QString path =
                parent ? QStringLiteral("%1/%2")
                             .arg(parent->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(parent)))
                             .arg(parent->indexOfChild(item))
                       : QString::number(item->treeWidget()->indexOfTopLevelItem(item));
            entries.append(path + QLatin1Char('=') + QString::number(item->checkState(column)));
        });
    }
};

} // namespace

// The group check against the stock path (the plain walking version on a tree of the same size
// and settings, shown): random group and library clicks, scrolling, collapsing and expanding over
// groups of up to 60 libraries, some named on two lines, comparing after every step the states,
// every itemChanged in order, the scroll value and range, and the pixels on screen.
TEST_F(TollvaneSelectionTest, groupChecksLookAndNotifyAsTheStockPathDoesWithTwoLineNames)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        auto below = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
        QVariantMap map;
        // The bound is drawn again on each pass, so the number of groups lies between 3 and 5.
        for (int g = 0; g < 3 + below(3); ++g) {
            QVariantList libraries;
            // Counts from the drawn number down to 0, so a group has 1 to 60 libraries and is
            // never empty. About one in five gets a second line, which makes the row heights
            // uneven and puts the scroll arithmetic to the test.
            for (int l = below(60); l >= 0; --l)
                libraries.append(below(5) == 0 ? QStringLiteral("Library %1\nsecond line").arg(l)
                                               : QStringLiteral("Library %1").arg(l));
            map.insert(QStringLiteral("Group %1").arg(g), libraries);
        }
        TollvaneSelection dialog;
        dialog.setAvailableItems(map);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTreeWidget *tree = treeOf(dialog);
        PlainSelection plain;
        plain.fill(map);
        // Only one window can have the focus, and a focused tree may draw its current row
        // differently. With no focus in either, the pixels can be compared.
        for (QTreeWidget *each : {tree, &plain.tree})
            each->setFocusPolicy(Qt::NoFocus);
        // Copies the size of the dialog's tree, so it has to follow the showing and layout of the
        // dialog.
        plain.showLike(*tree);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain.tree));
        // Both logs start after the fills, so they hold just the changes made by the steps below.
        ChangeLog ours(tree);
        ChangeLog stock(&plain.tree);
        for (int step = 0; step < 80; ++step) {
            const std::vector<QTreeWidgetItem *> items = itemsOf(tree);
            const std::vector<QTreeWidgetItem *> plainItems = itemsOf(&plain.tree);
            const std::size_t at = std::size_t(below(int(items.size())));
            // Of ten values, 0 to 3 toggle a group, 4 and 5 toggle whatever row was drawn, 6 to 8
            // scroll, and 9 collapses or expands if the row is a group and does nothing otherwise.
            const int action = below(10);
            if (action < 6) {
                // Mostly groups: their check is what is being compared.
                std::size_t target = at;
                // A library's group is the nearest row above it without a parent, so stepping back
                // finds it. Row 0 is a group, which keeps the index from running below zero.
                if (action < 4)
                    while (items[target]->parent())
                        --target;
                toggle(items[target]);
                toggle(plainItems[target]);
            } else if (action < 9) {
                // The + 1 makes the maximum itself reachable and keeps the argument at 1 or more
                // when everything fits and the maximum is 0.
                const int value = below(tree->verticalScrollBar()->maximum() + 1);
                tree->verticalScrollBar()->setValue(value);
                plain.tree.verticalScrollBar()->setValue(value);
            } else if (!items[at]->parent()) {
                items[at]->setExpanded(!items[at]->isExpanded());
                plainItems[at]->setExpanded(!plainItems[at]->isExpanded());
            }
            // Lets queued layout and repaint work run; without it the scroll range and the screen
            // could still be those of the step before.
            QCoreApplication::processEvents();
            SCOPED_TRACE(::testing::Message() << "seed " << seed << ", step " << step);
            ASSERT_EQ(snapshot(tree), snapshot(&plain.tree));
            // Compares the whole logs since the start, so a missing, extra or reordered signal
            // fails at the step that caused it.
            ASSERT_EQ(ours.entries, stock.entries);
            ASSERT_EQ(tree->verticalScrollBar()->value(), plain.tree.verticalScrollBar()->value());
            ASSERT_EQ(tree->verticalScrollBar()->maximum(), plain.tree.verticalScrollBar()->maximum());
            ASSERT_TRUE(shownRows(tree) == shownRows(&plain.tree));
        }
    }
}

namespace {

// Keys pressed on the tree after filling it: its groups (each `libraries` long, every
// `twoLineEvery`-th name on two lines, none for 0) and the keys, in order.
struct JumpCase : NamedCase<JumpCase>
{
    int groups;
    int libraries;
    int twoLineEvery;
    std::vector<Qt::Key> keys;
};

using TollvaneSelectionJumps = TollvaneSelectionTestOver<JumpCase>;

} // namespace

// A library's check after the view has jumped away from its group changes the group's state in
// a row far from the view (or in view, for a short group): against the stock path, the states,
// every itemChanged in order, the scroll value and range, and the pixels on screen after each key.
TEST_P(TollvaneSelectionJumps, libraryKeysAfterAJumpLookAndNotifyAsTheStockPathDoes)
{
    const JumpCase &c = GetParam();
    QVariantMap map;
    for (int g = 0; g < c.groups; ++g) {
        QVariantList libraries;
        // The test for a value above 0 comes before the remainder, which is undefined for a
        // divisor of 0. With 7, the libraries 0, 7, 14 and so on get a second line.
        for (int l = 0; l < c.libraries; ++l)
            libraries.append(c.twoLineEvery > 0 && l % c.twoLineEvery == 0
                                 ? QStringLiteral("Library %1\nsecond line").arg(l)
                                 : QStringLiteral("Library %1").arg(l));
        map.insert(QStringLiteral("Group %1").arg(g), libraries);
    }
    TollvaneSelection dialog;
    dialog.setAvailableItems(map);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget *tree = treeOf(dialog);
    PlainSelection plain;
    plain.fill(map);
    plain.showLike(*tree);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain.tree));
    // Neither tree's window is active (the active one would show its current row), and the keys
    // reach each all the same, from the first row.
    QWidget active;
    active.show();
    active.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&active));
    for (QTreeWidget *each : {tree, &plain.tree})
        each->setCurrentItem(each->topLevelItem(0));
    ChangeLog ours(tree);
    ChangeLog stock(&plain.tree);
    for (std::size_t step = 0; step < c.keys.size(); ++step) {
        // keyClick() sends the key to the given widget whether or not its window is active, so
        // both trees get the same keys in turn.
        for (QTreeWidget *each : {tree, &plain.tree})
            QTest::keyClick(each, c.keys[step]);
        QCoreApplication::processEvents();
        SCOPED_TRACE(::testing::Message() << "key " << step);
        ASSERT_EQ(snapshot(tree), snapshot(&plain.tree));
        ASSERT_EQ(ours.entries, stock.entries);
        ASSERT_EQ(tree->verticalScrollBar()->value(), plain.tree.verticalScrollBar()->value());
        ASSERT_EQ(tree->verticalScrollBar()->maximum(), plain.tree.verticalScrollBar()->maximum());
        ASSERT_TRUE(shownRows(tree) == shownRows(&plain.tree));
    }
    // Two empty logs would be equal as well, so this makes sure that the keys did change
    // something.
    EXPECT_FALSE(ours.entries.isEmpty());
}

// In the first case End goes to library 2999 of group 0 and Space checks it. The group turns
// partial, which the reference logs as "0=1", followed by "0/2999=2"; the next Space takes both
// back to 0. The group's row is then thousands of rows above the view, while in the case of short
// groups it is on screen and has to be repainted.
INSTANTIATE_TEST_SUITE_P(Cases, TollvaneSelectionJumps,
                         ::testing::Values(JumpCase{"lastLibraryOfABigGroupTwiceAfterEnd",
                                                    1,
                                                    3000,
                                                    0,
                                                    {Qt::Key_End, Qt::Key_Space, Qt::Key_Space, Qt::Key_Space}},
                                           JumpCase{"lastLibrariesOfABigGroupWithTwoLineNamesAfterEnd",
                                                    1,
                                                    3000,
                                                    7,
                                                    {Qt::Key_End, Qt::Key_Space, Qt::Key_Up, Qt::Key_Space,
                                                     Qt::Key_Home, Qt::Key_Down, Qt::Key_Space}},
                                           JumpCase{"lastGroupsLibraryAfterEndBelowGroupsWithTwoLineNames",
                                                    3,
                                                    800,
                                                    5,
                                                    {Qt::Key_End, Qt::Key_Space, Qt::Key_PageUp, Qt::Key_Space,
                                                     Qt::Key_Home, Qt::Key_Space}},
                                           JumpCase{"librariesOfShortGroupsWithTheirGroupsInView",
                                                    4,
                                                    3,
                                                    2,
                                                    {Qt::Key_Down, Qt::Key_Space, Qt::Key_Down, Qt::Key_Space,
                                                     Qt::Key_End, Qt::Key_Space, Qt::Key_Up, Qt::Key_Space}}),
                         CaseName());

namespace {

// Runs `slot` once, on the next emission of `signal` from now on, as a script's slot connected
// after the dialog's own.
template <class Sender, class Signal> void once(Sender *sender, Signal signal, std::function<void()> slot)
{
    // The lambda has to know its own connection to cut it, but that exists only once connect() has
    // returned. The shared pointer gives both a common place for it and lives as long as the
    // lambda.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(sender, signal, sender, [connection, slot] {
        // Has to come before the call: the slot changes the tree, which emits the same signal
        // again from within, and a live connection would enter the slot once more. Qt keeps the
        // functor of a call in progress, so `slot` still exists afterwards.
        QObject::disconnect(*connection);
        slot();
    });
}

// What a script (connected to the tree or its model, as PyQt6 finds them) and the user do to
// the tree of Zeta (b, a) and alpha (c, d).
using Act = void (*)(TollvaneSelection &, QTreeWidget *);

// Deletes the group and all its libraries while the group's own setCheckState() is still running,
// so the propagation must not touch a remembered item afterwards. The check made earlier in alpha
// goes too, so OK must end up disabled.
void clearDuringAGroupCheck(TollvaneSelection &, QTreeWidget *tree)
{
    once(tree, &QTreeWidget::itemChanged, [tree] { tree->clear(); });
    toggle(itemAt(tree, "Zeta"));
}

// New items may get the addresses of those just deleted, so comparing pointers isn't enough to
// notice that the tree was replaced. The new rows must not receive the check meant for Zeta.
void clearAndRefillDuringAGroupCheck(TollvaneSelection &dialog, QTreeWidget *tree)
{
    once(tree, &QTreeWidget::itemChanged, [&dialog, tree] {
        tree->clear();
        dialog.setAvailableItems(offer({{"New", {"n", "m"}}}));
    });
    toggle(itemAt(tree, "Zeta"));
}

// Removes a library that the running group check would otherwise still have to visit or count. The
// group is left with b alone and so must show checked.
void deleteALibraryDuringAGroupCheck(TollvaneSelection &, QTreeWidget *tree)
{
    once(tree, &QTreeWidget::itemChanged, [tree] { delete itemAt(tree, "Zeta/a"); });
    toggle(itemAt(tree, "Zeta"));
}

// Deleting the group takes its libraries along. Only the check made earlier in alpha may remain in
// the selection.
void deleteTheGroupDuringItsCheck(TollvaneSelection &, QTreeWidget *tree)
{
    once(tree, &QTreeWidget::itemChanged, [tree] { delete itemAt(tree, "Zeta"); });
    toggle(itemAt(tree, "Zeta"));
}

// Adds rows while a propagation is under way. They must come in unchecked, and Zeta's check must
// still reach both its libraries.
void fillDuringAGroupCheck(TollvaneSelection &dialog, QTreeWidget *tree)
{
    once(tree, &QTreeWidget::itemChanged, [&dialog] { dialog.setAvailableItems(offer({{"New", {"n"}}})); });
    toggle(itemAt(tree, "Zeta"));
}

// The slot takes back what the group check has set for b. This later change has to win while a
// still gets checked, so Zeta must end as partial.
void uncheckALibraryTheGroupCheckSet(TollvaneSelection &, QTreeWidget *tree)
{
    once(tree, &QTreeWidget::itemChanged, [tree] { itemAt(tree, "Zeta/b")->setCheckState(0, Qt::Unchecked); });
    toggle(itemAt(tree, "Zeta"));
}

// A guard that drops all nested changes, as `updating` does in PlainSelection, would leave alpha
// unchecked here. The dialog has to take in this change although it comes during Zeta's
// propagation.
void checkALibraryOfAnotherGroupDuringAGroupCheck(TollvaneSelection &, QTreeWidget *tree)
{
    once(tree, &QTreeWidget::itemChanged, [tree] { toggle(itemAt(tree, "alpha/d")); });
    toggle(itemAt(tree, "Zeta"));
}

// A group check nested in another: alpha must reach its own libraries too, without cutting Zeta's
// propagation short.
void checkAnotherGroupDuringAGroupCheck(TollvaneSelection &, QTreeWidget *tree)
{
    once(tree, &QTreeWidget::itemChanged, [tree] { toggle(itemAt(tree, "alpha")); });
    toggle(itemAt(tree, "Zeta"));
}

// Zeta is already checked when the slot runs, so the toggle unchecks it. The outer check must then
// not go on to check the remaining libraries.
void uncheckTheGroupDuringItsCheck(TollvaneSelection &, QTreeWidget *tree)
{
    once(tree, &QTreeWidget::itemChanged, [tree] { toggle(itemAt(tree, "Zeta")); });
    toggle(itemAt(tree, "Zeta"));
}

// The other direction of the propagation: a library's check is being shown on its group when both
// are deleted.
void clearWhileTheGroupShowsALibrarysCheck(TollvaneSelection &, QTreeWidget *tree)
{
    once(tree, &QTreeWidget::itemChanged, [tree] { tree->clear(); });
    toggle(itemAt(tree, "Zeta/a"));
}

// rowsInserted comes while setAvailableItems() is still adding rows. The case expects an empty
// tree, so an interrupted fill must add nothing after the clear, not even its second group.
void clearFromRowsInsertedDuringAFill(TollvaneSelection &dialog, QTreeWidget *tree)
{
    once(tree->model(), &QAbstractItemModel::rowsInserted, [tree] { tree->clear(); });
    dialog.setAvailableItems(offer({{"New", {"n"}}, {"Other", {"o"}}}));
}

// The nested fill replaces the outer one: only "Script" may be left. once() has disconnected by
// then, so the inner fill's own rowsInserted doesn't start this again.
void refillFromRowsInsertedDuringAFill(TollvaneSelection &dialog, QTreeWidget *tree)
{
    once(tree->model(), &QAbstractItemModel::rowsInserted, [&dialog, tree] {
        tree->clear();
        dialog.setAvailableItems(offer({{"Script", {"s"}}}));
    });
    dialog.setAvailableItems(offer({{"New", {"n"}}, {"Other", {"o"}}}));
}

// itemChanged is emitted for any role, not just for the check state. A count adjusted on each
// signal would take "a" for checked twice, or for unchecked.
void tooltipOnLibraryA(TollvaneSelection &, QTreeWidget *tree)
{
    itemAt(tree, "Zeta/a")->setToolTip(0, QStringLiteral("tip"));
}

void foregroundOnLibraryB(TollvaneSelection &, QTreeWidget *tree)
{
    itemAt(tree, "Zeta/b")->setForeground(0, QBrush(Qt::red));
}

// The selection has to report the library's current text, not the one it was filled with.
void renameLibraryD(TollvaneSelection &, QTreeWidget *tree)
{
    itemAt(tree, "alpha/d")->setText(0, QStringLiteral("renamed"));
}

// A change to a group that leaves its check state alone. Taken for a click, it would overwrite the
// states of the libraries; here b has to stay checked and a unchecked.
void boldGroups(TollvaneSelection &, QTreeWidget *tree)
{
    QFont bold;
    bold.setBold(true);
    itemAt(tree, "Zeta")->setFont(0, bold);
    itemAt(tree, "alpha")->setFont(0, bold);
}

void tooltipOnGroupZeta(TollvaneSelection &, QTreeWidget *tree)
{
    itemAt(tree, "Zeta")->setToolTip(0, QStringLiteral("tip"));
}

// Without the marker the item is no longer a selectable library, though it stays checked. It drops
// out of the selection, and OK with it, while the group goes on showing the state of its children.
void takeTheMarkerFromLibraryA(TollvaneSelection &, QTreeWidget *tree)
{
    itemAt(tree, "Zeta/a")->setData(0, Qt::UserRole, QVariant());
}

// A script's own library: a plain item with the marker.
QTreeWidgetItem *scriptLibrary(const char *name, Qt::CheckState state)
{
    // The item is in no tree yet, so setting its data emits no signal. The caller has to give it
    // to a parent, which then owns it.
    auto *item = new QTreeWidgetItem(QStringList(text(name)));
    item->setCheckState(0, state);
    item->setData(0, Qt::UserRole, QStringLiteral("Library"));
    return item;
}

// The library enters unchecked and is then clicked, so it must count for OK and for its group like
// a filled one. The tooltip must not change that count, and alpha's check must work as usual
// afterwards.
void addAndCheckAScriptsLibrary(TollvaneSelection &, QTreeWidget *tree)
{
    itemAt(tree, "Zeta")->addChild(scriptLibrary("p", Qt::Unchecked));
    toggle(itemAt(tree, "Zeta/p"));
    itemAt(tree, "Zeta/p")->setToolTip(0, QStringLiteral("tip"));
    toggle(itemAt(tree, "alpha"));
}

// The group is put together outside the tree, with a checked library under an unchecked box. It
// enters as a whole and its library sends no itemChanged, so the partial state expected has to
// come from noticing the inserted row.
void addAScriptsGroupWithACheckedLibrary(TollvaneSelection &, QTreeWidget *tree)
{
    auto *group = new QTreeWidgetItem(QStringList(QStringLiteral("Own")));
    group->setCheckState(0, Qt::Unchecked);
    group->addChild(scriptLibrary("q", Qt::Checked));
    group->addChild(scriptLibrary("r", Qt::Unchecked));
    tree->addTopLevelItem(group);
}

// A deletion sends no itemChanged either. Zeta's state and the OK button have to follow from the
// removal of the row.
void deleteLibraryA(TollvaneSelection &, QTreeWidget *tree)
{
    delete itemAt(tree, "Zeta/a");
}

void takeGroupAlphaOutAndBack(TollvaneSelection &dialog, QTreeWidget *tree)
{
    // Index 1 is alpha, since the map puts Zeta first. Until it is inserted again the group
    // belongs to this function, and its checked library must not count for OK.
    QTreeWidgetItem *alpha = tree->takeTopLevelItem(1);
    EXPECT_FALSE(buttonOf(dialog, QDialogButtonBox::Ok)->isEnabled());
    // Checks d while the group is in no tree, so the dialog isn't told. Back in the tree, alpha
    // must show checked and no longer the partial state it left with.
    alpha->child(1)->setCheckState(0, Qt::Checked);
    tree->insertTopLevelItem(0, alpha);
}

// After the user's clicks `before`, `act`; then the tree and the selection as they must be.
struct ScriptCase : NamedCase<ScriptCase>
{
    std::vector<const char *> before;
    Act act;
    const char *tree;
    std::vector<const char *> selected;
};

using TollvaneSelectionScript = TollvaneSelectionTestOver<ScriptCase>;

// Every group with children shows what they are, and OK is enabled exactly while a library is
// selected.
void expectConsistent(const TollvaneSelection &dialog, const char *when)
{
    const QTreeWidget *tree = treeOf(dialog);
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        const QTreeWidgetItem *group = tree->topLevelItem(g);
        // An empty group has no libraries to agree with; its box just keeps what was last set.
        if (group->childCount() == 0)
            continue;
        // Counts by check state and not by marker, so a library without its marker still counts
        // for its group. One checked of two gives partial.
        int checked = 0;
        for (int l = 0; l < group->childCount(); ++l)
            checked += group->child(l)->checkState(0) == Qt::Checked ? 1 : 0;
        const Qt::CheckState state = checked == group->childCount() ? Qt::Checked
                                     : checked == 0                 ? Qt::Unchecked
                                                                    : Qt::PartiallyChecked;
        EXPECT_EQ(group->checkState(0), state) << group->text(0).toStdString() << ' ' << when;
    }
    EXPECT_EQ(buttonOf(dialog, QDialogButtonBox::Ok)->isEnabled(), !dialog.selectedItems().isEmpty()) << when;
}

} // namespace

TEST_P(TollvaneSelectionScript, dialogStaysConsistentWithWhatTheScriptDidLast)
{
    const ScriptCase &c = GetParam();
    TollvaneSelection dialog;
    dialog.setAvailableItems(offer({{"Zeta", {"b", "a"}}, {"alpha", {"c", "d"}}}));
    QTreeWidget *tree = treeOf(dialog);
    for (const char *click : c.before)
        toggle(itemAt(tree, click));
    c.act(dialog, tree);
    EXPECT_EQ(describe(tree), text(c.tree));
    EXPECT_EQ(dialog.selectedItems(), strings(c.selected));
    expectConsistent(dialog, "after the script");
    // The counts behind OK and the groups' states still follow every click from here.
    const std::size_t count = itemsOf(tree).size();
    // Clicks neither add nor remove rows, so the count holds, while the items are looked up by
    // index each time. Where the script left no rows the loop doesn't run.
    for (std::size_t i = 0; i < count; ++i) {
        toggle(itemsOf(tree)[i]);
        expectConsistent(dialog, "after a click");
    }
}

// An empty tree text stands for a tree without rows. In the case of the unchecked library,
// checking Zeta sets b, the slot unchecks it, a is checked all the same, and the result is
// "Zeta:P(b:U a:C)" with just a selected.
INSTANTIATE_TEST_SUITE_P(
    Cases, TollvaneSelectionScript,
    ::testing::Values(
        ScriptCase{"clearFromASlotDuringAGroupCheck", {"alpha/c"}, clearDuringAGroupCheck, "", {}},
        ScriptCase{"clearAndRefillFromASlotDuringAGroupCheck",
                   {"alpha/c"},
                   clearAndRefillDuringAGroupCheck,
                   "New:U(n:U m:U)",
                   {}},
        ScriptCase{"deleteALibraryFromASlotDuringAGroupCheck",
                   {},
                   deleteALibraryDuringAGroupCheck,
                   "Zeta:C(b:C) alpha:U(c:U d:U)",
                   {"b"}},
        ScriptCase{"deleteTheCheckedGroupFromASlotDuringItsCheck",
                   {"alpha/c"},
                   deleteTheGroupDuringItsCheck,
                   "alpha:P(c:C d:U)",
                   {"c"}},
        ScriptCase{"setAvailableItemsFromASlotDuringAGroupCheck",
                   {},
                   fillDuringAGroupCheck,
                   "Zeta:C(b:C a:C) alpha:U(c:U d:U) New:U(n:U)",
                   {"b", "a"}},
        ScriptCase{"slotUncheckingALibraryTheGroupCheckSetHasTheLastWord",
                   {},
                   uncheckALibraryTheGroupCheckSet,
                   "Zeta:P(b:U a:C) alpha:U(c:U d:U)",
                   {"a"}},
        ScriptCase{"slotCheckingALibraryOfAnotherGroupShowsThatGroupPartial",
                   {},
                   checkALibraryOfAnotherGroupDuringAGroupCheck,
                   "Zeta:C(b:C a:C) alpha:P(c:U d:C)",
                   {"b", "a", "d"}},
        ScriptCase{"slotCheckingAnotherGroupChecksItsLibrariesAfterwards",
                   {},
                   checkAnotherGroupDuringAGroupCheck,
                   "Zeta:C(b:C a:C) alpha:C(c:C d:C)",
                   {"b", "a", "c", "d"}},
        ScriptCase{"slotUncheckingTheGroupBeingCheckedHasTheLastWord",
                   {},
                   uncheckTheGroupDuringItsCheck,
                   "Zeta:U(b:U a:U) alpha:U(c:U d:U)",
                   {}},
        ScriptCase{"clearFromASlotWhileTheGroupShowsALibrarysCheck",
                   {"alpha/c"},
                   clearWhileTheGroupShowsALibrarysCheck,
                   "",
                   {}},
        ScriptCase{
            "clearFromARowsInsertedSlotDuringSetAvailableItems", {"alpha/c"}, clearFromRowsInsertedDuringAFill, "", {}},
        ScriptCase{"refillFromARowsInsertedSlotDuringSetAvailableItems",
                   {},
                   refillFromRowsInsertedDuringAFill,
                   "Script:U(s:U)",
                   {}},
        ScriptCase{"tooltipOnACheckedLibraryKeepsOkEnabled",
                   {"Zeta/a"},
                   tooltipOnLibraryA,
                   "Zeta:P(b:U a:C) alpha:U(c:U d:U)",
                   {"a"}},
        ScriptCase{"foregroundOnAnUncheckedLibraryKeepsOkDisabled",
                   {},
                   foregroundOnLibraryB,
                   "Zeta:U(b:U a:U) alpha:U(c:U d:U)",
                   {}},
        ScriptCase{"textOfACheckedLibraryChangesOnlyItsName",
                   {"alpha/c", "alpha/d"},
                   renameLibraryD,
                   "Zeta:U(b:U a:U) alpha:C(c:C renamed:C)",
                   {"c", "renamed"}},
        ScriptCase{"fontOnGroupsPassesNothingOn", {"Zeta/b"}, boldGroups, "Zeta:P(b:C a:U) alpha:U(c:U d:U)", {"b"}},
        ScriptCase{"tooltipOnAPartiallyCheckedGroupPassesNothingOn",
                   {"Zeta/a"},
                   tooltipOnGroupZeta,
                   "Zeta:P(b:U a:C) alpha:U(c:U d:U)",
                   {"a"}},
        ScriptCase{"markerTakenFromACheckedLibraryLeavesItUnlisted",
                   {"Zeta/a"},
                   takeTheMarkerFromLibraryA,
                   "Zeta:P(b:U a:C) alpha:U(c:U d:U)",
                   {}},
        ScriptCase{"scriptsOwnLibraryInAGroupIsCountedAndPassedOn",
                   {},
                   addAndCheckAScriptsLibrary,
                   "Zeta:P(b:U a:U p:C) alpha:C(c:C d:C)",
                   {"p", "c", "d"}},
        ScriptCase{"scriptsOwnGroupEnteredWithACheckedLibraryShowsItsState",
                   {},
                   addAScriptsGroupWithACheckedLibrary,
                   "Zeta:U(b:U a:U) alpha:U(c:U d:U) Own:P(q:C r:U)",
                   {"q"}},
        ScriptCase{
            "deletingTheLastCheckedLibraryDisablesOk", {"Zeta/a"}, deleteLibraryA, "Zeta:U(b:U) alpha:U(c:U d:U)", {}},
        ScriptCase{"groupTakenOutAndBackKeepsItsCheckedLibraries",
                   {"alpha/c"},
                   takeGroupAlphaOutAndBack,
                   "alpha:C(c:C d:C) Zeta:U(b:U a:U)",
                   {"c", "d"}}),
    CaseName());
