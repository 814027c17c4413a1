// SearchFieldKeys in the display dialog: Return and Escape in the search field are the search's
// (Return goes to the list's first shown row, Escape clears the search), and reach the dialog,
// which accepts or closes, only where they did before: Escape in an empty search, and Return
// anywhere else.

#include "dialogs/search_field_keys.h"
#include "tollvane_display_testing.h"

#include <QSignalSpy>

using namespace display_testing;

namespace {

// Return, or Enter of the keypad: the two keys that click the dialog's default button.
struct AcceptKey : NamedCase<AcceptKey>
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const AcceptKey AcceptKeys[] = {{"return", Qt::Key_Return, Qt::NoModifier},
                                {"keypadEnter", Qt::Key_Enter, Qt::KeypadModifier}};

// A shown, active dialog of four assays, Alpha current.
class DialogWithSearch : public DisplayTest
{
protected:
    TollvaneDisplay dialog;

    void SetUp() override
    {
        dialog.setDisplayData(R"({"Alpha": {"alias": "a"}, "Beta": {"alias": "b"}, "Zellweger": {"alias": "z"},
                                  "Zeta": {"alias": "zeta"}})");
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    // Types `text` into the search as a person does, after clicking into it.
    void typeSearch(const QString &text)
    {
        search(dialog)->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(search(dialog), text);
    }
};

class SearchFieldKeysTest : public DialogWithSearch, public ::testing::WithParamInterface<AcceptKey>
{
protected:
    void press(QWidget *widget) { QTest::keyClick(widget, GetParam().key, GetParam().modifiers); }
};

TEST_P(SearchFieldKeysTest, returnInTheSearchGoesToTheFirstShownRowAndNeverAccepts)
{
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    // Edits of the current assay, which the move to another row saves, as a click would.
    typeInto(displayName(dialog), QStringLiteral("edited"));
    typeSearch(QStringLiteral("ze"));
    ASSERT_EQ(listedAssays(dialog), (QStringList{QStringLiteral("Zellweger"), QStringLiteral("Zeta")}));
    press(search(dialog));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_EQ(QApplication::focusWidget(), listView(dialog));
    EXPECT_EQ(selectedAssays(dialog), QStringList{QStringLiteral("Zellweger")});
    EXPECT_EQ(listView(dialog)->currentIndex(), rowOf(dialog, QStringLiteral("Zellweger")));
    EXPECT_EQ(shownAssay(dialog), QStringLiteral("Zellweger"));
    EXPECT_EQ(displayName(dialog)->text(), QStringLiteral("z"));
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("Alpha"), QStringLiteral("alias")),
              QStringLiteral("\"edited\""));
    EXPECT_EQ(search(dialog)->text(), QStringLiteral("ze"));
}

TEST_P(SearchFieldKeysTest, returnInASearchThatShowsNoRowLeavesTheFocusInTheSearch)
{
    typeSearch(QStringLiteral("nothing"));
    ASSERT_TRUE(listedAssays(dialog).isEmpty());
    press(search(dialog));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(QApplication::focusWidget(), search(dialog));
    EXPECT_EQ(shownAssay(dialog), QStringLiteral("Alpha"));
}

TEST_P(SearchFieldKeysTest, returnInAnEmptySearchGoesToTheFirstRow)
{
    listView(dialog)->setCurrentIndex(rowOf(dialog, QStringLiteral("Beta")));
    search(dialog)->setFocus(Qt::MouseFocusReason);
    press(search(dialog));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(selectedAssays(dialog), QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(QApplication::focusWidget(), listView(dialog));
}

// The row Return made current, once a search hides it, leaves the list as a click's would: the
// list, given the focus by the keyboard, makes its first shown row current.
TEST_P(SearchFieldKeysTest, listFocusedAfterASearchHidTheRowReturnWentToMakesItsFirstRowCurrent)
{
    typeSearch(QStringLiteral("ze"));
    press(search(dialog));
    ASSERT_EQ(listView(dialog)->currentIndex(), rowOf(dialog, QStringLiteral("Zellweger")));
    typeSearch(QStringLiteral("ta"));
    ASSERT_EQ(listedAssays(dialog), QStringList{QStringLiteral("Zeta")});
    ASSERT_FALSE(listView(dialog)->currentIndex().isValid());
    listView(dialog)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(listView(dialog)->currentIndex(), rowOf(dialog, QStringLiteral("Zeta")));
}

// Where no search field has the focus, Return accepts as before: on a focused row of the list
// too (the person goes from the search to the list with Return, and from there to OK).
TEST_P(SearchFieldKeysTest, returnElsewhereStillAccepts)
{
    typeSearch(QStringLiteral("ze"));
    press(search(dialog));
    ASSERT_EQ(QApplication::focusWidget(), listView(dialog));
    typeInto(displayName(dialog), QStringLiteral("typed"));
    listView(dialog)->setFocus(Qt::TabFocusReason);
    press(listView(dialog));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("Zellweger"), QStringLiteral("alias")),
              QStringLiteral("\"typed\""));
}

TEST_P(SearchFieldKeysTest, returnInTheDisplayNameStillAccepts)
{
    displayName(dialog)->setFocus(Qt::TabFocusReason);
    press(displayName(dialog));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(Keys, SearchFieldKeysTest, ::testing::ValuesIn(AcceptKeys), CaseName());

using SearchFieldEscape = DialogWithSearch;

TEST_F(SearchFieldEscape, escapeInASearchWithTextClearsItAndKeepsTheEdits)
{
    typeInto(displayName(dialog), QStringLiteral("unsaved"));
    typeSearch(QStringLiteral("ze"));
    QTest::keyClick(search(dialog), Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(search(dialog)->text(), QString());
    EXPECT_EQ(listedAssays(dialog).size(), 4);
    EXPECT_EQ(displayName(dialog)->text(), QStringLiteral("unsaved"));
    EXPECT_EQ(QApplication::focusWidget(), search(dialog));
    // Clearing is an edit of the person's: Undo brings the search back.
    QTest::keyClick(search(dialog), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(search(dialog)->text(), QStringLiteral("ze"));
}

TEST_F(SearchFieldEscape, escapeInAnEmptySearchClosesTheDialog)
{
    typeSearch(QStringLiteral("ze"));
    QTest::keyClick(search(dialog), Qt::Key_Escape);
    QTest::keyClick(search(dialog), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// A key with a modifier is the field's, as it was.
TEST_F(SearchFieldEscape, shiftReturnInTheSearchNeitherMovesNorAccepts)
{
    typeSearch(QStringLiteral("ze"));
    QTest::keyClick(search(dialog), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), search(dialog));
}

} // namespace
