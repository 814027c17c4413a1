// SearchFilterProxyModel under changes of its source: what it reports for each, sound under
// QAbstractItemModelTester, and the rows and persistent indexes of the stock proxy.

#include "search_filter_testing.h"

using namespace display_testing;
using namespace search_filter_testing;

namespace {

// What a proxy reports, in order: inserted and removed rows, changed rows, layout changes, resets.
class Reports
{
public:
    // The connected lambdas hold `this` and last as long as the model, so a recorder must stay at
    // its address, and the model must report nothing once the recorder is gone. In the test below
    // it is declared after the proxy and so is destroyed before it.
    explicit Reports(QAbstractItemModel *model)
    {
        using Model = QAbstractItemModel;
        const auto range = [this](const char *what) {
            // The inner lambda is the slot. It copies `what`, because the outer call has returned
            // by the time a signal comes. An insertion of one row at 2 arrives as first 2, last 2
            // and is written "inserted 2-2".
            return [this, what](const QModelIndex &, int first, int last) {
                entries.append(QStringLiteral("%1 %2-%3").arg(QLatin1String(what)).arg(first).arg(last));
            };
        };
        QObject::connect(model, &Model::rowsInserted, model, range("inserted"));
        QObject::connect(model, &Model::rowsRemoved, model, range("removed"));
        // Only the rows are kept, not the roles, so a rename and a checked box in row 2 both read
        // "changed 2-2".
        QObject::connect(model, &Model::dataChanged, model,
                         [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                             entries.append(QStringLiteral("changed %1-%2").arg(topLeft.row()).arg(bottomRight.row()));
                         });
        QObject::connect(model, &Model::layoutChanged, model, [this] { entries.append(QStringLiteral("layout")); });
        QObject::connect(model, &Model::modelReset, model, [this] { entries.append(QStringLiteral("reset")); });
    }
    // All five signals append to this one list, so it keeps their order across kinds and a case
    // can expect a reset before the insertions that follow it.
    QStringList entries;
};

// One change of the source or of the search over alpha, beta, gamma, delta and epsilon, searched
// for "a" (epsilon hidden): what the proxy reports, and the rows it shows afterwards.
struct ProxyCase : NamedCase<ProxyCase>
{
    // Gets both models; a case edits the source or calls the proxy and leaves the other argument
    // unnamed.
    std::function<void(QStandardItemModel &, SearchFilterProxyModel &)> change;
    QStringList reports;
    QStringList shown;
};

using SearchFilterProxyCase = ::testing::TestWithParam<ProxyCase>;

// The model takes ownership of the new item, so nothing here deletes it.
void insertAt(QStandardItemModel &source, int row, const char *name)
{
    source.insertRow(row, new QStandardItem(QString::fromLatin1(name)));
}

// setText() makes the source report dataChanged for the row, which is the proxy's cue that the row
// may now enter or leave the list.
void rename(QStandardItemModel &source, int row, const char *name)
{
    source.item(row)->setText(QString::fromLatin1(name));
}

// One change of the check boxes of the rows first to last, as a model reports many at once.
void changeBoxes(QStandardItemModel &source, int first, int last)
{
    // The signal is emitted by hand and no box changes its state: one signal covers the whole
    // range, which setting the boxes one by one would not give. The role tells observers that the
    // names are as they were.
    Q_EMIT source.dataChanged(source.index(first, 0), source.index(last, 0), {Qt::CheckStateRole});
}

} // namespace

TEST_P(SearchFilterProxyCase, reportsTheChangeAndShowsTheRowsThatMatch)
{
    const ProxyCase &c = GetParam();
    QStandardItemModel source;
    // The one name without an "a" is last, so proxy rows 0 to 3 are source rows 0 to 3 and the
    // cases can use the same numbers on both sides. Source row 4 is the hidden one.
    for (const char *name : {"alpha", "beta", "gamma", "delta", "epsilon"}) {
        auto *item = new QStandardItem(QString::fromLatin1(name));
        item->setCheckable(true);
        source.appendRow(item);
    }
    SearchFilterProxyModel ours;
    ours.setSourceModel(&source);
    // Attached before the search text is set, so the tester watches that change as well as the
    // case's own. In Fatal mode the first inconsistency it sees ends the run.
    QAbstractItemModelTester tester(&ours, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ours.setSearchText(QStringLiteral("a"));
    // Connected only after the search for "a", whose layout change would otherwise stand first in
    // every case's list.
    const Reports reports(&ours);
    c.change(source, ours);
    // The whole lists are compared, so an extra, missing or reordered report fails the case even
    // where the rows shown are right.
    EXPECT_EQ(reports.entries, c.reports);
    EXPECT_EQ(rowsOf(ours), c.shown);
}

// Row numbers in the expected reports are the proxy's at the moment of the report. A change of
// source rows 1 to 4 reads "changed 1-3", as row 4 is hidden. The stock filter for "e" takes out
// gamma at 2 and then alpha at 0; in the other order gamma would already have moved to 1. An empty
// report list means the proxy must stay silent.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchFilterProxyCase,
    ::testing::Values(
        ProxyCase{"insertOneRowInTheMiddle",
                  [](QStandardItemModel &s, SearchFilterProxyModel &) { insertAt(s, 2, "kappa"); },
                  {QStringLiteral("inserted 2-2")},
                  {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("kappa"), QStringLiteral("gamma"),
                   QStringLiteral("delta")}},
        ProxyCase{"insertARowThatDoesNotMatch",
                  [](QStandardItemModel &s, SearchFilterProxyModel &) { insertAt(s, 0, "omicron"); },
                  {},
                  {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma"), QStringLiteral("delta")}},
        ProxyCase{"removeTheLastShownRow",
                  [](QStandardItemModel &s, SearchFilterProxyModel &) { s.removeRow(3); },
                  {QStringLiteral("removed 3-3")},
                  {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}},
        ProxyCase{"removeAHiddenRow",
                  [](QStandardItemModel &s, SearchFilterProxyModel &) { s.removeRow(4); },
                  {},
                  {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma"), QStringLiteral("delta")}},
        ProxyCase{"renameARowSoItMatches",
                  [](QStandardItemModel &s, SearchFilterProxyModel &) { rename(s, 4, "epsilona"); },
                  {QStringLiteral("inserted 4-4")},
                  {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma"), QStringLiteral("delta"),
                   QStringLiteral("epsilona")}},
        ProxyCase{"renameSoItNoLongerMatches",
                  [](QStandardItemModel &s, SearchFilterProxyModel &) { rename(s, 1, "bet"); },
                  {QStringLiteral("removed 1-1")},
                  {QStringLiteral("alpha"), QStringLiteral("gamma"), QStringLiteral("delta")}},
        ProxyCase{
            "renameKeepingTheMatch",
            [](QStandardItemModel &s, SearchFilterProxyModel &) { rename(s, 2, "gamma ray"); },
            {QStringLiteral("changed 2-2")},
            {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma ray"), QStringLiteral("delta")}},
        ProxyCase{"checkAShownRowsBox",
                  [](QStandardItemModel &s, SearchFilterProxyModel &) { s.item(3)->setCheckState(Qt::Checked); },
                  {QStringLiteral("changed 3-3")},
                  {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma"), QStringLiteral("delta")}},
        ProxyCase{"checkAHiddenRowsBox",
                  [](QStandardItemModel &s, SearchFilterProxyModel &) { s.item(4)->setCheckState(Qt::Checked); },
                  {},
                  {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma"), QStringLiteral("delta")}},
        ProxyCase{"changeOfManyRowsTheLastHidden",
                  [](QStandardItemModel &s, SearchFilterProxyModel &) { changeBoxes(s, 1, 4); },
                  {QStringLiteral("changed 1-3")},
                  {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma"), QStringLiteral("delta")}},
        ProxyCase{"changeOfEveryRow",
                  [](QStandardItemModel &s, SearchFilterProxyModel &) { changeBoxes(s, 0, 4); },
                  {QStringLiteral("changed 0-3")},
                  {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma"), QStringLiteral("delta")}},
        ProxyCase{"sourceReset",
                  [](QStandardItemModel &s, SearchFilterProxyModel &) {
                      // Both new names contain the searched "a", so both are listed, and each
                      // append gives its own report after the reset.
                      s.clear();
                      s.appendRow(new QStandardItem(QStringLiteral("kappa")));
                      s.appendRow(new QStandardItem(QStringLiteral("zeta")));
                  },
                  {QStringLiteral("reset"), QStringLiteral("inserted 0-0"), QStringLiteral("inserted 1-1")},
                  {QStringLiteral("kappa"), QStringLiteral("zeta")}},
        ProxyCase{"sourceSorted",
                  [](QStandardItemModel &s, SearchFilterProxyModel &) { s.sort(0, Qt::DescendingOrder); },
                  {QStringLiteral("layout")},
                  {QStringLiteral("gamma"), QStringLiteral("delta"), QStringLiteral("beta"), QStringLiteral("alpha")}},
        ProxyCase{"newTextNarrows",
                  [](QStandardItemModel &, SearchFilterProxyModel &p) { p.setSearchText(QStringLiteral("ta")); },
                  {QStringLiteral("layout")},
                  {QStringLiteral("beta"), QStringLiteral("delta")}},
        ProxyCase{"textWidened",
                  [](QStandardItemModel &, SearchFilterProxyModel &p) { p.setSearchText(QString()); },
                  {QStringLiteral("layout")},
                  {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma"), QStringLiteral("delta"),
                   QStringLiteral("epsilon")}},
        ProxyCase{"textReplacedByOneThatShowsOthers",
                  [](QStandardItemModel &, SearchFilterProxyModel &p) { p.setSearchText(QStringLiteral("PS")); },
                  {QStringLiteral("layout")},
                  {QStringLiteral("epsilon")}},
        ProxyCase{"sameTextAgain",
                  [](QStandardItemModel &, SearchFilterProxyModel &p) { p.setSearchText(QStringLiteral("a")); },
                  {},
                  {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma"), QStringLiteral("delta")}},
        // The stock filter's own incremental update: each run of rows that goes, from the last.
        ProxyCase{"stockFilterOfACallerBesideTheSearch",
                  [](QStandardItemModel &, SearchFilterProxyModel &p) { p.setFilterFixedString(QStringLiteral("e")); },
                  {QStringLiteral("removed 2-2"), QStringLiteral("removed 0-0")},
                  {QStringLiteral("beta"), QStringLiteral("delta")}}),
    CaseName());

// A text is one layout change, and rows that change or arrive later are filtered by it too.
TEST(SearchFilterProxyModel, aTextIsOneLayoutChangeAndLaterRowsAreFilteredByIt)
{
    // Declared first, so the owner outlives the proxy, the tester and the spies that follow.
    QObject owner;
    QStandardItemModel *source =
        modelOf({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}, &owner);
    SearchFilterProxyModel ours;
    ours.setSourceModel(source);
    QAbstractItemModelTester tester(&ours, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Taken while all three rows are listed, so it starts at row 2. When the search hides alpha
    // and beta it has to follow gamma to row 0, which a plain QModelIndex would not do.
    const QPersistentModelIndex gamma = ours.index(2, 0);
    QSignalSpy layouts(&ours, &QAbstractItemModel::layoutChanged);
    QSignalSpy removals(&ours, &QAbstractItemModel::rowsRemoved);
    // Only gamma contains "ma" in either case. Two rows leave the list, yet that must come as one
    // layoutChanged and no rowsRemoved.
    ours.setSearchText(QStringLiteral("MA"));
    EXPECT_EQ(layouts.count(), 1);
    EXPECT_EQ(removals.count(), 0);
    EXPECT_EQ(rowsOf(ours), QStringList({QStringLiteral("gamma")}));
    EXPECT_EQ(gamma.row(), 0);
    // The source becomes alpha, bema, gamma, MAGMA, delta. The appended delta must stay hidden and
    // the renamed row 1 must come in, at its place in source order rather than at the end.
    source->appendRow(new QStandardItem(QStringLiteral("MAGMA")));
    source->appendRow(new QStandardItem(QStringLiteral("delta")));
    source->item(1)->setText(QStringLiteral("bema"));
    EXPECT_EQ(rowsOf(ours), QStringList({QStringLiteral("bema"), QStringLiteral("gamma"), QStringLiteral("MAGMA")}));
    EXPECT_EQ(ours.searchText(), QStringLiteral("MA"));
    ours.setSearchText(QString());
    // An empty text hides nothing: the three first rows and the two appended ones.
    EXPECT_EQ(ours.rowCount(), 5);
}

namespace {

// What a proxy reports: each row of each dataChanged (its name and the first role), and the rows
// it inserts and removes.
class DataChanges
{
public:
    // Ranges are broken up into single rows here, so a proxy that reports rows 1 to 3 at once and
    // one that reports them one by one give the same entries. The order of the rows and of the
    // kinds of report still counts.
    explicit DataChanges(QAbstractItemModel *model)
    {
        QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                         [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                             // The name is read while the signal is being delivered, so it is the
                             // row's name after the change. A signal without roles, which means
                             // that anything may have changed, is written as -1.
                             for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                                 entries.append(topLeft.siblingAtRow(row).data().toString() + QLatin1Char(' ') +
                                                QString::number(roles.value(0, -1)));
                         });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                         [this](const QModelIndex &, int first, int last) {
                             entries.append(QStringLiteral("inserted %1-%2").arg(first).arg(last));
                         });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model,
                         [this](const QModelIndex &, int first, int last) {
                             entries.append(QStringLiteral("removed %1-%2").arg(first).arg(last));
                         });
    }
    // Returns the entries and empties the list in one go, so each step is compared by its own
    // reports alone.
    QStringList take() { return std::exchange(entries, {}); }

private:
    QStringList entries;
};

// Counts how often a row is tested through the virtual filterAcceptsRow() and leaves each decision
// to the base class, so it filters just as the class under test does.
class CountingProxy : public SearchFilterProxyModel
{
public:
    // Mutable because the counting happens in a const method. The test sets it back to 0 before
    // each step.
    mutable int tests = 0;

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex &source_parent) const override
    {
        ++tests;
        return SearchFilterProxyModel::filterAcceptsRow(source_row, source_parent);
    }
};

} // namespace

// Changes of the source's data, single and in ranges, to check boxes and to names, over a search
// that hides some rows: the same rows, and the same changes, insertions and removals reported, as
// the stock proxy, and a check box's change tests no row against the filter.
TEST(SearchFilterProxyModel, dataChangesReachObserversAsThroughTheStockProxy)
{
    QObject owner;
    QStringList names;
    // Rows 0, 3, 6 up to 39 are "other", so a search for "kin" hides 14 of the 40 and lists 26,
    // with hidden rows spread among the shown ones. The row number makes each name unique, so an
    // entry tells which row it is about.
    for (int row = 0; row < 40; ++row)
        names.append(
            QStringLiteral("%1 %2").arg(row % 3 ? QStringLiteral("kinase") : QStringLiteral("other")).arg(row));
    QStandardItemModel *source = modelOf(names, &owner);
    for (int row = 0; row < source->rowCount(); ++row)
        source->item(row)->setCheckable(true);
    SideBySide<CountingProxy> proxies(source);
    CountingProxy &ours = proxies.ours;
    QSortFilterProxyModel &stock = proxies.stock;
    // Set before the two recorders are connected, so their lists start empty. The capitals match
    // "kinase" and the later "Kinase" only if case is ignored.
    proxies.search(QStringLiteral("KIN"));
    DataChanges ourChanges(&ours);
    DataChanges stockChanges(&stock);

    // The fixed seed repeats the same steps on each run with the same standard library, so a
    // failing step number can be reached again. The distribution's results may differ between
    // libraries.
    std::mt19937 random(7);
    // Gives 0 to n - 1, so n must be at least 1. The source keeps its 40 rows throughout this
    // test, so its row count can be passed as it is.
    auto below = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        const int row = below(source->rowCount());
        // Back to 0 before the edit, so the checks below count only the row tests which that edit
        // causes.
        ours.tests = 0;
        switch (below(4)) {
        case 0: {
            // The box is flipped rather than set, since setting the state it already has would
            // report nothing.
            QStandardItem *item = source->item(row);
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            EXPECT_EQ(ours.tests, 0);
            break;
        }
        case 1: {
            // One to eight rows, cut off at the last: row 37 with 5 more ends at 39, not 42. Such
            // a range often spans hidden rows, which must not show up among the proxy's reports.
            const int last = std::min(source->rowCount() - 1, row + below(8));
            Q_EMIT source->dataChanged(source->index(row, 0), source->index(last, 0), {Qt::CheckStateRole});
            EXPECT_EQ(ours.tests, 0);
            break;
        }
        case 2:
            // About half of the new names match the search, so a rename can bring a row in, take
            // it out or leave it where it was. The name keeps the row's number.
            source->item(row)->setText(
                QStringLiteral("%1 %2").arg(below(2) ? QStringLiteral("Kinase") : QStringLiteral("other")).arg(row));
            break;
        default:
            // Without roles the name may have changed too, so the proxy is free to test the row
            // again and the count is not checked here.
            Q_EMIT source->dataChanged(source->index(row, 0), source->index(row, 0));
            break;
        }
        // Both recorders are emptied at every step, so a difference shows at the step that made it
        // and does not carry over into later ones.
        ASSERT_EQ(rowsOf(ours), rowsOf(stock));
        ASSERT_EQ(ourChanges.take(), stockChanges.take());
    }
}

// The source edited under a search in every way a model can change (rows inserted and removed
// anywhere, names changed, a sort, a reset): the same rows as the stock proxy after each edit, and
// a persistent index of a listed row still on that row while the row is listed. A change of the
// columns (which the display dialog makes only to an empty model) resets the model.
TEST(SearchFilterProxyModel, sourceEditsKeepTheRowsAndPersistentIndexesOfTheStockProxy)
{
    QObject owner;
    QStandardItemModel *source = modelOf({}, &owner);
    SideBySide<SearchFilterProxyModel> proxies(source);
    SearchFilterProxyModel &ours = proxies.ours;
    QSortFilterProxyModel &stock = proxies.stock;
    // Tells after each step whether the proxy was reset, which decides what the watched index must
    // be.
    QSignalSpy resets(&ours, &QAbstractItemModel::modelReset);
    // The parts mix lower case, capitals and one character outside ASCII, so case is put to the
    // test both in the names and in the search texts cut from these parts.
    const QString parts[] = {QStringLiteral("kin"), QStringLiteral("ASE"), QStringLiteral("x"), utf16({0x212A}),
                             QStringLiteral("e")};
    std::mt19937 random(11);
    auto below = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    // One to three parts, as below(3) gives 0 to 2 and the loop runs down to 0, then a number
    // under 1000: "kinASE417", say. Names may repeat.
    auto name = [&] {
        QString text;
        for (int part = below(3); part >= 0; --part)
            text += parts[below(5)];
        return text + QString::number(below(1000));
    };
    int listedAtEnd = 0;
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        const int rows = source->rowCount();
        // One listed row is watched through the step. With nothing listed the index is invalid,
        // which also keeps below() from being called with 0.
        const QPersistentModelIndex watched =
            ours.rowCount() > 0 ? ours.index(below(ours.rowCount()), 0) : QModelIndex();
        // Persistent in the source too, so it follows the row through insertions, removals and
        // sorts by the source's own bookkeeping. Mapping it back after the edit gives the place
        // where `watched` has to be.
        const QPersistentModelIndex watchedSource = ours.mapToSource(watched);
        const qsizetype resetsBefore = resets.count();
        // Of the nine draws two insert and three (6 to 8) search, while removing, renaming and
        // sorting have one each. Draw 5 is for resets and columns and often edits nothing.
        switch (below(9)) {
        case 0:
        case 1: {
            // One to four rows go in as a single insertion, anywhere from the front to the end:
            // below(rows + 1) can give `rows` itself, which appends.
            QList<QStandardItem *> items;
            for (int count = below(4); count >= 0; --count)
                items.append(new QStandardItem(name()));
            source->invisibleRootItem()->insertRows(below(rows + 1), items);
            break;
        }
        case 2:
            if (rows > 0) {
                const int at = below(rows);
                // The count never runs past the end: with 10 rows and `at` 8, min(4, 2) allows one
                // or two rows.
                source->removeRows(at, 1 + below(std::min(4, rows - at)));
            }
            break;
        case 3:
            // This can hide the watched row or leave it listed; once hidden, its persistent index
            // must become invalid.
            if (rows > 0)
                source->item(below(rows))->setText(name());
            break;
        case 4:
            // A sort moves rows without adding or dropping any, so the watched index must move
            // along with its row.
            source->sort(0, below(2) ? Qt::AscendingOrder : Qt::DescendingOrder);
            break;
        case 5:
            // A clear comes in about one step of 72, which leaves the list time to grow in
            // between.
            if (below(8) == 0) {
                source->clear();
                // clear() drops the columns along with the rows, so the single column is put back
                // before a later step inserts rows.
                source->setColumnCount(1);
            } else if (below(4) == 0) {
                // No row or name is touched here, so what the proxies list must be the same as
                // before the step.
                source->insertColumn(1);
                source->removeColumn(1);
            }
            break;
        default: {
            // One time in three the search is emptied; otherwise it is the first one or two
            // characters of a part, such as "ki" or "AS", short enough to match many names.
            const QString text = below(3) == 0 ? QString() : parts[below(5)].left(1 + below(2));
            proxies.search(text);
            break;
        }
        }
        ASSERT_EQ(rowsOf(ours), rowsOf(stock));
        // Without a reset the two indexes must agree, and both are invalid if the row was removed
        // or hidden. A reset invalidates every persistent index, so `watched` must then be invalid
        // even if its row is still there.
        if (resets.count() == resetsBefore)
            ASSERT_EQ(QModelIndex(watched), ours.mapFromSource(watchedSource));
        else
            ASSERT_FALSE(watched.isValid());
        listedAtEnd = ours.rowCount();
    }
    // The last step still lists rows, which shows that the run did not end up comparing empty
    // lists.
    EXPECT_GT(listedAtEnd, 0);
}

// Thousands of names replaced and removed, ASCII and not, between searches: each search reads
// every row's name as it is now, as the stock proxy does.
TEST(SearchFilterProxyModel, namesReplacedAndRemovedByTheThousandAreSearchedAsByTheStockProxy)
{
    QObject owner;
    QStringList names;
    for (int row = 0; row < 1200; ++row)
        names.append(QStringLiteral("name %1").arg(row));
    QStandardItemModel *source = modelOf(names, &owner);
    SideBySide<SearchFilterProxyModel> proxies(source);
    // The lower-case accented word has to find the capital one written below, so case is ignored
    // outside ASCII too. "ROUND 3" finds nothing until that round's names are written. The empty
    // text comes last, so from the second round on the edits meet a list that shows all rows.
    const QString texts[] = {QStringLiteral("e 1"), QStringLiteral("\u00e9mile 3"), QStringLiteral("name 12"),
                             QStringLiteral("ROUND 3"), QString()};
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        // Even rounds rename the even rows and odd rounds the odd ones, so each search runs over
        // names just replaced mixed with older ones.
        for (int row = round % 2; row < source->rowCount(); row += 2) {
            const QString word = row % 3 == 0 ? QStringLiteral("\u00c9mile") : QStringLiteral("name");
            source->item(row)->setText(QStringLiteral("%1 %2 round %3").arg(word).arg(row).arg(round));
        }
        // Rounds 2 and 5 take out the middle half: of 1200 rows, 300 to 899 go, and of the 600
        // left, 150 to 449. The rows behind the gap move up, so a text remembered by row number
        // would then belong to another row.
        if (round % 3 == 2)
            source->removeRows(source->rowCount() / 4, source->rowCount() / 2);
        for (const QString &text : texts) {
            proxies.search(text);
            ASSERT_EQ(rowsOf(proxies.ours), rowsOf(proxies.stock)) << "searching " << text.toStdString();
        }
    }
    // After the two removals 300 rows are left, so the last searches still had a sizeable list to
    // filter.
    EXPECT_GT(source->rowCount(), 100);
}

// Rows whose texts the caller hands over before inserting them are searched by those texts, and
// by their own where the texts handed over are not theirs: into an emptied list and into a filled
// one, with ASCII and other names.
TEST(SearchFilterProxyModel, rowsInsertedWithTheirTextsAreSearchedAsByTheStockProxy)
{
    struct Case
    {
        const char *name;
        // True clears the source first and inserts at row 0; false keeps alpha and beta and
        // inserts between them.
        bool emptied;
        // The texts handed over for the names inserted.
        std::function<QStringList(const QStringList &)> handedOver;
    };
    // As many texts as rows, but on the wrong ones: "Gamma 1" is handed "GAMMA 4". A check of the
    // count alone would not notice.
    const auto reversed = [](const QStringList &names) {
        QStringList texts(names.crbegin(), names.crend());
        return texts;
    };
    // The three kinds of texts (the rows' own, reversed, one too few) are each tried on an emptied
    // and on a filled list. mid(1) leaves three texts for four rows.
    const Case cases[] = {
        {"emptiedWithTheirTexts", true, [](const QStringList &names) { return names; }},
        {"filledWithTheirTexts", false, [](const QStringList &names) { return names; }},
        {"emptiedWithOtherTexts", true, reversed},
        {"filledWithOtherTexts", false, reversed},
        {"emptiedWithFewerTexts", true, [](const QStringList &names) { return names.mid(1); }},
        {"filledWithFewerTexts", false, [](const QStringList &names) { return names.mid(1); }},
    };
    const QStringList inserted = {QStringLiteral("Gamma 1"), QStringLiteral("\u00c9mile 2"), QStringLiteral("delta 3"),
                                  QStringLiteral("GAMMA 4")};
    // "a 1" and "4" each match a single inserted name, so a wrong text shows: with the reversed
    // texts taken at their word, "a 1" would list "GAMMA 4" instead of "Gamma 1".
    const QString texts[] = {QStringLiteral("gamma"), QStringLiteral("\u00e9mile"), QStringLiteral("a 1"),
                             QStringLiteral("4"), QString()};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QObject owner;
        QStandardItemModel *source = modelOf({QStringLiteral("alpha"), QStringLiteral("beta")}, &owner);
        SideBySide<SearchFilterProxyModel> proxies(source);
        // A search is on while the rows arrive, so they are filtered on insertion as well as by
        // the later searches; the accented name has no "a" and must come in hidden.
        proxies.search(QStringLiteral("a"));
        if (c.emptied) {
            source->clear();
            source->setColumnCount(1);
        }
        QList<QStandardItem *> items;
        for (const QString &name : inserted)
            items.append(new QStandardItem(name));
        SearchFilterProxyModel::RowTexts handedOver;
        for (const QString &text : c.handedOver(inserted))
            handedOver.append(text);
        // Has to come before the insertion it is meant for. Only our proxy gets the texts; the
        // stock one reads the names from the source and so gives the right answer whatever was
        // handed over.
        proxies.ours.setNextRowTexts(std::move(handedOver));
        // All four rows go in with one call, so they arrive as the one insertion that the texts
        // were handed over for.
        source->invisibleRootItem()->insertRows(c.emptied ? 0 : 1, items);
        for (const QString &text : texts) {
            proxies.search(text);
            EXPECT_EQ(rowsOf(proxies.ours), rowsOf(proxies.stock)) << "searching " << text.toStdString();
        }
    }
}
