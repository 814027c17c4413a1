#include "bench_fixtures.h"
#include "dialogs/tollvane_display.h"

#include <benchmark/benchmark.h>

#include <QAbstractListModel>
#include <QApplication>
#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStringView>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

namespace {

using bench::assays;
using bench::SelectedKey;
using bench::showAndWait;

// The bare twin's widgets: a search field filtering a list of checkable items, QListView over a
// QSortFilterProxyModel over a QStandardItemModel, at their defaults, in a shown dialog of the
// display dialog's size. The settings are kept as the parsed QJsonObject.
struct BareList
{
    QDialog dialog;
    QLineEdit *search;
    QListView *list;
    QStandardItemModel *model;
    QSortFilterProxyModel *proxy;
    QJsonObject document;

    BareList()
        : search(new QLineEdit(&dialog))
        , list(new QListView(&dialog))
        , model(new QStandardItemModel(&dialog))
        , proxy(new QSortFilterProxyModel(&dialog))
    {
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(search);
        layout->addWidget(list);
        proxy->setSourceModel(model);
        proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
        list->setModel(proxy);
        QObject::connect(search, &QLineEdit::textChanged, proxy, &QSortFilterProxyModel::setFilterFixedString);
        dialog.resize(793, 796);
        showAndWait(dialog);
    }

    void fill(const QByteArray &text)
    {
        model->clear();
        document = QJsonDocument::fromJson(text).object();
        bench::appendAssayItems(*model, document);
        if (model->rowCount() > 0)
            list->selectionModel()->select(proxy->index(0, 0), QItemSelectionModel::Select);
    }

    QByteArray data() const
    {
        QJsonObject result = document;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QStandardItem *item = model->item(row);
            const QString name = item->data(Qt::UserRole).toString();
            QJsonObject settings = result.value(name).toObject();
            settings.insert(SelectedKey, item->checkState() == Qt::Checked);
            result.insert(name, settings);
        }
        return QJsonDocument(result).toJson(QJsonDocument::Indented);
    }
};

template <typename Widget> Widget *child(const QWidget &dialog, const char *name)
{
    return dialog.findChild<Widget *>(QString::fromLatin1(name));
}

std::unique_ptr<TollvaneDisplay> shownDisplay(const QByteArray &document)
{
    auto dialog = std::make_unique<TollvaneDisplay>();
    dialog->setDisplayData(document);
    showAndWait(*dialog);
    return dialog;
}

// Each iteration times `act` and the events it leaves pending, after `refill` and its events,
// untimed: a button that changes every box, measured from the same state every time.
template <typename Refill, typename Act> void refillThen(benchmark::State &state, Refill refill, Act act)
{
    for (auto _ : state) {
        state.PauseTiming();
        refill();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        act();
        QCoreApplication::processEvents();
    }
}

// One of the display dialog's buttons clicked over N assays, checked or not, refilled before
// each click.
void clickAfterRefill(benchmark::State &state, bool checked, const char *button)
{
    const QByteArray document = assays(int(state.range(0)), checked);
    auto dialog = shownDisplay(document);
    QPushButton *clicked = child<QPushButton>(*dialog, button);
    const auto refill = [&] { dialog->setDisplayData(document); };
    const auto act = [&] { clicked->click(); };
    refillThen(state, refill, act);
}

void DisplaySetData(benchmark::State &state)
{
    const QByteArray document = assays(int(state.range(0)), true);
    for (auto _ : state) {
        state.PauseTiming();
        auto dialog = std::make_unique<TollvaneDisplay>();
        showAndWait(*dialog);
        state.ResumeTiming();
        dialog->setDisplayData(document);
        QCoreApplication::processEvents();
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
}

// The same visible change: the document parsed, the list filled, its first row selected.
void DisplaySetData_Bare(benchmark::State &state)
{
    const QByteArray document = assays(int(state.range(0)), true);
    for (auto _ : state) {
        state.PauseTiming();
        auto bare = std::make_unique<BareList>();
        state.ResumeTiming();
        bare->fill(document);
        QCoreApplication::processEvents();
        state.PauseTiming();
        bare.reset();
        state.ResumeTiming();
    }
}

void DisplayData(benchmark::State &state)
{
    auto dialog = shownDisplay(assays(int(state.range(0)), true));
    for (auto _ : state) {
        benchmark::DoNotOptimize(dialog->displayData());
        QCoreApplication::processEvents();
    }
}

// The same document: the parsed settings with each item's check state, written out indented.
void DisplayData_Bare(benchmark::State &state)
{
    BareList bare;
    bare.fill(assays(int(state.range(0)), true));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bare.data());
        QCoreApplication::processEvents();
    }
}

// Select all over N unchecked assays, refilled before each click.
void DisplaySelectAll(benchmark::State &state)
{
    clickAfterRefill(state, false, "selectButton");
}

// The same visible change: every box checked, the last assay the only selected row.
void DisplaySelectAll_Bare(benchmark::State &state)
{
    const QByteArray document = assays(int(state.range(0)), false);
    BareList bare;
    const auto refill = [&] { bare.fill(document); };
    const auto act = [&] {
        for (int row = 0; row < bare.model->rowCount(); ++row)
            bare.model->item(row)->setCheckState(Qt::Checked);
        bare.list->selectionModel()->select(bare.proxy->index(bare.proxy->rowCount() - 1, 0),
                                            QItemSelectionModel::ClearAndSelect);
    };
    refillThen(state, refill, act);
}

// The search benchmarks start from one text in the field and measure one change of it, with what
// the user waits for: a character that keeps about 90% of the assays typed into the empty field,
// the field cleared after it, "q" narrowed to "qe", and "qe" shortened back to "q".
struct SearchStep
{
    const char *before;
    // The key pressed; Key_unknown clears the field instead.
    Qt::Key key;
};
constexpr SearchStep Keystroke{"", Qt::Key_E};
constexpr SearchStep Clear{"e", Qt::Key_unknown};
constexpr SearchStep Narrow{"q", Qt::Key_E};
constexpr SearchStep Backspace{"qe", Qt::Key_Backspace};

void searchLoop(benchmark::State &state, QLineEdit *search, const SearchStep &step)
{
    for (auto _ : state) {
        state.PauseTiming();
        search->setText(QString::fromLatin1(step.before));
        search->end(false);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (step.key == Qt::Key_unknown)
            search->clear();
        else
            QTest::keyClick(search, step.key);
        QCoreApplication::processEvents();
    }
}

void displaySearch(benchmark::State &state, const SearchStep &step)
{
    auto dialog = shownDisplay(bench::searchAssays(int(state.range(0))));
    searchLoop(state, child<QLineEdit>(*dialog, "lineEditSearch"), step);
}

void bareSearch(benchmark::State &state, const SearchStep &step)
{
    BareList bare;
    bare.fill(bench::searchAssays(int(state.range(0))));
    QCoreApplication::processEvents();
    searchLoop(state, bare.search, step);
}

// The floor of a search step: the names held once, case-folded and in row order, in one
// contiguous text (each name ends in a line feed, which no search text holds), and one
// case-sensitive scan of it for the folded search text (of only the rows shown when the new text
// contains the old one, of none for an empty text); then one layout change of a list model over
// the matching rows that carries the selected row, and the repaint of the rows in view.
class FloorFilter : public QAbstractListModel
{
public:
    explicit FloorFilter(QStandardItemModel *source, QObject *parent)
        : QAbstractListModel(parent)
        , m_source(source)
    {
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return m_source->item(m_rows[std::size_t(index.row())])->data(role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return m_source->item(m_rows[std::size_t(index.row())])->flags();
    }

    void reset()
    {
        beginResetModel();
        m_text.clear();
        m_names.clear();
        m_starts.clear();
        for (int row = 0; row < m_source->rowCount(); ++row) {
            m_starts.push_back(m_names.size());
            m_names += m_source->item(row)->text().toCaseFolded();
            m_names += QLatin1Char('\n');
        }
        m_starts.push_back(m_names.size());
        m_rows.resize(m_starts.size() - 1);
        std::iota(m_rows.begin(), m_rows.end(), 0);
        endResetModel();
    }

    void setText(const QString &text)
    {
        Q_EMIT layoutAboutToBeChanged();
        const QModelIndexList before = persistentIndexList();
        std::vector<int> carried;
        for (const QModelIndex &index : before)
            carried.push_back(m_rows[std::size_t(index.row())]);
        std::vector<int> rows;
        const QString folded = text.toCaseFolded();
        const QStringView names(m_names);
        if (text.isEmpty()) {
            rows.resize(m_starts.size() - 1);
            std::iota(rows.begin(), rows.end(), 0);
        } else if (text.contains(m_text, Qt::CaseInsensitive)) {
            for (int row : m_rows) {
                const qsizetype start = m_starts[std::size_t(row)];
                if (names.mid(start, m_starts[std::size_t(row) + 1] - start).contains(folded))
                    rows.push_back(row);
            }
        } else {
            for (qsizetype at = names.indexOf(folded); at >= 0;) {
                const auto next = std::upper_bound(m_starts.begin(), m_starts.end(), at);
                rows.push_back(int(next - m_starts.begin()) - 1);
                at = names.indexOf(folded, *next);
            }
        }
        m_rows = std::move(rows);
        m_text = text;
        QModelIndexList after;
        for (int source : carried) {
            const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), source);
            after.append(at != m_rows.end() && *at == source ? index(int(at - m_rows.begin())) : QModelIndex());
        }
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged();
    }

private:
    QStandardItemModel *m_source;
    QString m_text;
    QString m_names;
    // Where each row's name starts in m_names, and its end.
    std::vector<qsizetype> m_starts;
    std::vector<int> m_rows;
};

// The floor's widgets: a search field, a QListView with uniform item sizes (every row is one line)
// and a field for the selected assay's name in a shown dialog of the display dialog's size, over
// the checkable items in a QStandardItemModel, directly or through FloorFilter.
struct FloorList
{
    QDialog dialog;
    QLineEdit *search;
    QListView *list;
    QLineEdit *alias;
    QStandardItemModel *model;
    FloorFilter *filter = nullptr;
    QJsonObject document;
    // Which assays Select all saved (as the editor shows their settings, which are read when the
    // document is written), in document order; kept until the next fill, as the dialog keeps it.
    std::vector<bool> savedAsShown;
    // Each member's "selected" as read, when it is a bool: what displayData need not write again.
    std::vector<signed char> selectedAsRead;

    explicit FloorList(bool filtered = false)
        : search(new QLineEdit(&dialog))
        , list(new QListView(&dialog))
        , alias(new QLineEdit(&dialog))
        , model(new QStandardItemModel(&dialog))
    {
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(search);
        layout->addWidget(list);
        layout->addWidget(alias);
        list->setUniformItemSizes(true);
        if (filtered) {
            filter = new FloorFilter(model, &dialog);
            list->setModel(filter);
            QObject::connect(search, &QLineEdit::textChanged, filter, &FloorFilter::setText);
        } else {
            list->setModel(model);
        }
        dialog.resize(793, 796);
        showAndWait(dialog);
    }

    // The document parsed (the old items and document let go first, as the dialog does), each
    // member's "selected" read once, one complete item per member entered in one insertion, the
    // first row selected.
    void fill(const QByteArray &text)
    {
        savedAsShown = {};
        model->clear();
        document = QJsonObject();
        document = QJsonDocument::fromJson(text).object();
        selectedAsRead.clear();
        selectedAsRead.reserve(std::size_t(document.size()));
        for (auto it = document.constBegin(); it != document.constEnd(); ++it) {
            const QJsonValue selected = it.value().toObject().value(SelectedKey);
            selectedAsRead.push_back(selected.isBool() ? (selected.toBool() ? 1 : 0) : -1);
        }
        // A member without a bool "selected" is checked, as the bare list has it.
        bench::appendAssayItems(*model, document,
                                [this](qsizetype row) { return selectedAsRead[std::size_t(row)] != 0; });
        if (filter)
            filter->reset();
        if (model->rowCount() > 0)
            list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select);
    }

    // Every box set while the model is silent (no view hears of a row), then one repaint of the
    // list, which paints the same pixels as a change of every row would.
    void setEveryCheckState(Qt::CheckState state)
    {
        {
            const QSignalBlocker silent(model);
            for (int row = 0; row < model->rowCount(); ++row)
                model->item(row)->setCheckState(state);
        }
        list->viewport()->update();
    }
};

void floorSearch(benchmark::State &state, const SearchStep &step)
{
    FloorList floor(true);
    floor.fill(bench::searchAssays(int(state.range(0))));
    QCoreApplication::processEvents();
    searchLoop(state, floor.search, step);
}

void DisplaySearchKeystroke(benchmark::State &state)
{
    displaySearch(state, Keystroke);
}
void DisplaySearchKeystroke_Bare(benchmark::State &state)
{
    bareSearch(state, Keystroke);
}
void DisplaySearchKeystroke_Floor(benchmark::State &state)
{
    floorSearch(state, Keystroke);
}
void DisplaySearchClear(benchmark::State &state)
{
    displaySearch(state, Clear);
}
void DisplaySearchClear_Bare(benchmark::State &state)
{
    bareSearch(state, Clear);
}
void DisplaySearchClear_Floor(benchmark::State &state)
{
    floorSearch(state, Clear);
}
void DisplaySearchNarrow(benchmark::State &state)
{
    displaySearch(state, Narrow);
}
void DisplaySearchNarrow_Bare(benchmark::State &state)
{
    bareSearch(state, Narrow);
}
void DisplaySearchNarrow_Floor(benchmark::State &state)
{
    floorSearch(state, Narrow);
}
void DisplaySearchBackspace(benchmark::State &state)
{
    displaySearch(state, Backspace);
}
void DisplaySearchBackspace_Bare(benchmark::State &state)
{
    bareSearch(state, Backspace);
}
void DisplaySearchBackspace_Floor(benchmark::State &state)
{
    floorSearch(state, Backspace);
}

// The floor of setDisplayData: the parse, the items built and entered at once, the first row
// selected, and the repaint.
void DisplaySetData_Floor(benchmark::State &state)
{
    const QByteArray document = assays(int(state.range(0)), true);
    for (auto _ : state) {
        state.PauseTiming();
        auto floor = std::make_unique<FloorList>();
        state.ResumeTiming();
        floor->fill(document);
        QCoreApplication::processEvents();
        state.PauseTiming();
        floor.reset();
        state.ResumeTiming();
    }
}

// The floor of displayData: each row's check state compared with the member's "selected" kept at
// the fill, walking the rows in name order, and merged into the held document as its `selected`
// key only where they differ (none, when nothing changed since the fill), then the document
// written out indented.
void DisplayData_Floor(benchmark::State &state)
{
    FloorList floor;
    floor.fill(assays(int(state.range(0)), true));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        std::vector<std::pair<QString, bool>> differing;
        for (int row = 0; row < floor.model->rowCount(); ++row) {
            const bool checked = floor.model->item(row)->checkState() == Qt::Checked;
            if (floor.selectedAsRead[std::size_t(row)] != (checked ? 1 : 0))
                differing.emplace_back((floor.document.constBegin() + row).key(), checked);
        }
        for (const auto &[name, checked] : differing) {
            QJsonObject settings = floor.document.value(name).toObject();
            settings.insert(SelectedKey, checked);
            floor.document.insert(name, settings);
        }
        benchmark::DoNotOptimize(QJsonDocument(floor.document).toJson(QJsonDocument::Indented));
        QCoreApplication::processEvents();
    }
}

// The floor of Select all: every box checked with the model silent and one repaint; each
// assay marked saved as the editor shows its settings, one mark per assay in document order that
// stays with the floor until the next fill (the settings themselves are read when the document is
// written); the last row selected with its alias, read from the document, in the editor; and one
// repaint.
void DisplaySelectAll_Floor(benchmark::State &state)
{
    const QByteArray document = assays(int(state.range(0)), false);
    FloorList floor;
    const auto refill = [&] { floor.fill(document); };
    const auto act = [&] {
        floor.setEveryCheckState(Qt::Checked);
        floor.savedAsShown.assign(std::size_t(floor.document.size()), true);
        const int last = floor.model->rowCount() - 1;
        floor.list->selectionModel()->select(floor.model->index(last, 0), QItemSelectionModel::ClearAndSelect);
        const QJsonObject settings = (floor.document.constEnd() - 1).value().toObject();
        floor.alias->setText(settings.value(QStringLiteral("alias")).toString());
    };
    refillThen(state, refill, act);
}

// Clear over N checked assays, refilled before each click.
void DisplayClear(benchmark::State &state)
{
    clickAfterRefill(state, true, "clearButton");
}

// The same visible change, at Qt's defaults: every box unchecked.
void DisplayClear_Bare(benchmark::State &state)
{
    const QByteArray document = assays(int(state.range(0)), true);
    BareList bare;
    const auto refill = [&] { bare.fill(document); };
    const auto act = [&] {
        for (int row = 0; row < bare.model->rowCount(); ++row)
            bare.model->item(row)->setCheckState(Qt::Unchecked);
    };
    refillThen(state, refill, act);
}

// The floor of Clear: every box unchecked with the model silent, and one repaint.
void DisplayClear_Floor(benchmark::State &state)
{
    const QByteArray document = assays(int(state.range(0)), true);
    FloorList floor;
    const auto refill = [&] { floor.fill(document); };
    const auto act = [&] { floor.setEveryCheckState(Qt::Unchecked); };
    refillThen(state, refill, act);
}

// Not a floor: Clear's floor and the stock list's reaction to one change of every row, which lays
// every row out again. What the dialog pays above the floor for telling the list of the boxes.
void DisplayClearRelaid(benchmark::State &state)
{
    const QByteArray document = assays(int(state.range(0)), true);
    FloorList floor;
    const auto refill = [&] { floor.fill(document); };
    const auto act = [&] {
        floor.setEveryCheckState(Qt::Unchecked);
        floor.list->doItemsLayout();
    };
    refillThen(state, refill, act);
}

// setDisplayData into a shown dialog already filled with the same N assays: the old rows go as
// the new ones come.
void DisplayRefill(benchmark::State &state)
{
    const QByteArray document = assays(int(state.range(0)), true);
    auto dialog = shownDisplay(document);
    for (auto _ : state) {
        dialog->setDisplayData(document);
        QCoreApplication::processEvents();
    }
}

// The same visible change at Qt's defaults: the bare list cleared and filled again.
void DisplayRefill_Bare(benchmark::State &state)
{
    const QByteArray document = assays(int(state.range(0)), true);
    BareList bare;
    bare.fill(document);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        bare.fill(document);
        QCoreApplication::processEvents();
    }
}

// The floor of a refill: the floor's list of N assays cleared and filled as setDisplayData's
// floor fills it (the old items and document let go first), the first row selected, the repaint.
void DisplayRefill_Floor(benchmark::State &state)
{
    const QByteArray document = assays(int(state.range(0)), true);
    FloorList floor;
    floor.fill(document);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        floor.fill(document);
        QCoreApplication::processEvents();
    }
}

// Each iteration makes, fills and shows widgets of N assays, untimed, then times their deletion
// and the events it leaves pending.
template <typename Make> void closeLoop(benchmark::State &state, Make make)
{
    const QByteArray document = assays(int(state.range(0)), true);
    for (auto _ : state) {
        state.PauseTiming();
        auto shown = make(document);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        shown.reset();
        QCoreApplication::processEvents();
    }
}

// A shown display dialog of N assays deleted, as a script lets go of it.
void DisplayClose(benchmark::State &state)
{
    closeLoop(state, shownDisplay);
}

// The same at Qt's defaults: the bare widgets holding the same items and parsed document deleted.
void DisplayClose_Bare(benchmark::State &state)
{
    closeLoop(state, [](const QByteArray &document) {
        auto bare = std::make_unique<BareList>();
        bare->fill(document);
        return bare;
    });
}

// The floor of closing: the floor's widgets holding the same items and document deleted.
void DisplayClose_Floor(benchmark::State &state)
{
    closeLoop(state, [](const QByteArray &document) {
        auto floor = std::make_unique<FloorList>();
        floor->fill(document);
        return floor;
    });
}

} // namespace

// Ours and its floor also at 1,000,000 assays; the bare twins, whose goals hold at every size they
// run at, stop where stock Qt takes seconds.
BENCHMARK(DisplaySetData)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySetData_Bare)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySetData_Floor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayData)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayData_Bare)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayData_Floor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySelectAll)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySelectAll_Bare)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySelectAll_Floor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayClear)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayClear_Bare)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayClear_Floor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayClearRelaid)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySearchKeystroke)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySearchKeystroke_Bare)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySearchKeystroke_Floor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySearchClear)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySearchClear_Bare)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySearchClear_Floor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySearchNarrow)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySearchNarrow_Bare)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySearchNarrow_Floor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySearchBackspace)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySearchBackspace_Bare)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySearchBackspace_Floor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayRefill)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayRefill_Bare)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayRefill_Floor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
// Every deletion needs the widgets made and filled afresh, untimed and slow: a few deletions per
// repetition, one at 1,000,000 assays.
BENCHMARK(DisplayClose)->Arg(10000)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayClose_Bare)->Arg(10000)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayClose_Floor)->Arg(10000)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayClose)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayClose_Floor)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
