// TollvaneDisplay under a script's changes: rows changed before Select all, and slots that refill or loop while the
// dialog works.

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

// Rows that a script changed before Select all, heard by nobody: the dialog follows the model's
// rows and names, not the document's, and ends as setting each box in turn does.
struct ChangedRowsCase : NamedCase<ChangedRowsCase>
{
    std::function<void(QStandardItemModel &)> change;
};

using DisplaySelectAllOverChangedRows = DisplayTestOver<ChangedRowsCase>;

TEST_P(DisplaySelectAllOverChangedRows, endsAsSettingEachBoxInTurn)
{
    const ChangedRowsCase &c = GetParam();
    const auto prepareRows = [&c](TollvaneDisplay &d) {
        d.setDisplayData(FiveAssays);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        typeInto(displayName(d), QStringLiteral("unsaved"));
        c.change(*model(d));
    };
    TollvaneDisplay expected;
    prepareRows(expected);
    for (int row = 0; row < model(expected)->rowCount(); ++row)
        model(expected)->item(row)->setData(int(Qt::Checked), Qt::CheckStateRole);
    TollvaneDisplay dialog;
    prepareRows(dialog);
    click(dialog, "selectButton");
    EXPECT_EQ(checkedAssays(dialog), checkedAssays(expected));
    EXPECT_EQ(selectedAssays(dialog), selectedAssays(expected));
    EXPECT_EQ(shownAssay(dialog), shownAssay(expected));
    EXPECT_EQ(editorState(dialog), editorState(expected));
    EXPECT_EQ(dialog.displayData(), expected.displayData());
}

// The changes of a script to the rows that no box follows: a renamed assay, the rows in another
// order, a row added, one removed, an item replaced.
const auto ChangedRows = ::testing::Values(
    ChangedRowsCase{
        "renamed",
        [](QStandardItemModel &m) { m.item(2)->setData(QStringLiteral("Renamed"), Qt::UserRole); },
    },
    ChangedRowsCase{"sorted", [](QStandardItemModel &m) { m.sort(0, Qt::DescendingOrder); }},
    ChangedRowsCase{"rowInserted",
                    [](QStandardItemModel &m) {
                        auto *item = new QStandardItem(QStringLiteral("Added"));
                        item->setData(QStringLiteral("Added"), Qt::UserRole);
                        item->setCheckable(true);
                        m.insertRow(1, item);
                    }},
    ChangedRowsCase{"rowRemoved", [](QStandardItemModel &m) { m.removeRow(1); }},
    ChangedRowsCase{"itemReplaced", [](QStandardItemModel &m) {
                        auto *item = new QStandardItem(QStringLiteral("Replacement"));
                        item->setData(QStringLiteral("Replacement"), Qt::UserRole);
                        item->setCheckState(Qt::Unchecked);
                        m.setItem(3, item);
                    }});

INSTANTIATE_TEST_SUITE_P(Cases, DisplaySelectAllOverChangedRows, ChangedRows, CaseName());

// The document written after such a change has one member per row as the model holds it, each
// with its box, and the members of the rows left as they were, as written before the change.
using DisplayDataOverChangedRows = DisplayTestOver<ChangedRowsCase>;

TEST_P(DisplayDataOverChangedRows, holdsTheRowsAsTheModelHoldsThem)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(FiveAssays);
    const QJsonObject before = QJsonDocument::fromJson(dialog.displayData()).object();
    GetParam().change(*model(dialog));
    // Boxes cleared, which moves no selection (a checked box selects its row, and saves the one
    // the selection leaves).
    model(dialog)->item(0)->setCheckState(Qt::Unchecked);
    model(dialog)->item(model(dialog)->rowCount() - 1)->setCheckState(Qt::Unchecked);
    const QJsonObject written = QJsonDocument::fromJson(dialog.displayData()).object();
    QStringList names;
    for (int row = 0; row < model(dialog)->rowCount(); ++row) {
        const QStandardItem *item = model(dialog)->item(row);
        const QString name = item->data(Qt::UserRole).toString();
        names.append(name);
        QJsonObject member = written.value(name).toObject();
        EXPECT_EQ(member.take(QStringLiteral("selected")), QJsonValue(item->checkState() == Qt::Checked))
            << name.toStdString();
        if (before.contains(name)) {
            QJsonObject expected = before.value(name).toObject();
            expected.remove(QStringLiteral("selected"));
            EXPECT_EQ(member, expected) << name.toStdString();
        }
    }
    names.sort();
    EXPECT_EQ(written.keys(), names);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayDataOverChangedRows, ChangedRows, CaseName());

// A script's slot on the list model's itemChanged runs inside Select all and Clear, once for each
// box they change, and may refill or clear the dialog, or start Select all or Clear itself. The
// loop touches no item that is gone (the AddressSanitizer build checks it), and the dialog ends
// as the same calls, made one after another on their own, leave it: a refill leaves the new
// document with its first row selected and shown and nothing of the loop in it; a loop the slot
// starts goes on from where the running one is.
struct ReentryCase : NamedCase<ReentryCase>
{
    const char *button;  // the button clicked
    const char *firesOn; // the assay whose change sets the slot off
    std::function<void(TollvaneDisplay &)> script;
    // The same done without a loop: from the prepared dialog, the boxes that the loop changes
    // before the slot runs, the script's calls, and the changes that the loop makes afterwards.
    std::function<void(TollvaneDisplay &)> oneByOne;
};

using DisplayLoopReentry = DisplayTestOver<ReentryCase>;

TEST_P(DisplayLoopReentry, slotOnItemChangedThatRefillsOrLoopsLeavesTheDialogAsTheCallsOneByOne)
{
    const ReentryCase &c = GetParam();
    TollvaneDisplay expected;
    prepare(expected);
    c.oneByOne(expected);

    TollvaneDisplay dialog;
    // Only on the list: QAbstractItemModelTester, a later receiver of the item model's
    // dataChanged than the slot, would read the index of an item that the refill deleted.
    const QAbstractItemModelTester tester(listView(dialog)->model(),
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    prepare(dialog);
    QObject script;
    bool fired = false;
    QObject::connect(model(dialog), &QStandardItemModel::itemChanged, &script, [&](QStandardItem *item) {
        if (fired || item->data(Qt::UserRole).toString() != QString::fromLatin1(c.firesOn))
            return;
        fired = true;
        c.script(dialog);
    });
    click(dialog, c.button);
    ASSERT_TRUE(fired);
    expectSameDialog(dialog, expected);

    // Nothing of the loop is left behind: checking a box selects its assay, as it does outside one.
    const QStringList listed = listedAssays(dialog);
    if (listed.isEmpty())
        return;
    for (TollvaneDisplay *each : {&dialog, &expected}) {
        setChecked(*each, listed.last(), false);
        setChecked(*each, listed.last(), true);
    }
    EXPECT_EQ(selectedAssays(dialog), QStringList{listed.last()});
    expectSameDialog(dialog, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayLoopReentry,
    ::testing::Values(ReentryCase{"selectAllRefilledOnItsFirstNewlyChecked", "selectButton", "Beta",
                                  [](TollvaneDisplay &d) { d.setDisplayData(NewDocument); },
                                  [](TollvaneDisplay &d) {
                                      setChecked(d, QStringLiteral("Beta"), true);
                                      d.setDisplayData(NewDocument);
                                  }},
                      ReentryCase{"selectAllRefilledOnItsLastNewlyChecked", "selectButton", "Gamma",
                                  [](TollvaneDisplay &d) { d.setDisplayData(NewDocument); },
                                  [](TollvaneDisplay &d) {
                                      for (const char *assay : {"Beta", "Delta", "Gamma"})
                                          setChecked(d, QString::fromLatin1(assay), true);
                                      d.setDisplayData(NewDocument);
                                  }},
                      ReentryCase{"selectAllRefilledThenTheScriptChecksANewAssay", "selectButton", "Delta",
                                  [](TollvaneDisplay &d) {
                                      d.setDisplayData(NewDocument);
                                      setChecked(d, QStringLiteral("Omega"), true);
                                  },
                                  [](TollvaneDisplay &d) {
                                      setChecked(d, QStringLiteral("Beta"), true);
                                      setChecked(d, QStringLiteral("Delta"), true);
                                      d.setDisplayData(NewDocument);
                                      setChecked(d, QStringLiteral("Omega"), true);
                                  }},
                      // The editor keeps what it showed last: Delta, which the loop had made current.
                      ReentryCase{"selectAllClearedByAnEmptyDocument", "selectButton", "Delta",
                                  [](TollvaneDisplay &d) { d.setDisplayData(QByteArray()); },
                                  [](TollvaneDisplay &d) {
                                      setChecked(d, QStringLiteral("Beta"), true);
                                      setChecked(d, QStringLiteral("Delta"), true);
                                      d.setDisplayData(QByteArray());
                                  }},
                      ReentryCase{"clearRefilled", "clearButton", "Alpha",
                                  [](TollvaneDisplay &d) { d.setDisplayData(NewDocument); },
                                  [](TollvaneDisplay &d) {
                                      setChecked(d, QStringLiteral("Alpha"), false);
                                      d.setDisplayData(NewDocument);
                                  }},
                      ReentryCase{"selectAllStartedAgainByTheScript", "selectButton", "Beta",
                                  [](TollvaneDisplay &d) { click(d, "selectButton"); },
                                  [](TollvaneDisplay &d) { click(d, "selectButton"); }},
                      ReentryCase{"clearStartedByTheScriptInSelectAll", "selectButton", "Beta",
                                  [](TollvaneDisplay &d) { click(d, "clearButton"); },
                                  [](TollvaneDisplay &d) {
                                      setChecked(d, QStringLiteral("Beta"), true);
                                      click(d, "clearButton");
                                      for (const char *assay : {"Delta", "Epsilon", "Gamma"})
                                          setChecked(d, QString::fromLatin1(assay), true);
                                  }},
                      ReentryCase{"selectAllStartedByTheScriptInClear", "clearButton", "Alpha",
                                  [](TollvaneDisplay &d) { click(d, "selectButton"); },
                                  [](TollvaneDisplay &d) {
                                      setChecked(d, QStringLiteral("Alpha"), false);
                                      click(d, "selectButton");
                                      for (const char *assay : {"Beta", "Delta", "Epsilon", "Gamma"})
                                          setChecked(d, QString::fromLatin1(assay), false);
                                  }},
                      // A slot that sets the box the loop has just set back: the dialog hears the
                      // box's second change as it is, not as the loop set it.
                      ReentryCase{"clearWhoseBoxTheScriptChecksAgain", "clearButton", "Epsilon",
                                  [](TollvaneDisplay &d) { setChecked(d, QStringLiteral("Epsilon"), true); },
                                  [](TollvaneDisplay &d) {
                                      setChecked(d, QStringLiteral("Alpha"), false);
                                      setChecked(d, QStringLiteral("Epsilon"), false);
                                      setChecked(d, QStringLiteral("Epsilon"), true);
                                  }},
                      ReentryCase{"selectAllWhoseBoxTheScriptUnchecksAgain", "selectButton", "Beta",
                                  [](TollvaneDisplay &d) { setChecked(d, QStringLiteral("Beta"), false); },
                                  [](TollvaneDisplay &d) {
                                      setChecked(d, QStringLiteral("Beta"), true);
                                      setChecked(d, QStringLiteral("Beta"), false);
                                      for (const char *assay : {"Delta", "Gamma"})
                                          setChecked(d, QString::fromLatin1(assay), true);
                                  }},
                      // A slot's choice of row while Select all runs is followed like the loop's own.
                      ReentryCase{"scriptSelectsARowInSelectAll", "selectButton", "Delta",
                                  [](TollvaneDisplay &d) { selectRow(d, QStringLiteral("Epsilon")); },
                                  [](TollvaneDisplay &d) {
                                      setChecked(d, QStringLiteral("Beta"), true);
                                      setChecked(d, QStringLiteral("Delta"), true);
                                      selectRow(d, QStringLiteral("Epsilon"));
                                      setChecked(d, QStringLiteral("Gamma"), true);
                                  }}),
    CaseName());

// A script's slot on a change of the search filter refills or clears the dialog while the search
// field's change runs; the search then leaves the list as the new document made it.
struct SearchReentryCase : NamedCase<SearchReentryCase>
{
    bool beforeTheRowsChange; // on layoutAboutToBeChanged rather than layoutChanged
    QByteArray document;
};

using DisplaySearchReentry = DisplayTestOver<SearchReentryCase>;

TEST_P(DisplaySearchReentry, slotOnTheFilterThatRefillsLeavesTheNewDocumentFiltered)
{
    const SearchReentryCase &c = GetParam();
    // A current row that the search keeps, held across the filter's change (as the top row is).
    const auto clickDelta = [](TollvaneDisplay &d) {
        QListView *list = listView(d);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(rowOf(d, QStringLiteral("Delta"))).center());
        ASSERT_EQ(list->currentIndex().data(Qt::UserRole).toString(), QStringLiteral("Delta"));
    };
    TollvaneDisplay expected;
    prepare(expected);
    clickDelta(expected);
    search(expected)->setText(QStringLiteral("e"));
    expected.setDisplayData(c.document);

    TollvaneDisplay dialog;
    const ModelTesters testers(dialog);
    prepare(dialog);
    clickDelta(dialog);
    QObject script;
    bool fired = false;
    const auto refill = [&] {
        if (std::exchange(fired, true))
            return;
        dialog.setDisplayData(c.document);
    };
    if (c.beforeTheRowsChange)
        QObject::connect(proxy(dialog), &QAbstractItemModel::layoutAboutToBeChanged, &script, refill);
    else
        QObject::connect(proxy(dialog), &QAbstractItemModel::layoutChanged, &script, refill);
    search(dialog)->setText(QStringLiteral("e"));
    ASSERT_TRUE(fired);
    expectSameDialog(dialog, expected);
    search(dialog)->clear();
    search(expected)->clear();
    expectSameDialog(dialog, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplaySearchReentry,
                         ::testing::Values(SearchReentryCase{"refilledAfterTheRowsChange", false, NewDocument},
                                           SearchReentryCase{"refilledBeforeTheRowsChange", true, NewDocument},
                                           SearchReentryCase{"clearedAfterTheRowsChange", false, QByteArray("{}")},
                                           SearchReentryCase{"clearedBeforeTheRowsChange", true, QByteArray("{}")}),
                         CaseName());
