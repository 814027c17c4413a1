/*
 * Times one step of a progress message in an already shown dialog, through ProgressDialog::tick
 * and through a plain QLabel, so that the two costs can be compared.
 */
#include "dialogs/progress_dialog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

void ProgressTick(benchmark::State &state)
{
    ProgressDialog dialog;
    dialog.setMessage(QStringLiteral("Fetching assay data"));
    dialog.show();
    (void)QTest::qWaitForWindowExposed(&dialog);
    for (auto _ : state)
        dialog.tick();
}

// The same visible change: a label in a shown dialog gains a dot, then one processEvents pass.
void ProgressTick_Bare(benchmark::State &state)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(QStringLiteral("Fetching assay data"), &dialog);
    layout->addWidget(label);
    dialog.resize(400, 65);
    dialog.show();
    (void)QTest::qWaitForWindowExposed(&dialog);
    const QString message = label->text();
    for (auto _ : state) {
        QString text = label->text() + QLatin1Char('.');
        // The 19-character message reaches 40 with 21 dots; the 22nd would make 41, so the text
        // starts over and stays bounded over any number of iterations.
        if (text.size() > 40)
            text = message;
        label->setText(text);
        // setText only schedules the repaint; this pass delivers it within the timed iteration.
        QCoreApplication::processEvents();
    }
}

} // namespace

BENCHMARK(ProgressTick);
BENCHMARK(ProgressTick_Bare);
