// Arbitrary group and library names into the selection dialog, then arbitrary clicks: the tree
// must stay consistent and OK must follow the checked libraries.
//
// Input: lines of "group\tlibrary\tlibrary...", then a zero byte, then one byte per click,
// each choosing an item of the tree to toggle as a user's click would.
#include "dialogs/tollvane_selection.h"
#include "fuzz/fuzz_application.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startFuzzApplication();
    return 0;
}

namespace {

// Field 0 of a line names the group and the rest its libraries, so "A\tx\ty" gives A the list x,
// y. Splitting yields at least one field even for empty text, so fields[0] exists and empty input
// makes one group named "".
QVariantMap parseItems(const QByteArray &text)
{
    QVariantMap map;
    for (const QByteArray &line : text.split('\n')) {
        QList<QByteArray> fields = line.split('\t');
        QVariantList libraries;
        for (qsizetype i = 1; i < fields.size(); ++i)
            libraries.append(QString::fromUtf8(fields[i]));
        // A repeated group name replaces the earlier entry, so the last line with it wins.
        map.insert(QString::fromUtf8(fields[0]), libraries);
    }
    return map;
}

void checkConsistent(TollvaneSelection &dialog, QTreeWidget *tree)
{
    int checkedLibraries = 0;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = tree->topLevelItem(g);
        int checked = 0;
        for (int i = 0; i < group->childCount(); ++i)
            checked += group->child(i)->checkState(0) == Qt::Checked;
        checkedLibraries += checked;
        // A group without libraries is skipped, since 0 of 0 would expect Checked. With three
        // libraries, 3 checked expects Checked, 0 Unchecked, and 1 or 2 PartiallyChecked.
        if (group->childCount() > 0) {
            const Qt::CheckState expected = checked == group->childCount() ? Qt::Checked
                                            : checked == 0                 ? Qt::Unchecked
                                                                           : Qt::PartiallyChecked;
            FUZZ_CHECK(group->checkState(0) == expected);
        }
    }
    FUZZ_CHECK(dialog.selectedItems().size() == checkedLibraries);
    const bool okEnabled = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled();
    FUZZ_CHECK(okEnabled == (checkedLibraries > 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    // The first zero byte splits the input and later ones count as clicks; without one there are
    // no clicks.
    const qsizetype split = input.indexOf('\0');
    const QByteArray items = split < 0 ? input : input.left(split);
    const QByteArray clicks = split < 0 ? QByteArray() : input.mid(split + 1);

    TollvaneSelection dialog;
    auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    const QVariantMap map = parseItems(items);
    dialog.setAvailableItems(map);
    // An odd first click byte fills the dialog twice with the same map, and still serves as a
    // click below.
    if (!clicks.isEmpty() && clicks[0] % 2)
        dialog.setAvailableItems(map);

    // Gathered after the last fill, as the pointers hold only while the tree keeps its items.
    QList<QTreeWidgetItem *> all;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        all.append(*it);
    checkConsistent(dialog, tree);
    for (char click : clicks) {
        if (all.isEmpty())
            break;
        // char may be signed, so the cast keeps the index from going negative: 0xFF with 4 items
        // picks 255 % 4 = 3.
        QTreeWidgetItem *item = all[qsizetype(uint8_t(click)) % all.size()];
        // A partly checked group becomes Checked, not Unchecked.
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        checkConsistent(dialog, tree);
    }
    return 0;
}
