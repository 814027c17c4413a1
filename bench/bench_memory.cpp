// Memory of a shown dialog holding 100,000 and 1,000,000 items against the bare widgets holding the
// same items.
// Each benchmark runs once and reports, as counters in MiB, what building and showing the widgets
// added to the heap in use (malloc's count, which earlier benchmarks cannot blur) and to the
// resident set (freed pages that malloc keeps are reused, so run one at a time for the RSS).

#include "bench_fixtures.h"
#include "dialogs/tollvane_display.h"
#include "dialogs/tollvane_selection.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using bench::assays;
using bench::libraries;
using bench::showAndWait;

double residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

double heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// Builds the widgets once, shown, and reports what they added while they are alive.
void measure(benchmark::State &state, const std::function<std::shared_ptr<QWidget>()> &build)
{
    for (auto _ : state) {
        malloc_trim(0);
        const double heap = heapBytes();
        const double resident = residentBytes();
        std::shared_ptr<QWidget> widgets = build();
        state.counters["heap_MiB"] = (heapBytes() - heap) / (1024.0 * 1024.0);
        state.counters["rss_MiB"] = (residentBytes() - resident) / (1024.0 * 1024.0);
        widgets.reset();
    }
}

void DisplayMemory(benchmark::State &state)
{
    const QByteArray document = assays(int(state.range(0)));
    QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    measure(state, [&] {
        auto dialog = std::make_shared<TollvaneDisplay>();
        dialog->setDisplayData(document);
        showAndWait(*dialog);
        return dialog;
    });
    qInstallMessageHandler(previous);
}

// The display dialog's list bare: the items in a QStandardItemModel behind a filter proxy in a
// QListView, and the settings as the parsed QJsonObject.
struct BareList : QDialog
{
    QJsonObject document;
};

void DisplayMemory_Bare(benchmark::State &state)
{
    const QByteArray text = assays(int(state.range(0)));
    measure(state, [&] {
        auto bare = std::make_shared<BareList>();
        auto *layout = new QVBoxLayout(bare.get());
        auto *list = new QListView(bare.get());
        auto *model = new QStandardItemModel(bare.get());
        auto *proxy = new QSortFilterProxyModel(bare.get());
        layout->addWidget(new QLineEdit(bare.get()));
        layout->addWidget(list);
        proxy->setSourceModel(model);
        list->setModel(proxy);
        bare->document = QJsonDocument::fromJson(text).object();
        bench::appendAssayItems(*model, bare->document);
        list->selectionModel()->select(proxy->index(0, 0), QItemSelectionModel::Select);
        bare->resize(793, 796);
        showAndWait(*bare);
        return bare;
    });
}

void SelectionMemory(benchmark::State &state)
{
    const QVariantMap map = libraries(int(state.range(0)));
    measure(state, [&] {
        auto dialog = std::make_shared<TollvaneSelection>();
        dialog->setAvailableItems(map);
        showAndWait(*dialog);
        return dialog;
    });
}

// The selection dialog's tree bare: the same groups and checkable libraries in a QTreeWidget.
void SelectionMemory_Bare(benchmark::State &state)
{
    const QVariantMap map = libraries(int(state.range(0)));
    measure(state, [&] {
        auto dialog = std::make_shared<QDialog>();
        auto *tree = new QTreeWidget(dialog.get());
        (new QVBoxLayout(dialog.get()))->addWidget(tree);
        tree->setHeaderHidden(true);
        bench::fillLibraryTree(*tree, map);
        dialog->resize(400, 300);
        showAndWait(*dialog);
        return dialog;
    });
}

} // namespace

BENCHMARK(DisplayMemory)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayMemory_Bare)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionMemory)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionMemory_Bare)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
