// SearchFilterProxyModel against QSortFilterProxyModel's own fixed-string filter: the same rows
// for odd names and texts, a sound model under QAbstractItemModelTester, and, in the display
// dialog, a list that looks and behaves as the stock path's after every step of random typing,
// backspacing, clearing, row clicks, scrolling and arrow keys.

#include "dialogs/search_filter_proxy_model.h"
#include "tollvane_display_testing.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using namespace display_testing;

namespace {

QString utf16(std::initializer_list<char16_t> units)
{
    QString text;
    for (char16_t unit : units)
        text.append(QChar(unit));
    return text;
}

// Names whose caseless matching differs between ASCII folding, QString's folding and the
// expression's: the Kelvin sign and long s match k and s there, sigma has three forms, dotted
// and dotless i fold only in Turkish, sharp s has a capital, and lone surrogates make a name or
// a text that no expression matches.
QStringList oddNames()
{
    return {QStringLiteral("Kinase"),
            utf16({0x212A, 'i', 'n', 'a', 's', 'e'}),
            utf16({'l', 'o', 0x017F, 't'}),
            QStringLiteral("LOST"),
            utf16({0x03A3, 0x03C3, 0x03C2}),
            utf16({0x0130, 'D'}),
            utf16({0x0131, 'd'}),
            QStringLiteral("id"),
            utf16({0x00DF, 'x'}),
            utf16({0x1E9E, 'X'}),
            QStringLiteral("ssx"),
            utf16({'a', 0xD800, 'b'}),
            utf16({0xDC00}),
            utf16({0xD83D, 0xDE00, ' ', 'f', 'a', 'c', 'e'}),
            QStringLiteral("a.b*c"),
            QStringLiteral("a\\Qb"),
            QString(),
            QStringLiteral("MiXeD case 7"),
            utf16({'n', 'u', 'l', 0, 'l'})};
}

QStringList oddTexts()
{
    return {QString(),
            QStringLiteral("k"),
            QStringLiteral("K"),
            utf16({0x212A}),
            QStringLiteral("s"),
            utf16({0x017F}),
            utf16({0x03C3}),
            utf16({0x03C2}),
            QStringLiteral("i"),
            QStringLiteral("I"),
            utf16({0x0130}),
            utf16({0x0131}),
            utf16({0x00DF}),
            utf16({0x1E9E}),
            QStringLiteral("ss"),
            utf16({0xD800}),
            utf16({0xD800, 'b'}),
            utf16({0xD83D}),
            utf16({0xD83D, 0xDE00}),
            QStringLiteral("."),
            QStringLiteral("*"),
            QStringLiteral("\\Q"),
            QStringLiteral("\\E"),
            QStringLiteral("mixed CASE"),
            utf16({0}),
            QStringLiteral(" ")};
}

QStandardItemModel *modelOf(const QStringList &names, QObject *parent)
{
    auto *model = new QStandardItemModel(parent);
    for (const QString &name : names)
        model->appendRow(new QStandardItem(name));
    return model;
}

QStringList rowsOf(const QAbstractItemModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows.append(model.index(row, 0).data().toString());
    return rows;
}

// Lets the stock filter's warnings about texts it cannot compile pass; any other message fails.
class ExpressionWarnings
{
public:
    ExpressionWarnings() { s_previous = qInstallMessageHandler(&ExpressionWarnings::record); }
    ~ExpressionWarnings() { qInstallMessageHandler(s_previous); }

private:
    static void record(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg && message.contains(QStringLiteral("invalid QRegularExpression object")))
            return;
        if (type == QtDebugMsg &&
            (message.startsWith(QStringLiteral("Showing: ")) || message.startsWith(QStringLiteral("Resizing: "))))
            return;
        if (message == QStringLiteral("This plugin does not support propagateSizeHints()"))
            return;
        ADD_FAILURE() << "unexpected message: " << message.toStdString();
    }
    static inline QtMessageHandler s_previous = nullptr;
};

// Our proxy and the stock fixed-string filter over the same source, ours watched by a model tester.
template <typename Ours> struct SideBySide
{
    Ours ours;
    QSortFilterProxyModel stock;
    std::unique_ptr<QAbstractItemModelTester> tester;

    explicit SideBySide(QAbstractItemModel *source)
    {
        stock.setFilterCaseSensitivity(Qt::CaseInsensitive);
        ours.setSourceModel(source);
        stock.setSourceModel(source);
        tester =
            std::make_unique<QAbstractItemModelTester>(&ours, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    void search(const QString &text)
    {
        ours.setSearchText(text);
        stock.setFilterFixedString(text);
    }
};

} // namespace

// Every text after every text (so that narrowing and widening both happen), over the odd names:
// the rows shown are the stock filter's.
TEST(SearchFilterProxyModel, showsTheRowsTheStockFixedStringFilterShowsForOddNamesAndTexts)
{
    const ExpressionWarnings warnings;
    QObject owner;
    QStandardItemModel *source = modelOf(oddNames(), &owner);
    SideBySide<SearchFilterProxyModel> proxies(source);
    SearchFilterProxyModel &ours = proxies.ours;
    QSortFilterProxyModel &stock = proxies.stock;
    for (const QString &before : oddTexts()) {
        for (const QString &text : oddTexts()) {
            proxies.search(before);
            proxies.search(text);
            ASSERT_EQ(rowsOf(ours), rowsOf(stock))
                << "after " << before.toStdString() << " then " << text.toStdString();
        }
    }
}

// A caller's own stock filter on the proxy (a script's setFilterFixedString on the list's model)
// filters as on the stock class, in both case sensitivities, alone and beside a search text.
TEST(SearchFilterProxyModel, stockFixedStringFilterOfACallerFiltersAsOnTheStockClass)
{
    const ExpressionWarnings warnings;
    QObject owner;
    QStandardItemModel *source = modelOf(oddNames(), &owner);
    for (const Qt::CaseSensitivity sensitivity : {Qt::CaseInsensitive, Qt::CaseSensitive}) {
        SearchFilterProxyModel ours;
        ours.setSourceModel(source);
        QAbstractItemModelTester tester(&ours, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSortFilterProxyModel stock;
        stock.setSourceModel(source);
        QSortFilterProxyModel stockOfTheSearch;
        stockOfTheSearch.setSourceModel(&stock);
        stockOfTheSearch.setFilterCaseSensitivity(Qt::CaseInsensitive);
        for (const QString &search : {QString(), QStringLiteral("s")}) {
            ours.setSearchText(search);
            stockOfTheSearch.setFilterFixedString(search);
            for (const QString &text : oddTexts()) {
                ours.setFilterCaseSensitivity(sensitivity);
                stock.setFilterCaseSensitivity(sensitivity);
                ours.setFilterFixedString(text);
                stock.setFilterFixedString(text);
                ASSERT_EQ(rowsOf(ours), rowsOf(stockOfTheSearch))
                    << "search " << search.toStdString() << ", filter " << text.toStdString() << ", "
                    << (sensitivity == Qt::CaseSensitive ? "case-sensitive" : "case-insensitive");
            }
        }
    }
}

namespace {

// What a proxy reports, in order: inserted and removed rows, changed rows, layout changes, resets.
class Reports
{
public:
    explicit Reports(QAbstractItemModel *model)
    {
        using Model = QAbstractItemModel;
        const auto range = [this](const char *what) {
            return [this, what](const QModelIndex &, int first, int last) {
                entries.append(QStringLiteral("%1 %2-%3").arg(QLatin1String(what)).arg(first).arg(last));
            };
        };
        QObject::connect(model, &Model::rowsInserted, model, range("inserted"));
        QObject::connect(model, &Model::rowsRemoved, model, range("removed"));
        QObject::connect(model, &Model::dataChanged, model,
                         [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                             entries.append(QStringLiteral("changed %1-%2").arg(topLeft.row()).arg(bottomRight.row()));
                         });
        QObject::connect(model, &Model::layoutChanged, model, [this] { entries.append(QStringLiteral("layout")); });
        QObject::connect(model, &Model::modelReset, model, [this] { entries.append(QStringLiteral("reset")); });
    }
    QStringList entries;
};

// One change of the source or of the search over alpha, beta, gamma, delta and epsilon, searched
// for "a" (epsilon hidden): what the proxy reports, and the rows it shows afterwards.
struct ProxyCase : NamedCase<ProxyCase>
{
    std::function<void(QStandardItemModel &, SearchFilterProxyModel &)> change;
    QStringList reports;
    QStringList shown;
};

using SearchFilterProxyCase = ::testing::TestWithParam<ProxyCase>;

void insertAt(QStandardItemModel &source, int row, const char *name)
{
    source.insertRow(row, new QStandardItem(QString::fromLatin1(name)));
}

void rename(QStandardItemModel &source, int row, const char *name)
{
    source.item(row)->setText(QString::fromLatin1(name));
}

// One change of the check boxes of the rows first to last, as a model reports many at once.
void changeBoxes(QStandardItemModel &source, int first, int last)
{
    Q_EMIT source.dataChanged(source.index(first, 0), source.index(last, 0), {Qt::CheckStateRole});
}

} // namespace

TEST_P(SearchFilterProxyCase, reportsTheChangeAndShowsTheRowsThatMatch)
{
    const ProxyCase &c = GetParam();
    QStandardItemModel source;
    for (const char *name : {"alpha", "beta", "gamma", "delta", "epsilon"}) {
        auto *item = new QStandardItem(QString::fromLatin1(name));
        item->setCheckable(true);
        source.appendRow(item);
    }
    SearchFilterProxyModel ours;
    ours.setSourceModel(&source);
    QAbstractItemModelTester tester(&ours, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ours.setSearchText(QStringLiteral("a"));
    const Reports reports(&ours);
    c.change(source, ours);
    EXPECT_EQ(reports.entries, c.reports);
    EXPECT_EQ(rowsOf(ours), c.shown);
}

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
    QObject owner;
    QStandardItemModel *source =
        modelOf({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}, &owner);
    SearchFilterProxyModel ours;
    ours.setSourceModel(source);
    QAbstractItemModelTester tester(&ours, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QPersistentModelIndex gamma = ours.index(2, 0);
    QSignalSpy layouts(&ours, &QAbstractItemModel::layoutChanged);
    QSignalSpy removals(&ours, &QAbstractItemModel::rowsRemoved);
    ours.setSearchText(QStringLiteral("MA"));
    EXPECT_EQ(layouts.count(), 1);
    EXPECT_EQ(removals.count(), 0);
    EXPECT_EQ(rowsOf(ours), QStringList({QStringLiteral("gamma")}));
    EXPECT_EQ(gamma.row(), 0);
    source->appendRow(new QStandardItem(QStringLiteral("MAGMA")));
    source->appendRow(new QStandardItem(QStringLiteral("delta")));
    source->item(1)->setText(QStringLiteral("bema"));
    EXPECT_EQ(rowsOf(ours), QStringList({QStringLiteral("bema"), QStringLiteral("gamma"), QStringLiteral("MAGMA")}));
    EXPECT_EQ(ours.searchText(), QStringLiteral("MA"));
    ours.setSearchText(QString());
    EXPECT_EQ(ours.rowCount(), 5);
}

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

namespace {

// What a proxy reports: each row of each dataChanged (its name and the first role), and the rows
// it inserts and removes.
class DataChanges
{
public:
    explicit DataChanges(QAbstractItemModel *model)
    {
        QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                         [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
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
    QStringList take() { return std::exchange(entries, {}); }

private:
    QStringList entries;
};

class CountingProxy : public SearchFilterProxyModel
{
public:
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
    for (int row = 0; row < 40; ++row)
        names.append(
            QStringLiteral("%1 %2").arg(row % 3 ? QStringLiteral("kinase") : QStringLiteral("other")).arg(row));
    QStandardItemModel *source = modelOf(names, &owner);
    for (int row = 0; row < source->rowCount(); ++row)
        source->item(row)->setCheckable(true);
    SideBySide<CountingProxy> proxies(source);
    CountingProxy &ours = proxies.ours;
    QSortFilterProxyModel &stock = proxies.stock;
    proxies.search(QStringLiteral("KIN"));
    DataChanges ourChanges(&ours);
    DataChanges stockChanges(&stock);

    std::mt19937 random(7);
    auto below = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        const int row = below(source->rowCount());
        ours.tests = 0;
        switch (below(4)) {
        case 0: {
            QStandardItem *item = source->item(row);
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            EXPECT_EQ(ours.tests, 0);
            break;
        }
        case 1: {
            const int last = std::min(source->rowCount() - 1, row + below(8));
            Q_EMIT source->dataChanged(source->index(row, 0), source->index(last, 0), {Qt::CheckStateRole});
            EXPECT_EQ(ours.tests, 0);
            break;
        }
        case 2:
            source->item(row)->setText(
                QStringLiteral("%1 %2").arg(below(2) ? QStringLiteral("Kinase") : QStringLiteral("other")).arg(row));
            break;
        default:
            Q_EMIT source->dataChanged(source->index(row, 0), source->index(row, 0));
            break;
        }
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
    QSignalSpy resets(&ours, &QAbstractItemModel::modelReset);
    const QString parts[] = {QStringLiteral("kin"), QStringLiteral("ASE"), QStringLiteral("x"), utf16({0x212A}),
                             QStringLiteral("e")};
    std::mt19937 random(11);
    auto below = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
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
        const QPersistentModelIndex watched =
            ours.rowCount() > 0 ? ours.index(below(ours.rowCount()), 0) : QModelIndex();
        const QPersistentModelIndex watchedSource = ours.mapToSource(watched);
        const qsizetype resetsBefore = resets.count();
        switch (below(9)) {
        case 0:
        case 1: {
            QList<QStandardItem *> items;
            for (int count = below(4); count >= 0; --count)
                items.append(new QStandardItem(name()));
            source->invisibleRootItem()->insertRows(below(rows + 1), items);
            break;
        }
        case 2:
            if (rows > 0) {
                const int at = below(rows);
                source->removeRows(at, 1 + below(std::min(4, rows - at)));
            }
            break;
        case 3:
            if (rows > 0)
                source->item(below(rows))->setText(name());
            break;
        case 4:
            source->sort(0, below(2) ? Qt::AscendingOrder : Qt::DescendingOrder);
            break;
        case 5:
            if (below(8) == 0) {
                source->clear();
                source->setColumnCount(1);
            } else if (below(4) == 0) {
                source->insertColumn(1);
                source->removeColumn(1);
            }
            break;
        default: {
            const QString text = below(3) == 0 ? QString() : parts[below(5)].left(1 + below(2));
            proxies.search(text);
            break;
        }
        }
        ASSERT_EQ(rowsOf(ours), rowsOf(stock));
        if (resets.count() == resetsBefore)
            ASSERT_EQ(QModelIndex(watched), ours.mapFromSource(watchedSource));
        else
            ASSERT_FALSE(watched.isValid());
        listedAtEnd = ours.rowCount();
    }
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
    const QString texts[] = {QStringLiteral("e 1"), QStringLiteral("\u00e9mile 3"), QStringLiteral("name 12"),
                             QStringLiteral("ROUND 3"), QString()};
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        for (int row = round % 2; row < source->rowCount(); row += 2) {
            const QString word = row % 3 == 0 ? QStringLiteral("\u00c9mile") : QStringLiteral("name");
            source->item(row)->setText(QStringLiteral("%1 %2 round %3").arg(word).arg(row).arg(round));
        }
        if (round % 3 == 2)
            source->removeRows(source->rowCount() / 4, source->rowCount() / 2);
        for (const QString &text : texts) {
            proxies.search(text);
            ASSERT_EQ(rowsOf(proxies.ours), rowsOf(proxies.stock)) << "searching " << text.toStdString();
        }
    }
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
        bool emptied;
        // The texts handed over for the names inserted.
        std::function<QStringList(const QStringList &)> handedOver;
    };
    const auto reversed = [](const QStringList &names) {
        QStringList texts(names.crbegin(), names.crend());
        return texts;
    };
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
    const QString texts[] = {QStringLiteral("gamma"), QStringLiteral("\u00e9mile"), QStringLiteral("a 1"),
                             QStringLiteral("4"), QString()};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QObject owner;
        QStandardItemModel *source = modelOf({QStringLiteral("alpha"), QStringLiteral("beta")}, &owner);
        SideBySide<SearchFilterProxyModel> proxies(source);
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
        proxies.ours.setNextRowTexts(std::move(handedOver));
        source->invisibleRootItem()->insertRows(c.emptied ? 0 : 1, items);
        for (const QString &text : texts) {
            proxies.search(text);
            EXPECT_EQ(rowsOf(proxies.ours), rowsOf(proxies.stock)) << "searching " << text.toStdString();
        }
    }
}

namespace {

// The display dialog's list on the stock path: a QListView with the dialog's list settings over
// a QSortFilterProxyModel of the same items, searched through setFilterFixedString, with the
// dialog's handling of the current row and of the rows in view around each change.
struct StockList
{
    QWidget window;
    QLineEdit *search;
    QListView *list;
    QStandardItemModel *model;
    QSortFilterProxyModel *proxy;
    QPersistentModelIndex currentAssay;

    StockList(const QListView &like, const QStandardItemModel &items)
        : search(new QLineEdit(&window))
        , list(new QListView(&window))
        , model(new QStandardItemModel(&window))
        , proxy(new QSortFilterProxyModel(&window))
    {
        for (int row = 0; row < items.rowCount(); ++row)
            model->appendRow(items.item(row)->clone());
        proxy->setSourceModel(model);
        proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
        list->setUniformItemSizes(true);
        list->setItemDelegate(like.itemDelegate());
        list->setTextElideMode(like.textElideMode());
        list->setHorizontalScrollBarPolicy(like.horizontalScrollBarPolicy());
        list->setEditTriggers(like.editTriggers());
        list->setModel(proxy);
        list->setGeometry(QRect(QPoint(0, 0), like.size()));
        window.resize(like.size());
        // The assay last selected is the current one; its row, hidden while no row is selected,
        // comes back selected and current, in view.
        QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, list, [this] {
            const QModelIndexList rows = list->selectionModel()->selectedRows();
            if (!rows.isEmpty())
                currentAssay = proxy->mapToSource(rows.first());
        });
        QObject::connect(search, &QLineEdit::textChanged, list, [this](const QString &text) {
            QItemSelectionModel *selection = list->selectionModel();
            const QModelIndex current = proxy->mapToSource(selection->currentIndex());
            const QModelIndex shownTop = list->isVisible() ? list->indexAt(QPoint(0, 0)) : QModelIndex();
            const QModelIndex top = proxy->mapToSource(shownTop);
            const bool currentHidden =
                !selection->hasSelection() && currentAssay.isValid() && !proxy->mapFromSource(currentAssay).isValid();
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
            proxy->setFilterFixedString(text);
            const QModelIndex revealed = currentHidden ? proxy->mapFromSource(currentAssay) : QModelIndex();
            if (revealed.isValid())
                selection->select(revealed, QItemSelectionModel::Select);
            const bool autoScroll = list->hasAutoScroll();
            list->setAutoScroll(false);
            selection->setCurrentIndex(revealed.isValid() ? revealed : proxy->mapFromSource(current),
                                       QItemSelectionModel::NoUpdate);
            list->setAutoScroll(autoScroll);
            const QModelIndex newTop = proxy->mapFromSource(top);
            if (newTop.isValid() && newTop.row() != shownTop.row())
                list->scrollTo(newTop, QAbstractItemView::PositionAtTop);
            if (revealed.isValid())
                list->scrollTo(revealed);
        });
    }
};

// What the screen holds of a list's rows: the window's flushed pixels, not a fresh rendering.
QImage shownRows(QListView *list)
{
    QWidget *window = list->window();
    const QPoint at = list->viewport()->mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), list->viewport()->width(), list->viewport()->height())
        .toImage();
}

// Rows drawn alike whichever window is active, and never with a focus frame.
void renderAlike(QListView *list)
{
    QPalette palette = list->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto which = QPalette::ColorRole(role);
        palette.setColor(QPalette::Inactive, which, palette.color(QPalette::Active, which));
    }
    list->setPalette(palette);
    list->setFocusPolicy(Qt::NoFocus);
}

// Until the views have done what they deferred (a relayout runs from a zero timer) and painted.
void settle()
{
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
}

QString describe(QListView *list)
{
    const QModelIndex current = list->currentIndex();
    QStringList selected;
    for (const QModelIndex &index : list->selectionModel()->selectedRows())
        selected.append(index.data().toString());
    return QStringLiteral("rows=[%1] selected=[%2] current=%3 scroll=%4/%5")
        .arg(rowsOf(*list->model()).join(QLatin1Char('|')), selected.join(QLatin1Char('|')),
             current.isValid() ? current.data().toString() : QStringLiteral("none"))
        .arg(list->verticalScrollBar()->value())
        .arg(list->verticalScrollBar()->maximum());
}

} // namespace

TEST(SearchFilterProxyModel, displayListLooksAndBehavesAsTheStockPathThroughRandomSearching)
{
    const ExpressionWarnings warnings;
    const QStringList odd = oddNames();
    const QString typed[] = {QStringLiteral("a"), QStringLiteral("S"), QStringLiteral("k"),     QStringLiteral("e"),
                             QStringLiteral("1"), QStringLiteral(" "), utf16({0x212A}),         utf16({0x03C3}),
                             utf16({0x00DF}),     utf16({0xD800}),     utf16({0xD83D, 0xDE00}), QStringLiteral("q")};
    for (unsigned seed = 1; seed <= 5; ++seed) {
        std::mt19937 random(seed);
        auto below = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
        QJsonObject document;
        for (int i = 0; i < 400; ++i) {
            QString name = QStringLiteral("Assay %1 ").arg(below(100000), 5, 10, QLatin1Char('0'));
            for (int part = below(3); part >= 0; --part)
                name += below(3) == 0 ? odd[below(int(odd.size()))] : typed[below(12)];
            document.insert(name, QJsonObject());
        }
        TollvaneDisplay dialog;
        dialog.setDisplayData(QJsonDocument(document).toJson());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QListView *ourList = listView(dialog);
        StockList stock(*ourList, *model(dialog));
        stock.list->selectionModel()->select(stock.proxy->index(0, 0), QItemSelectionModel::Select);
        stock.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stock.window));
        renderAlike(ourList);
        renderAlike(stock.list);
        QAbstractItemModelTester tester(ourList->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        QLineEdit *ourSearch = search(dialog);
        for (int step = 0; step < 120; ++step) {
            const int action = below(12);
            if (action < 5) {
                const QString text = typed[below(12)];
                for (QLineEdit *field : {ourSearch, stock.search})
                    field->insert(text);
            } else if (action < 7) {
                for (QLineEdit *field : {ourSearch, stock.search})
                    QTest::keyClick(field, Qt::Key_Backspace);
            } else if (action == 7) {
                for (QLineEdit *field : {ourSearch, stock.search})
                    field->clear();
            } else if (action == 8 && stock.proxy->rowCount() > 0) {
                const int row = below(stock.proxy->rowCount());
                for (QListView *list : {ourList, stock.list}) {
                    list->scrollTo(list->model()->index(row, 0));
                    const QRect rect = list->visualRect(list->model()->index(row, 0));
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                      rect.center() + QPoint(rect.width() / 4, 0));
                }
            } else if (action == 9) {
                const int value = below(stock.list->verticalScrollBar()->maximum() + 1);
                for (QListView *list : {ourList, stock.list})
                    list->verticalScrollBar()->setValue(value);
            } else {
                const Qt::Key key = action == 10 ? Qt::Key_Down : Qt::Key_Up;
                for (QListView *list : {ourList, stock.list})
                    QTest::keyClick(list, key);
            }
            settle();
            SCOPED_TRACE(::testing::Message()
                         << "seed " << seed << ", step " << step << ", text " << stock.search->text().toStdString());
            ASSERT_EQ(ourSearch->text(), stock.search->text());
            ASSERT_EQ(describe(ourList), describe(stock.list));
            ASSERT_TRUE(shownRows(ourList) == shownRows(stock.list));
        }
    }
}
