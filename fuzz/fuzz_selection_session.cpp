// A user's and a script's session on a shown library selection dialog: the input is a program
// of actions (see SessionProgram), one letter each:
//   F  a script's setAvailableItems of a generated map (the bytes after it describe it)
//   k  an item's check box toggled through the tree's model, also under a collapsed group
//   m  a click on a shown item's check box (a byte picks it)   l  a click on its text
//   d  a double click on its text (a group expands or collapses)
//   n  a key in the tree: Up, Down, Left, Right, Home, End, PageDown, Space, Plus, Minus
//   c  a click on Compound   b  a click on Batch
//   z  the window resized (two bytes)   h  hidden   w  shown   i  the event loop runs once
//   o  OK   x  Cancel   X  Escape
// and a script's own, on the tree and its model as PyQt6 reaches them with findChild:
//   S  a slot armed on the tree's itemChanged: fired once, from inside whatever the dialog
//      does next, it clears the tree, refills it or appends to it (a byte picks which, then
//      the bytes of a generated map)
//   t  a cosmetic change of an item (a byte picks it, a byte the change: a tooltip, a colour,
//      a font or a new name)
//   p  a library of the script's own (a plain item with the marker, checked or not) added to
//      a group (bytes: group, name, state)   r  an item deleted (a byte picks it)
// An input may start with "L" and a byte choosing the C, German or French locale.
// The dialog starts shown; user actions on a hidden dialog do nothing. After every action the
// tree must hold exactly the groups and libraries of the fills and the script's changes so
// far, in order; each group with libraries must be checked when all of them are, unchecked when
// none is and partly checked otherwise (and one without never partly checked); OK must be
// enabled exactly while a library is checked (and a click on it close the dialog exactly then);
// selectedItems() must list the checked libraries in tree order;
// aggregationMode() must name the checked button.
#include "dialogs/tollvane_selection.h"
#include "fuzz/fuzz_session.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <utility>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startSessionFuzzing();
    return 0;
}

namespace {

// Names a script may give groups and libraries: repeated ones (the same byte twice), case
// variants, the text the dialog marks its libraries with, non-ASCII, "", a long name.
const char *const Names[] = {"Kinase panels",
                             "KP-001",
                             "KP-002",
                             "kp-001",
                             "",
                             "Library",
                             "library",
                             "\xc3\x9f",
                             "\xf0\x9f\x98\x80",
                             "F-17",
                             "Fragments",
                             "A library name far too long for the width of the tree that lists it, cut by it",
                             "tab\there",
                             " ",
                             "\xe6\x97\xa5\xe6\x9c\xac",
                             "1"};

const Qt::Key TreeKeys[] = {Qt::Key_Up,  Qt::Key_Down,     Qt::Key_Left,  Qt::Key_Right, Qt::Key_Home,
                            Qt::Key_End, Qt::Key_PageDown, Qt::Key_Space, Qt::Key_Plus,  Qt::Key_Minus};

using Group = std::pair<QString, QStringList>;

// An available-items map from the program's bytes: a count byte, then per group a name byte
// and a byte with its library count, then one name byte per library. The map keeps one group
// per name, as a Python dict would.
QVariantMap generatedItems(SessionProgram &program)
{
    QVariantMap items;
    for (int group = program.byte() % 5; group > 0; --group) {
        const QString name = QString::fromUtf8(Names[program.byte() % 16]);
        QVariantList libraries;
        for (int library = program.byte() % 7; library > 0; --library)
            libraries.append(QString::fromUtf8(Names[program.byte() % 16]));
        items.insert(name, libraries);
    }
    return items;
}

// What the script's armed slot does to the tree.
enum ScriptSlot { ClearTree, RefillTree, AppendToTree };

struct Dialog
{
    TollvaneSelection dialog;
    QTreeWidget *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    QAbstractItemModel *model = tree->model();
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
    QPushButton *cancel =
        dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Cancel);
    QRadioButton *compound = dialog.findChild<QRadioButton *>(QStringLiteral("rbCompound"));
    QRadioButton *batch = dialog.findChild<QRadioButton *>(QStringLiteral("rbBatch"));
    // Every group filled so far, in order, with its libraries.
    std::vector<Group> expected;
    QMetaObject::Connection script;

    void setAvailableItems(const QVariantMap &items)
    {
        for (auto entry = items.constBegin(); entry != items.constEnd(); ++entry)
            expected.emplace_back(entry.key(), entry.value().toStringList());
        dialog.setAvailableItems(items);
    }

    // Connected after the dialog's own slot, as a script's always is.
    void arm(ScriptSlot slot, const QVariantMap &items)
    {
        QObject::disconnect(script);
        script = QObject::connect(tree, &QTreeWidget::itemChanged, &dialog, [this, slot, items] {
            QObject::disconnect(script);
            if (slot != AppendToTree) {
                tree->clear();
                expected.clear();
            }
            if (slot != ClearTree)
                setAvailableItems(items);
        });
    }

    // The group and library rows of an index (library -1 for a group).
    static std::pair<int, int> rowsOf(const QModelIndex &index)
    {
        return index.parent().isValid() ? std::pair(index.parent().row(), index.row()) : std::pair(index.row(), -1);
    }

    QTreeWidgetItem *itemAt(const QModelIndex &index) const
    {
        const auto [group, library] = rowsOf(index);
        return library < 0 ? tree->topLevelItem(group) : tree->topLevelItem(group)->child(library);
    }

    // Every item in tree order: each group, then its libraries.
    std::vector<QModelIndex> items() const
    {
        std::vector<QModelIndex> all;
        for (int g = 0; g < model->rowCount(); ++g) {
            const QModelIndex group = model->index(g, 0);
            all.push_back(group);
            for (int l = 0; l < model->rowCount(group); ++l)
                all.push_back(model->index(l, 0, group));
        }
        return all;
    }

    static Qt::CheckState stateOf(const QModelIndex &index)
    {
        return Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    }

    void checkInvariants() const
    {
        FUZZ_CHECK(model->rowCount() == int(expected.size()));
        QStringList checked;
        for (int g = 0; g < model->rowCount(); ++g) {
            const QModelIndex group = model->index(g, 0);
            const Group &want = expected[std::size_t(g)];
            FUZZ_CHECK(group.data().toString() == want.first);
            const int libraries = model->rowCount(group);
            FUZZ_CHECK(libraries == want.second.size());
            int checkedHere = 0;
            for (int l = 0; l < libraries; ++l) {
                const QModelIndex library = model->index(l, 0, group);
                FUZZ_CHECK(library.data().toString() == want.second.at(l));
                FUZZ_CHECK(model->rowCount(library) == 0);
                const Qt::CheckState state = stateOf(library);
                FUZZ_CHECK(state == Qt::Checked || state == Qt::Unchecked);
                if (state == Qt::Checked) {
                    ++checkedHere;
                    checked.append(want.second.at(l));
                }
            }
            const Qt::CheckState groupState = stateOf(group);
            if (libraries > 0)
                FUZZ_CHECK(groupState == (checkedHere == libraries ? Qt::Checked
                                          : checkedHere == 0       ? Qt::Unchecked
                                                                   : Qt::PartiallyChecked));
            else
                FUZZ_CHECK(groupState != Qt::PartiallyChecked);
        }
        FUZZ_CHECK(dialog.selectedItems() == checked);
        FUZZ_CHECK(ok->isEnabled() == !checked.isEmpty());
        FUZZ_CHECK(compound->isChecked() != batch->isChecked());
        FUZZ_CHECK(dialog.aggregationMode() ==
                   (compound->isChecked() ? QStringLiteral("compound") : QStringLiteral("batch")));
    }
};

QModelIndex itemOf(const Dialog &d, SessionProgram &program)
{
    const uint8_t b = program.byte();
    const std::vector<QModelIndex> all = d.items();
    return all.empty() ? QModelIndex() : all[b % all.size()];
}

// A script's cosmetic change of `item`: a tooltip, a colour, a font or a new name.
void changeLooks(Dialog &d, const QModelIndex &item, SessionProgram &program)
{
    const int change = program.below(4);
    const QString name = QString::fromUtf8(Names[program.byte() % 16]);
    switch (change) {
    case 0:
        d.model->setData(item, name, Qt::ToolTipRole);
        break;
    case 1:
        d.model->setData(item, QBrush(QColor::fromRgb(program.byte() * 0x10101u)), Qt::ForegroundRole);
        break;
    case 2: {
        QFont font = d.tree->font();
        font.setBold(program.byte() % 2 == 0);
        font.setItalic(true);
        d.model->setData(item, font, Qt::FontRole);
        break;
    }
    default: {
        // Renamed in the expectation first: a slot the renaming fires may change the tree.
        const auto [group, library] = Dialog::rowsOf(item);
        if (library < 0)
            d.expected[std::size_t(group)].first = name;
        else
            d.expected[std::size_t(group)].second[library] = name;
        d.model->setData(item, name, Qt::DisplayRole);
        break;
    }
    }
}

// A library of the script's own, a plain item with the marker, added to a group.
void addScriptsLibrary(Dialog &d, SessionProgram &program)
{
    const uint8_t groupByte = program.byte();
    const QString name = QString::fromUtf8(Names[program.byte() % 16]);
    const bool checked = program.byte() % 2 == 0;
    if (d.expected.empty())
        return;
    const std::size_t group = groupByte % d.expected.size();
    auto *library = new QTreeWidgetItem(QStringList(name));
    library->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    library->setData(0, Qt::UserRole, QStringLiteral("Library"));
    d.expected[group].second.append(name);
    d.tree->topLevelItem(int(group))->addChild(library);
}

void deleteItem(Dialog &d, SessionProgram &program)
{
    const QModelIndex item = itemOf(d, program);
    if (!item.isValid())
        return;
    const auto [group, library] = Dialog::rowsOf(item);
    QTreeWidgetItem *doomed = d.itemAt(item);
    if (library < 0)
        d.expected.erase(d.expected.begin() + group);
    else
        d.expected[std::size_t(group)].second.removeAt(library);
    delete doomed;
}

void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

void run(Dialog &d, SessionProgram &program)
{
    const int action = program.action("FkmldncbzhwioxXStpr");
    const bool shown = d.dialog.isVisible();
    switch (action) {
    case 0:
        d.setAvailableItems(generatedItems(program));
        break;
    case 1: {
        // As a screen reader or the tree's delegate sets it, through the tree's model.
        const QModelIndex item = itemOf(d, program);
        if (item.isValid())
            d.model->setData(item, Dialog::stateOf(item) == Qt::Checked ? Qt::Unchecked : Qt::Checked,
                             Qt::CheckStateRole);
        break;
    }
    case 2:
    case 3:
    case 4: {
        const QModelIndex item = itemOf(d, program);
        if (!shown || !item.isValid())
            break;
        if (action == 2)
            clickCheckBox(d.tree, item);
        else
            clickRow(d.tree, item, action == 4);
        break;
    }
    case 5: {
        const Qt::Key key = TreeKeys[program.below(10)];
        if (shown)
            pressKey(d.tree, key);
        break;
    }
    case 6:
    case 7:
        if (shown)
            click(action == 6 ? static_cast<QAbstractButton *>(d.compound) : d.batch);
        break;
    case 8:
    case 9:
    case 10:
    case 11:
        windowAction(d.dialog, action - 8, program);
        break;
    case 12: {
        if (!shown)
            break;
        const bool enabled = d.ok->isEnabled();
        click(d.ok);
        FUZZ_CHECK(d.dialog.isVisible() != enabled);
        FUZZ_CHECK(!enabled || d.dialog.result() == QDialog::Accepted);
        break;
    }
    case 13:
        if (shown)
            click(d.cancel);
        break;
    case 14:
        if (shown)
            pressKey(&d.dialog, Qt::Key_Escape);
        break;
    case 15: {
        const auto slot = ScriptSlot(program.below(3));
        d.arm(slot, generatedItems(program));
        break;
    }
    case 16: {
        const QModelIndex item = itemOf(d, program);
        if (item.isValid())
            changeLooks(d, item, program);
        break;
    }
    case 17:
        addScriptsLibrary(d, program);
        break;
    default:
        deleteItem(d, program);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The program may hide the dialog, fill it and show it again.
    return runSession<Dialog>(data, size, run);
}
