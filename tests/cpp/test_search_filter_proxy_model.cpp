// SearchFilterProxyModel against QSortFilterProxyModel's own fixed-string filter: the same rows
// for odd names and texts, and a caller's own stock filter on it.

#include "search_filter_testing.h"

using namespace display_testing;
using namespace search_filter_testing;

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
