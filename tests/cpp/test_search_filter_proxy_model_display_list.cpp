// SearchFilterProxyModel in the display dialog: a list that looks and behaves as the stock path's
// after every step of random typing, backspacing, clearing, row clicks, scrolling and arrow keys.

#include "search_filter_testing.h"

using namespace display_testing;
using namespace search_filter_testing;

namespace {

// The display dialog's list on the stock path: a QListView with the dialog's list settings over
// a QSortFilterProxyModel of the same items, searched through setFilterFixedString, with the
// dialog's handling of the current row and of the rows in view around each change.
struct StockList
{
    // Parent of the search field, list, model and proxy below, so it deletes them; the struct has
    // no destructor of its own.
    QWidget window;
    QLineEdit *search;
    QListView *list;
    QStandardItemModel *model;
    QSortFilterProxyModel *proxy;
    // Points into the source model, not the proxy: a proxy index turns invalid once the filter
    // drops its row, while this one survives and can be mapped back when the row returns.
    QPersistentModelIndex currentAssay;

    // Copies column 0 of the items and takes the size and view settings of `like`, so that pixels
    // and scroll ranges can be compared directly.
    StockList(const QListView &like, const QStandardItemModel &items)
        : search(new QLineEdit(&window))
        , list(new QListView(&window))
        , model(new QStandardItemModel(&window))
        , proxy(new QSortFilterProxyModel(&window))
    {
        // An item belongs to one model at a time, so each is cloned rather than shared.
        for (int row = 0; row < items.rowCount(); ++row)
            model->appendRow(items.item(row)->clone());
        proxy->setSourceModel(model);
        proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
        list->setUniformItemSizes(true);
        // The view does not take ownership of a delegate, so `like` and its delegate must outlive
        // this list. In the test the dialog is declared first and is therefore destroyed last.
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
            // Filtering out the selected row empties the selection and lands here too. The assay
            // is kept then, or nothing would be left to bring back.
            if (!rows.isEmpty())
                currentAssay = proxy->mapToSource(rows.first());
        });
        QObject::connect(search, &QLineEdit::textChanged, list, [this](const QString &text) {
            QItemSelectionModel *selection = list->selectionModel();
            // The current row and the top row are held as source indexes, because proxy rows are
            // renumbered by the filter. Both are taken before it changes.
            const QModelIndex current = proxy->mapToSource(selection->currentIndex());
            const QModelIndex shownTop = list->isVisible() ? list->indexAt(QPoint(0, 0)) : QModelIndex();
            const QModelIndex top = proxy->mapToSource(shownTop);
            const bool currentHidden =
                !selection->hasSelection() && currentAssay.isValid() && !proxy->mapFromSource(currentAssay).isValid();
            // With a current index still set, a single-selection view whose current row is removed
            // moves both current and selection to a neighbour. Clearing it first prevents that,
            // and NoUpdate leaves the selection alone.
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
            proxy->setFilterFixedString(text);
            const QModelIndex revealed = currentHidden ? proxy->mapFromSource(currentAssay) : QModelIndex();
            if (revealed.isValid())
                selection->select(revealed, QItemSelectionModel::Select);
            // A new current index makes the view scroll to it when auto-scroll is on. It is off
            // for this one call, so that the top row restored below decides the position.
            const bool autoScroll = list->hasAutoScroll();
            list->setAutoScroll(false);
            // If the old current row is now hidden, the mapping is invalid and the list ends up
            // with no current row.
            selection->setCurrentIndex(revealed.isValid() ? revealed : proxy->mapFromSource(current),
                                       QItemSelectionModel::NoUpdate);
            list->setAutoScroll(autoScroll);
            // If the top row was proxy row 5 and the new text hides three rows above it, it is now
            // row 2 and is scrolled back to the top. A top row that was itself hidden leaves the
            // position to the view.
            const QModelIndex newTop = proxy->mapFromSource(top);
            if (newTop.isValid() && newTop.row() != shownTop.row())
                list->scrollTo(newTop, QAbstractItemView::PositionAtTop);
            // Last, so that bringing the returned row into view wins over keeping the top row.
            if (revealed.isValid())
                list->scrollTo(revealed);
        });
    }
};

// What the screen holds of a list's rows: the window's flushed pixels, not a fresh rendering.
QImage shownRows(QListView *list)
{
    QWidget *window = list->window();
    // grabWindow takes coordinates relative to the window, hence the viewport's offset within it.
    const QPoint at = list->viewport()->mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), list->viewport()->width(), list->viewport()->height())
        .toImage();
}

// Rows drawn alike whichever window is active, and never with a focus frame.
void renderAlike(QListView *list)
{
    // At most one of the two windows is active, so the inactive colours are overwritten with the
    // active ones.
    QPalette palette = list->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto which = QPalette::ColorRole(role);
        palette.setColor(QPalette::Inactive, which, palette.color(QPalette::Active, which));
    }
    list->setPalette(palette);
    // Key presses still arrive, as QTest::keyClick delivers them to the widget it is given.
    list->setFocusPolicy(Qt::NoFocus);
}

// Until the views have done what they deferred (a relayout runs from a zero timer) and painted.
void settle()
{
    // Handling one event can queue another, such as a paint after a relayout, so one pass may not
    // be enough.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
}

// A text rather than a bool, so a failed comparison prints both states.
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
        // Gives 0 to n - 1, and n must be at least 1: callers check for rows or add one to a
        // maximum that may be 0.
        auto below = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
        QJsonObject document;
        for (int i = 0; i < 400; ++i) {
            QString name = QStringLiteral("Assay %1 ").arg(below(100000), 5, 10, QLatin1Char('0'));
            // One to three fragments, since below(3) starts the count at 0 to 2. Most come from
            // the same array as the typed text, so searches find matches.
            for (int part = below(3); part >= 0; --part)
                name += below(3) == 0 ? odd[below(int(odd.size()))] : typed[below(12)];
            // A repeated name replaces its earlier entry, so there can be fewer than 400 rows.
            document.insert(name, QJsonObject());
        }
        TollvaneDisplay dialog;
        dialog.setDisplayData(QJsonDocument(document).toJson());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QListView *ourList = listView(dialog);
        StockList stock(*ourList, *model(dialog));
        // Goes through the selectionChanged slot, so currentAssay starts as the first row.
        stock.list->selectionModel()->select(stock.proxy->index(0, 0), QItemSelectionModel::Select);
        stock.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stock.window));
        renderAlike(ourList);
        renderAlike(stock.list);
        QAbstractItemModelTester tester(ourList->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        QLineEdit *ourSearch = search(dialog);
        for (int step = 0; step < 120; ++step) {
            const int action = below(12);
            // Of the twelve values, five type, two backspace, one clears, one clicks, one scrolls
            // and two press arrows. A click with no rows shown falls through to the last branch
            // and becomes Key_Up.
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
                    // The row must be in view before its rectangle is taken, or the click could
                    // land outside the viewport.
                    list->scrollTo(list->model()->index(row, 0));
                    const QRect rect = list->visualRect(list->model()->index(row, 0));
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                      rect.center() + QPoint(rect.width() / 4, 0));
                }
            } else if (action == 9) {
                // Drawn once, outside the loop, so both lists get the same value.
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
            // ASSERT rather than EXPECT: once the two lists differ, later steps would only repeat
            // the failure.
            ASSERT_EQ(ourSearch->text(), stock.search->text());
            ASSERT_EQ(describe(ourList), describe(stock.list));
            ASSERT_TRUE(shownRows(ourList) == shownRows(stock.list));
        }
    }
}
