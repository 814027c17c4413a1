// TollvaneDisplay: the search only hides rows, and leaves the selection, the current row and the scrolling where the
// person left them.

#include "tollvane_display_cases.h"

#include <QDoubleValidator>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMetaMethod>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

using namespace display_testing;

// Searching only hides rows: no save, no other current assay, no editor reload, no check change,
// and nothing is ever newly selected by it.
struct QuietSearchCase : NamedCase<QuietSearchCase>
{
    QString before;     // search text while the selection is made
    const char *select; // the assay selected before the change
    QString after;      // the new search text
    // Stays empty when the new text hides the selected row; otherwise it holds that one assay,
    // since a search may drop a selection but not move it.
    QStringList selectedAfter;
};

using DisplayQuietSearch = DisplayTestOver<QuietSearchCase>;

// Snapshots of the editor, the saved assays and the checked boxes are taken just before the search
// text changes, then compared after the change. The editor and the saves are compared once more
// after the search is cleared, because a save or reload could also happen when the row comes back.
TEST_P(DisplayQuietSearch, searchChangeNeverSavesSwitchesOrSelects)
{
    const QuietSearchCase &c = GetParam();
    TollvaneDisplay dialog;
    // Constructed before the document is loaded, so that the testers are already there when the
    // rows are filled in and at each later filter change.
    const ModelTesters testers(dialog);
    dialog.setDisplayData(FiveAssays);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Set before the selection, because it decides where the row stands when it is selected. With
    // "Eps" the list holds Epsilon alone, at row 0; the later "e" brings Beta and Delta in above
    // it and moves it to row 2.
    search(dialog)->setText(c.before);
    selectRow(dialog, QString::fromLatin1(c.select));
    ASSERT_EQ(selectedAssays(dialog), names({c.select}));
    // The edit is left unsaved on purpose: a reload would wipe it from the editor, and a save
    // would put it in the document, so either mistake shows.
    typeInto(displayName(dialog), QStringLiteral("unsaved"));
    const QString editorBefore = editorState(dialog);
    // Read after the row was selected, since leaving one assay for another saves the one left.
    // Only saves caused by the search may make a difference here.
    const QStringList savedBefore = savedAssays(dialog);
    const QStringList checkedBefore = checkedAssays(dialog);

    // Created after the selection was made, so it records the search's signals alone.
    QSignalSpy selectionChanges(listView(dialog)->selectionModel(), &QItemSelectionModel::selectionChanged);
    search(dialog)->setText(c.after);
    // The first argument of selectionChanged holds the newly selected rows and the second the
    // deselected ones. Only the first must be empty: a hidden row may leave the selection. Looking
    // at each signal also catches a row that was selected and dropped again before the final state
    // is read.
    for (const QList<QVariant> &change : selectionChanges)
        EXPECT_TRUE(change.at(0).value<QItemSelection>().isEmpty()) << "a row was newly selected";
    EXPECT_EQ(selectedAssays(dialog), c.selectedAfter);
    EXPECT_EQ(editorState(dialog), editorBefore);
    EXPECT_EQ(savedAssays(dialog), savedBefore);
    EXPECT_EQ(checkedAssays(dialog), checkedBefore);

    search(dialog)->clear();
    EXPECT_EQ(selectedAssays(dialog), names({c.select})) << "the current assay's row comes back selected";
    EXPECT_EQ(editorState(dialog), editorBefore);
    EXPECT_EQ(savedAssays(dialog), savedBefore);
}

// The matching ignores case, as "e" has to keep Epsilon. "D" leaves Delta alone, so its row number
// falls from 2 to 0 while it stays selected; "l" keeps the rows on both sides of Beta but not Beta
// itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayQuietSearch,
    ::testing::Values(QuietSearchCase{"selectedRowHidden", QString(), "Beta", QStringLiteral("l"), {}},
                      QuietSearchCase{"firstRowHidden", QString(), "Alpha", QStringLiteral("E"), {}},
                      QuietSearchCase{"lastRowHidden", QString(), "Gamma", QStringLiteral("Alp"), {}},
                      QuietSearchCase{"rowsAboveHidden", QString(), "Delta", QStringLiteral("D"), names({"Delta"})},
                      QuietSearchCase{"rowsAboveShown", QStringLiteral("Eps"), "Epsilon", QStringLiteral("e"),
                                      names({"Epsilon"})},
                      QuietSearchCase{"everyRowHidden", QString(), "Beta", QStringLiteral("nothing matches"), {}}),
    CaseName());

// A real mouse click gives the list a current index as well as a selection. Qt's item views tend
// to answer the loss of the current row by moving to a neighbour, which here would save Beta's
// edit and load another assay.
TEST_F(DisplayTest, hidingAClickedRowMovesNothingToANeighbour)
{
    TollvaneDisplay dialog;
    const ModelTesters testers(dialog);
    dialog.setDisplayData(FiveAssays);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QListView *list = listView(dialog);
    const QRect beta = list->visualRect(rowOf(dialog, QStringLiteral("Beta")));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, beta.center());
    ASSERT_EQ(selectedAssays(dialog), names({"Beta"}));
    ASSERT_EQ(list->currentIndex().data(Qt::UserRole).toString(), QStringLiteral("Beta"));
    // Alpha was shown first, and the click on Beta saved it. Beta must not join this list until
    // OK.
    ASSERT_EQ(savedAssays(dialog), names({"Alpha"}));
    typeInto(displayName(dialog), QStringLiteral("unsaved"));
    const QString editorBefore = editorState(dialog);

    QSignalSpy selectionChanges(list->selectionModel(), &QItemSelectionModel::selectionChanged);
    search(dialog)->setText(QStringLiteral("l")); // Alpha, Delta, Epsilon
    for (const QList<QVariant> &change : selectionChanges)
        EXPECT_TRUE(change.at(0).value<QItemSelection>().isEmpty()) << "a neighbour was selected, if only in passing";
    EXPECT_TRUE(selectedAssays(dialog).isEmpty());
    // The list has no current row now, though the dialog still holds Beta as its current assay;
    // the two are separate states.
    EXPECT_FALSE(list->currentIndex().isValid());
    EXPECT_EQ(editorState(dialog), editorBefore);
    EXPECT_EQ(savedAssays(dialog), names({"Alpha"}));

    search(dialog)->clear();
    EXPECT_EQ(selectedAssays(dialog), names({"Beta"}));
    EXPECT_EQ(editorState(dialog), editorBefore);

    // OK stores the editor into the dialog's current assay, so the alias ending up in Beta shows
    // which assay that was throughout.
    button(dialog, QDialogButtonBox::Ok)->click();
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("Beta"), QStringLiteral("alias")),
              QStringLiteral("\"unsaved\""))
        << "Beta stayed current";
}

// The counterpart of the hidden row: Gamma moves from row 4 to row 0, and both the selection and
// the current index have to move with it.
TEST_F(DisplayTest, clickedRowThatStaysShownKeepsSelectionAndCurrentIndex)
{
    TollvaneDisplay dialog;
    const ModelTesters testers(dialog);
    dialog.setDisplayData(FiveAssays);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QListView *list = listView(dialog);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(rowOf(dialog, QStringLiteral("Gamma"))).center());
    search(dialog)->setText(QStringLiteral("m")); // Gamma only: every row above it goes
    EXPECT_EQ(selectedAssays(dialog), names({"Gamma"}));
    EXPECT_EQ(list->currentIndex().data(Qt::UserRole).toString(), QStringLiteral("Gamma"));
    // The key acts on the current index, not on the selection, so this checks that the index is
    // usable and not merely reported. Gamma starts unchecked, and Alpha and Epsilon are checked by
    // the document.
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(checkedAssays(dialog), names({"Alpha", "Epsilon", "Gamma"})) << "space toggles the current row's box";
}

namespace {

// Names are padded to three digits, so 7 gives "Assay 007". QJsonObject keeps its keys sorted, and
// without the padding "Assay 10" would come before "Assay 2"; with it, row n is assay n for counts
// up to 1000.
QByteArray numberedAssays(int count)
{
    QJsonObject document;
    for (int i = 0; i < count; ++i)
        document.insert(QStringLiteral("Assay %1").arg(i, 3, 10, QLatin1Char('0')), QJsonObject{});
    return QJsonDocument(document).toJson();
}

// The point lies one pixel inside the viewport, clear of its very edge. Where no row is there, the
// invalid index gives an empty string.
QString topRowOf(const QListView *list)
{
    return list->indexAt(QPoint(1, 1)).data(Qt::UserRole).toString();
}

} // namespace

// Scrolled down with a row at the top current, the person types into the search.
struct SearchScrollCase : NamedCase<SearchScrollCase>
{
    const char *typed;
    int scrolledTo; // the row at the top of the list before typing; -1 for the bottom
};

using DisplaySearchScroll = DisplayTestOver<SearchScrollCase>;

// The current row is left behind out of view at row 0, so any scrolling to it after a filter
// change shows as a different top row.
TEST_P(DisplaySearchScroll, typingNeverScrollsTheListToTheCurrentRow)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(numberedAssays(200));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QListView *list = listView(dialog);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(proxy(dialog)->index(0, 0)).center());
    ASSERT_EQ(list->currentIndex().row(), 0);
    QScrollBar *bar = list->verticalScrollBar();
    if (GetParam().scrolledTo < 0)
        bar->setValue(bar->maximum());
    else
        list->scrollTo(proxy(dialog)->index(GetParam().scrolledTo, 0), QAbstractItemView::PositionAtTop);
    // Guards the test itself: in a list that had not scrolled, a jump to the top could not be
    // seen.
    ASSERT_GT(bar->value(), 0);
    const QString top = topRowOf(list);
    const QString bottom = list->indexAt(list->viewport()->rect().bottomLeft()).data(Qt::UserRole).toString();

    QTest::mouseClick(search(dialog), Qt::LeftButton);
    // Keys arrive one at a time, so "assay" changes the filter five times, and the list must hold
    // still through each.
    QTest::keyClicks(search(dialog), QString::fromLatin1(GetParam().typed));
    // Lets the view do work it has queued, so that a late scroll is not missed by the checks
    // below.
    QCoreApplication::processEvents();
    EXPECT_GT(bar->value(), 0) << "the list jumped to the top";
    EXPECT_EQ(topRowOf(list), top);
    // The bottom row and the current row are comparable only if nothing was hidden. With "1",
    // Assay 000 is gone and 119 of the 200 rows remain; Assay 100, at the top, becomes row 19 and
    // must still be at the top.
    if (proxy(dialog)->rowCount() == 200) {
        EXPECT_EQ(list->indexAt(list->viewport()->rect().bottomLeft()).data(Qt::UserRole).toString(), bottom);
        EXPECT_EQ(list->currentIndex().data(Qt::UserRole).toString(), QStringLiteral("Assay 000"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplaySearchScroll,
                         ::testing::Values(SearchScrollCase{"letterThatHidesNothing", "a", -1},
                                           SearchScrollCase{"wordThatHidesNothing", "assay", -1},
                                           // Hides Assay 000, the current row, and most rows above.
                                           SearchScrollCase{"digitThatHidesRowsAboveTheTop", "1", 100}),
                         CaseName());

// The person selects an assay of a long list, then searches: while no row is selected, the
// search that shows the current assay's row again makes it the selected and current row again,
// in view, as quietly as the search itself (no save, no reload of the editor).
void clickRow(TollvaneDisplay &dialog, const QString &assay)
{
    QListView *list = listView(dialog);
    const QModelIndex row = rowOf(dialog, assay);
    // Needed before the click: the rectangle of a row scrolled out of view lies outside the
    // viewport, and the click would miss it. The rectangle is read afterwards for the same reason.
    list->scrollTo(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
}

struct PlaceCase : NamedCase<PlaceCase>
{
    std::function<void(TollvaneDisplay &)> steps; // after Assay 299 was clicked
    const char *selected;                         // the selected and current row after; "" for none
};

using DisplaySearchPlace = DisplayTestOver<PlaceCase>;

// Assay 299 is the last row, far from the top, so coming back to it also needs scrolling.
TEST_P(DisplaySearchPlace, currentAssaysRowShownAgainIsSelectedAndCurrentAgain)
{
    const PlaceCase &c = GetParam();
    TollvaneDisplay dialog;
    const ModelTesters testers(dialog);
    dialog.setDisplayData(numberedAssays(300));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QListView *list = listView(dialog);
    clickRow(dialog, QStringLiteral("Assay 299"));
    ASSERT_EQ(selectedAssays(dialog), QStringList{QStringLiteral("Assay 299")});
    typeInto(displayName(dialog), QStringLiteral("unsaved"));
    const QString editorBefore = editorState(dialog);

    c.steps(dialog);
    QCoreApplication::processEvents();
    const QString selected = QString::fromLatin1(c.selected);
    EXPECT_EQ(selectedAssays(dialog), selected.isEmpty() ? QStringList() : QStringList{selected});
    // With no current row the invalid index yields an empty string, which equals the "" of the
    // case.
    EXPECT_EQ(list->currentIndex().data(Qt::UserRole).toString(), selected);
    // The remaining checks concern the unsaved edit of Assay 299, so they apply only where it is
    // the selected row again.
    if (selected != QStringLiteral("Assay 299"))
        return;
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(rowOf(dialog, selected)))) << "the row is in view";
    EXPECT_EQ(editorState(dialog), editorBefore) << "the editor was not reloaded";
    button(dialog, QDialogButtonBox::Ok)->click();
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("Assay 299"), QStringLiteral("alias")),
              QStringLiteral("\"unsaved\""))
        << "the edit was saved once, into the assay shown";
    // Assay 000 was shown before the click; its empty alias shows that the edit did not land
    // there.
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("Assay 000"), QStringLiteral("alias")),
              QStringLiteral("\"\""));
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplaySearchPlace,
                         ::testing::Values(
                             // "Assay 299" has no 1: the search hides it.
                             PlaceCase{"hiddenThenShownByClearingTheSearch",
                                       [](TollvaneDisplay &d) {
                                           search(d)->setText(QStringLiteral("1"));
                                           search(d)->clear();
                                       },
                                       "Assay 299"},
                             PlaceCase{"hiddenThenAnotherTextThatStillHidesIt",
                                       [](TollvaneDisplay &d) {
                                           search(d)->setText(QStringLiteral("1"));
                                           // "12" keeps rows such as 012 and 120 but not 299, so a
                                           // second search must not select one of them in its
                                           // place.
                                           search(d)->setText(QStringLiteral("12"));
                                       },
                                       ""},
                             PlaceCase{"hiddenThenStillHiddenThenShown",
                                       [](TollvaneDisplay &d) {
                                           search(d)->setText(QStringLiteral("1"));
                                           search(d)->setText(QStringLiteral("12"));
                                           search(d)->setText(QStringLiteral("9"));
                                       },
                                       "Assay 299"},
                             PlaceCase{"hiddenThenShownAfterClear",
                                       [](TollvaneDisplay &d) {
                                           search(d)->setText(QStringLiteral("1"));
                                           // Clear unchecks boxes, which moves no selection, so
                                           // the hidden assay must still be the one that returns.
                                           child<QPushButton>(d, "clearButton")->click();
                                           search(d)->clear();
                                       },
                                       "Assay 299"},
                             PlaceCase{"hiddenThenShownByBackspace",
                                       [](TollvaneDisplay &d) {
                                           // No name has an x, so the list is empty for "x", "x1"
                                           // and "x" again; only the second Backspace shows the
                                           // rows.
                                           QTest::keyClicks(search(d), QStringLiteral("x1"));
                                           QTest::keyClick(search(d), Qt::Key_Backspace);
                                           QTest::keyClick(search(d), Qt::Key_Backspace);
                                       },
                                       "Assay 299"},
                             // The person chose another assay meanwhile: that one stays the selected row.
                             PlaceCase{"anotherAssaySelectedWhileHidden",
                                       [](TollvaneDisplay &d) {
                                           search(d)->setText(QStringLiteral("1"));
                                           // Assay 100 contains a 1 and can be clicked while 299
                                           // is hidden. It becomes the current assay, so clearing
                                           // the search has no reason to go back to 299.
                                           clickRow(d, QStringLiteral("Assay 100"));
                                           search(d)->clear();
                                       },
                                       "Assay 100"}),
                         CaseName());
