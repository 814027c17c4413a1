// Memory of a shown dialog holding 100,000 items against the bare widgets holding the same items.
// Each benchmark runs once and reports, as counters in MiB, what building and showing the widgets
// added to the heap in use (malloc's count, which earlier benchmarks cannot blur) and to the
// resident set (freed pages that malloc keeps are reused, so run one at a time for the RSS).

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
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

const QString SelectedKey = QStringLiteral("selected");

QByteArray assays(int n)
{
    QJsonObject document;
    for (int i = 0; i < n; ++i) {
        QJsonObject settings;
        settings.insert(QStringLiteral("alias"), QStringLiteral("Column %1").arg(i));
        settings.insert(QStringLiteral("default_uncertainty"), 0.25);
        settings.insert(QStringLiteral("include_count"), i % 2 == 0);
        settings.insert(QStringLiteral("factor"), i % 3 == 0);
        settings.insert(QStringLiteral("source"), QStringLiteral("lab %1").arg(i % 7));
        document.insert(QStringLiteral("Assay %1").arg(i, 6, 10, QLatin1Char('0')), settings);
    }
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

QVariantMap libraries(int n, int groups = 20)
{
    QVariantMap map;
    for (int g = 0; g < groups; ++g) {
        QVariantList names;
        for (int i = g; i < n; i += groups)
            names.append(QStringLiteral("Library %1").arg(i));
        map.insert(QStringLiteral("Group %1").arg(g, 2, 10, QLatin1Char('0')), names);
    }
    return map;
}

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

void showAndWait(QWidget &widget)
{
    widget.show();
    (void)QTest::qWaitForWindowExposed(&widget);
    QCoreApplication::processEvents();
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
        QList<QStandardItem *> items;
        for (auto it = bare->document.constBegin(); it != bare->document.constEnd(); ++it) {
            auto *item = new QStandardItem(it.key());
            item->setData(it.key(), Qt::UserRole);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(it.value().toObject().value(SelectedKey).toBool(true) ? Qt::Checked : Qt::Unchecked);
            items.append(item);
        }
        model->invisibleRootItem()->appendRows(items);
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
        for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
            auto *group = new QTreeWidgetItem(QStringList(entry.key()));
            for (const QVariant &name : entry.value().toList()) {
                auto *item = new QTreeWidgetItem(group, QStringList(name.toString()));
                item->setCheckState(0, Qt::Unchecked);
                item->setData(0, Qt::UserRole, QStringLiteral("Library"));
            }
            group->setCheckState(0, Qt::Unchecked);
            tree->addTopLevelItem(group);
            tree->expandItem(group);
        }
        dialog->resize(400, 300);
        showAndWait(*dialog);
        return dialog;
    });
}

} // namespace

BENCHMARK(DisplayMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayMemory_Bare)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionMemory_Bare)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
