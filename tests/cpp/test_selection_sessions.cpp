// The library selection dialog against its plain rendering over long random sessions of a
// person's and a script's actions (the session fuzzer's programs, from fixed seeds): every
// observable is compared after every action, and a divergence is reported with the reduced
// program that leads to it and that program's session. Also what a script's slot on the tree's
// itemChanged hears while the dialog fills the tree.

#include "dialogs/tollvane_selection.h"
#include "qt_test.h"
#include "tests/sessions/selection_session.h"
#include "tests/sessions/session_replay.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTreeWidget>

#include <random>

namespace {

using selection_session::SelectionSession;

// Bytes per program and programs per run: some 100,000 compared actions, sessions long enough
// for fills, checks, collapses and a script's slot to meet.
constexpr int ProgramBytes = 600;
constexpr unsigned Sessions = 420;

QByteArray randomProgram(std::mt19937 &random)
{
    QByteArray program(ProgramBytes, Qt::Uninitialized);
    for (char &byte : program)
        byte = char(std::uniform_int_distribution<int>(0, 255)(random));
    return program;
}

} // namespace

TEST(SelectionSessions, everyActionLeavesTheDialogAsThePlainRenderingHasIt)
{
    std::mt19937 random(20270311);
    long long actions = 0;
    QElapsedTimer timer;
    timer.start();
    for (unsigned session = 0; session < Sessions; ++session) {
        const QByteArray program = randomProgram(random);
        const session_replay::Outcome outcome = session_replay::replay<SelectionSession>(program);
        actions += outcome.actions;
        if (!outcome.divergence.isEmpty())
            FAIL() << "session " << session << " diverges after " << actions
                   << " actions in all: " << session_replay::report<SelectionSession>(program).toStdString();
    }
    RecordProperty("actions", std::to_string(actions));
    RecordProperty("milliseconds", std::to_string(timer.elapsed()));
}

namespace {

// Each itemChanged a script's slot hears, as "row: state, marker" (rows "group" or
// "group/library", states U, P, C or - for none).
QStringList heardWhileFilling(TollvaneSelection &dialog, const QVariantMap &items)
{
    QTreeWidget *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    QStringList heard;
    QObject::connect(tree, &QTreeWidget::itemChanged, &dialog, [tree, &heard](QTreeWidgetItem *item, int column) {
        QTreeWidgetItem *parent = item->parent();
        const QString row =
            parent ? QStringLiteral("%1/%2").arg(tree->indexOfTopLevelItem(parent)).arg(parent->indexOfChild(item))
                   : QString::number(tree->indexOfTopLevelItem(item));
        const QVariant state = item->data(column, Qt::CheckStateRole);
        const QString letter = !state.isValid()                        ? QStringLiteral("-")
                               : state.toInt() == Qt::Checked          ? QStringLiteral("C")
                               : state.toInt() == Qt::PartiallyChecked ? QStringLiteral("P")
                                                                       : QStringLiteral("U");
        const QVariant marker = item->data(column, Qt::UserRole);
        heard.append(row + QStringLiteral(": ") + letter + QStringLiteral(", ") +
                     (marker.isValid() ? marker.toString() : QStringLiteral("no marker")));
    });
    dialog.setAvailableItems(items);
    return heard;
}

} // namespace

// The dialog makes each group whole before it enters the tree: a script's slot on itemChanged
// hears nothing of a fill, whose every new item starts unchecked and so changes neither a group's
// state nor OK (hearing each would make the fill cost the tree's own work per item, and a slot
// clearing the tree there would leave the fill adding to a deleted group). A slot on the model's
// rowsInserted hears each group as it enters, whole.
TEST(SelectionSessions, scriptsSlotOnItemChangedHearsNothingOfAFillAndRowsInsertedEachGroup)
{
    QVariantMap items;
    items.insert(QStringLiteral("Zeta"), QVariantList{QStringLiteral("b"), QStringLiteral("a")});
    items.insert(QStringLiteral("alpha"), QVariantList{});
    TollvaneSelection dialog;
    QTreeWidget *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    QStringList inserted;
    QObject::connect(
        tree->model(), &QAbstractItemModel::rowsInserted, &dialog,
        [tree, &inserted](const QModelIndex &parent, int first, int last) {
            for (int row = first; row <= last; ++row) {
                const QTreeWidgetItem *group = tree->topLevelItem(row);
                inserted.append(
                    parent.isValid()
                        ? QStringLiteral("a library")
                        : QStringLiteral("%1 with %2 libraries").arg(group->text(0)).arg(group->childCount()));
            }
        });
    EXPECT_EQ(heardWhileFilling(dialog, items), QStringList());
    EXPECT_EQ(inserted,
              (QStringList{QStringLiteral("Zeta with 2 libraries"), QStringLiteral("alpha with 0 libraries")}));
}
