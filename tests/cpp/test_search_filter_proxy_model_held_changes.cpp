// SearchFilterProxyModel's held check-state changes: while held, a change of the source's boxes
// reaches this model's data at once and its observers as one change, when the hold is released
// or before the source's rows change; any other change passes as it comes.

#include "dialogs/search_filter_proxy_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardItemModel>

namespace {

struct HeldFilter
{
    QStandardItemModel source;
    SearchFilterProxyModel filter;
    QAbstractItemModelTester tester{&filter, QAbstractItemModelTester::FailureReportingMode::Fatal};

    HeldFilter()
    {
        for (const char *name : {"Alpha", "Beta", "Gamma", "Delta", "Kappa"}) {
            auto *item = new QStandardItem(QString::fromLatin1(name));
            item->setCheckable(true);
            item->setCheckState(Qt::Unchecked);
            source.appendRow(item);
        }
        filter.setSourceModel(&source);
        filter.setFilterCaseSensitivity(Qt::CaseInsensitive);
        // Shows Alpha and Delta.
        filter.setSearchText(QStringLiteral("l"));
    }

    void check(int sourceRow) { source.item(sourceRow)->setCheckState(Qt::Checked); }
};

// The rows a dataChanged of the filter spans, as "first-last".
QString span(const QList<QVariant> &arguments)
{
    return QStringLiteral("%1-%2").arg(arguments.at(0).toModelIndex().row()).arg(arguments.at(1).toModelIndex().row());
}

} // namespace

TEST(SearchFilterHeldChanges, boxesReachTheDataAtOnceAndTheObserversAsOneChangeOfTheRowsShown)
{
    HeldFilter held;
    QSignalSpy changes(&held.filter, &QAbstractItemModel::dataChanged);
    held.filter.holdCheckStateChanges();
    held.check(1); // Beta, hidden
    held.check(3); // Delta, shown as row 1
    held.check(0); // Alpha, shown as row 0
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(held.filter.index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    held.filter.releaseCheckStateChanges();
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(span(changes.at(0)), QStringLiteral("0-1"));
    EXPECT_EQ(changes.at(0).at(2).value<QList<int>>(), QList<int>{Qt::CheckStateRole});
}

TEST(SearchFilterHeldChanges, releasedWithNothingChangedOrOnlyHiddenRowsTellsNothing)
{
    HeldFilter held;
    QSignalSpy changes(&held.filter, &QAbstractItemModel::dataChanged);
    held.filter.holdCheckStateChanges();
    held.filter.releaseCheckStateChanges();
    held.filter.holdCheckStateChanges();
    held.check(1); // Beta, hidden
    held.filter.releaseCheckStateChanges();
    EXPECT_EQ(changes.count(), 0);
}

TEST(SearchFilterHeldChanges, anotherRoleOrARenamePassesAsItComes)
{
    HeldFilter held;
    QSignalSpy changes(&held.filter, &QAbstractItemModel::dataChanged);
    held.filter.holdCheckStateChanges();
    held.source.item(0)->setToolTip(QStringLiteral("tip"));
    EXPECT_EQ(changes.count(), 1);
    // A rename that the search hides goes as the row goes.
    QSignalSpy removed(&held.filter, &QAbstractItemModel::rowsRemoved);
    held.source.item(3)->setText(QStringLiteral("Dexta"));
    EXPECT_EQ(removed.count(), 1);
    held.filter.releaseCheckStateChanges();
}

TEST(SearchFilterHeldChanges, heldBoxesAreToldBeforeTheSourcesRowsChange)
{
    HeldFilter held;
    QStringList heard;
    QObject::connect(&held.filter, &QAbstractItemModel::dataChanged, &held.filter,
                     [&](const QModelIndex &first, const QModelIndex &last) {
                         heard.append(QStringLiteral("changed %1-%2").arg(first.row()).arg(last.row()));
                     });
    QObject::connect(&held.filter, &QAbstractItemModel::rowsAboutToBeRemoved, &held.filter,
                     [&](const QModelIndex &, int first, int last) {
                         heard.append(QStringLiteral("removing %1-%2").arg(first).arg(last));
                     });
    held.filter.holdCheckStateChanges();
    held.check(3); // Delta, shown as row 1
    held.source.removeRow(0);
    EXPECT_EQ(heard, (QStringList{QStringLiteral("changed 1-1"), QStringLiteral("removing 0-0")}));
    // Still held: the next box waits for the release.
    held.source.item(2)->setCheckState(Qt::Unchecked); // Delta, now source row 2, shown as row 0
    EXPECT_EQ(heard.size(), 2);
    held.filter.releaseCheckStateChanges();
    EXPECT_EQ(heard.last(), QStringLiteral("changed 0-0"));
}

// showsSourceRow answers as mapFromSource does, whatever hides rows: the search, the stock filter,
// both, or nothing (every row shown, answered without a lookup).
struct ShownCase
{
    const char *name;
    const char *search;
    const char *stockFilter;
    bool sorted;
};

class SearchFilterShowsSourceRow : public ::testing::TestWithParam<ShownCase>
{
};

TEST_P(SearchFilterShowsSourceRow, answersAsMapFromSource)
{
    const ShownCase &c = GetParam();
    HeldFilter held;
    held.filter.setSearchText(QString::fromLatin1(c.search));
    held.filter.setFilterFixedString(QString::fromLatin1(c.stockFilter));
    if (c.sorted)
        held.filter.sort(0, Qt::DescendingOrder);
    for (int row = -1; row <= held.source.rowCount(); ++row) {
        const bool mapped = held.filter.mapFromSource(held.source.index(row, 0)).isValid();
        EXPECT_EQ(held.filter.showsSourceRow(row), mapped) << "source row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchFilterShowsSourceRow,
                         ::testing::Values(ShownCase{"everyRowShown", "", "", false},
                                           ShownCase{"everyRowShownSorted", "", "", true},
                                           ShownCase{"searchHidesSome", "l", "", false},
                                           ShownCase{"stockFilterHidesSome", "", "a", false},
                                           ShownCase{"bothHideSomeSorted", "a", "e", true},
                                           ShownCase{"searchHidesEverything", "zzz", "", false}),
                         [](const ::testing::TestParamInfo<ShownCase> &info) { return std::string(info.param.name); });
