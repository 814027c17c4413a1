// SearchFilterProxyModel when a slot refills its source in the middle of a change.

#include "search_filter_testing.h"

using namespace display_testing;
using namespace search_filter_testing;

namespace {

// A source that counts the indexes it is asked about that are not its own any more: an index of
// a row of an earlier root item, which a reset (QStandardItemModel::clear) deleted. Such an index
// is not read (Qt's own parent() would read the deleted item).
class WatchedSource : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;
    mutable int staleReads = 0;

    QModelIndex parent(const QModelIndex &child) const override
    {
        if (child.isValid() && child.internalPointer() != invisibleRootItem()) {
            ++staleReads;
            return QModelIndex();
        }
        return QStandardItemModel::parent(child);
    }
};

void fill(QStandardItemModel &source, const QStringList &names)
{
    source.clear();
    for (const QString &name : names)
        source.appendRow(new QStandardItem(name));
}

// A slot that an observer of the source or of the proxy has on one of their signals, and that
// refills or clears the source while the proxy is in the middle of a change (a script's slot on
// the list model of the display dialog). `act` makes the change; `slot` connects the slot to
// `fire` (which runs once).
struct RefillCase : NamedCase<RefillCase>
{
    QStringList refill; // the source's rows afterwards
    std::function<void(QStandardItemModel &, SearchFilterProxyModel &, const std::function<void()> &)> slot;
    std::function<void(QStandardItemModel &, SearchFilterProxyModel &)> act;
};

using SearchFilterProxyRefill = ::testing::TestWithParam<RefillCase>;

const QStringList Before = {QStringLiteral("alpha"), QStringLiteral("beta"),  QStringLiteral("gamma"),
                            QStringLiteral("delta"), QStringLiteral("omega"), QStringLiteral("epsilon")};

// Names changed without a report, for one dataChanged afterwards over a range.
void renameSilently(QStandardItemModel &source, std::initializer_list<std::pair<int, const char *>> names)
{
    const QSignalBlocker quiet(&source);
    for (const auto &[row, name] : names)
        source.item(row)->setText(QString::fromLatin1(name));
}

void onSource(QStandardItemModel &source, SearchFilterProxyModel &, const std::function<void()> &fire)
{
    QObject::connect(&source, &QStandardItemModel::itemChanged, &source, fire);
}

} // namespace

// The proxy then shows the source's new rows that match its text, reads no index of the old ones,
// and begins no change of its own inside another (QAbstractItemModelTester watches it).
TEST_P(SearchFilterProxyRefill, slotThatRefillsTheSourceMidChangeLeavesTheNewRowsFiltered)
{
    const RefillCase &c = GetParam();
    WatchedSource source;
    fill(source, Before);
    for (int row = 0; row < source.rowCount(); ++row)
        source.item(row)->setCheckable(true);
    SearchFilterProxyModel ours;
    ours.setSourceModel(&source);
    QAbstractItemModelTester tester(&ours, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ours.setSearchText(QStringLiteral("a"));
    // Every dataChanged the proxy reports is of its rows as they are then.
    QObject::connect(&ours, &QAbstractItemModel::dataChanged, &ours,
                     [&](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                         EXPECT_TRUE(topLeft.isValid() && bottomRight.isValid());
                         EXPECT_LT(bottomRight.row(), ours.rowCount());
                     });
    bool fired = false;
    c.slot(source, ours, [&] {
        if (std::exchange(fired, true))
            return;
        fill(source, c.refill);
    });
    c.act(source, ours);
    ASSERT_TRUE(fired);
    EXPECT_EQ(source.staleReads, 0);
    QStringList matching;
    for (const QString &name : c.refill)
        if (name.contains(ours.searchText(), Qt::CaseInsensitive))
            matching.append(name);
    EXPECT_EQ(rowsOf(ours), matching);
    ours.setSearchText(QString());
    EXPECT_EQ(rowsOf(ours), c.refill);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchFilterProxyRefill,
    ::testing::Values(
        RefillCase{
            "onTheSourcesItemChangedOfACheckBox",
            {QStringLiteral("kappa"), QStringLiteral("zeta"), QStringLiteral("lambda")},
            onSource,
            [](QStandardItemModel &source, SearchFilterProxyModel &) { source.item(2)->setCheckState(Qt::Checked); }},
        RefillCase{"onTheSourcesItemChangedOfAName",
                   {QStringLiteral("kappa"), QStringLiteral("zeta"), QStringLiteral("lambda")},
                   onSource,
                   [](QStandardItemModel &source, SearchFilterProxyModel &) {
                       source.item(1)->setText(QStringLiteral("bet"));
                   }},
        RefillCase{
            "clearedOnTheSourcesItemChanged",
            {},
            onSource,
            [](QStandardItemModel &source, SearchFilterProxyModel &) { source.item(0)->setCheckState(Qt::Checked); }},
        RefillCase{"onTheProxysLayoutAboutToBeChanged",
                   {QStringLiteral("kappa"), QStringLiteral("omega"), QStringLiteral("lambda")},
                   [](QStandardItemModel &, SearchFilterProxyModel &ours, const std::function<void()> &fire) {
                       QObject::connect(&ours, &QAbstractItemModel::layoutAboutToBeChanged, &ours, fire);
                   },
                   [](QStandardItemModel &, SearchFilterProxyModel &ours) { ours.setSearchText(QStringLiteral("m")); }},
        RefillCase{"onTheProxysLayoutChanged",
                   {QStringLiteral("kappa"), QStringLiteral("omega"), QStringLiteral("lambda")},
                   [](QStandardItemModel &, SearchFilterProxyModel &ours, const std::function<void()> &fire) {
                       QObject::connect(&ours, &QAbstractItemModel::layoutChanged, &ours, fire);
                   },
                   [](QStandardItemModel &, SearchFilterProxyModel &ours) { ours.setSearchText(QStringLiteral("m")); }},
        // Two names of rows apart change at once, reported as one change: two runs of rows go.
        RefillCase{"onTheProxysRowsRemovedOfARename",
                   {QStringLiteral("kappa"), QStringLiteral("zeta"), QStringLiteral("lambda")},
                   [](QStandardItemModel &, SearchFilterProxyModel &ours, const std::function<void()> &fire) {
                       QObject::connect(&ours, &QAbstractItemModel::rowsRemoved, &ours, fire);
                   },
                   [](QStandardItemModel &source, SearchFilterProxyModel &) {
                       renameSilently(source, {{0, "lph"}, {2, "gmm"}});
                       Q_EMIT source.dataChanged(source.index(0, 0), source.index(5, 0), {Qt::DisplayRole});
                   }},
        RefillCase{"onTheProxysRowsInsertedOfARename",
                   {QStringLiteral("kappa"), QStringLiteral("zeta"), QStringLiteral("lambda")},
                   [](QStandardItemModel &, SearchFilterProxyModel &ours, const std::function<void()> &fire) {
                       QObject::connect(&ours, &QAbstractItemModel::rowsInserted, &ours, fire);
                   },
                   [](QStandardItemModel &source, SearchFilterProxyModel &) {
                       renameSilently(source, {{4, "omeg"}, {5, "epsilon a"}});
                       Q_EMIT source.dataChanged(source.index(4, 0), source.index(5, 0), {Qt::DisplayRole});
                   }},
        // Rows 0, 2 and 4 are shown: a change of their tooltips is reported in three runs.
        RefillCase{"onTheProxysDataChangedOfTheFirstOfSeveralRuns",
                   {QStringLiteral("kappa"), QStringLiteral("zeta"), QStringLiteral("lambda")},
                   [](QStandardItemModel &, SearchFilterProxyModel &ours, const std::function<void()> &fire) {
                       QObject::connect(&ours, &QAbstractItemModel::dataChanged, &ours, fire);
                   },
                   [](QStandardItemModel &source, SearchFilterProxyModel &) {
                       Q_EMIT source.dataChanged(source.index(0, 0), source.index(5, 0), {Qt::ToolTipRole});
                   }}),
    CaseName());
