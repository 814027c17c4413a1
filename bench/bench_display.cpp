#include "bench_fixtures.h"
#include "dialogs/tollvane_display.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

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
    const QByteArray document = assays(int(state.range(0)), false);
    auto dialog = shownDisplay(document);
    QPushButton *selectAll = child<QPushButton>(*dialog, "selectButton");
    for (auto _ : state) {
        state.PauseTiming();
        dialog->setDisplayData(document);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        selectAll->click();
        QCoreApplication::processEvents();
    }
}

// The same visible change: every box checked, the last assay the only selected row.
void DisplaySelectAll_Bare(benchmark::State &state)
{
    const QByteArray document = assays(int(state.range(0)), false);
    BareList bare;
    for (auto _ : state) {
        state.PauseTiming();
        bare.fill(document);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (int row = 0; row < bare.model->rowCount(); ++row)
            bare.model->item(row)->setCheckState(Qt::Checked);
        bare.list->selectionModel()->select(bare.proxy->index(bare.proxy->rowCount() - 1, 0),
                                            QItemSelectionModel::ClearAndSelect);
        QCoreApplication::processEvents();
    }
}

// One character typed into the search field (about a third of the assays contain it), then the
// field cleared, each followed by what the user waits for.
void typeAndClear(QLineEdit *search)
{
    QTest::keyClick(search, Qt::Key_7);
    QCoreApplication::processEvents();
    search->clear();
    QCoreApplication::processEvents();
}

void DisplaySearchKeystroke(benchmark::State &state)
{
    auto dialog = shownDisplay(assays(int(state.range(0)), true));
    QLineEdit *search = child<QLineEdit>(*dialog, "lineEditSearch");
    for (auto _ : state)
        typeAndClear(search);
}

void DisplaySearchKeystroke_Bare(benchmark::State &state)
{
    BareList bare;
    bare.fill(assays(int(state.range(0)), true));
    QCoreApplication::processEvents();
    for (auto _ : state)
        typeAndClear(bare.search);
}

} // namespace

BENCHMARK(DisplaySetData)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySetData_Bare)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayData)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayData_Bare)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySelectAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySelectAll_Bare)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySearchKeystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplaySearchKeystroke_Bare)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
