#pragma once

// One session of a person's and a script's actions on a shown library selection dialog and on
// its plain rendering side by side: each action of a SessionProgram runs on both, and afterwards
// every observable of the two is compared (each row's text, check state, marker and expansion,
// the rows' order, the current row, OK, selectedItems(), aggregationMode(), the window shown).
//
// The actions, one letter each (the bytes after a letter are its operands):
//   F  a script's setAvailableItems of a generated map (the bytes after it describe it)
//   k  an item's check box toggled through the tree's model, also under a collapsed group
//   m  a click on a shown item's check box (a byte picks it)   l  a click on its text
//   d  a double click on its text (a group expands or collapses)
//   n  a key in the tree: Up, Down, Left, Right, Home, End, PageDown, Space, Plus, Minus
//   c  a click on Compound   b  a click on Batch
//   z  the window resized (two bytes)   h  hidden   w  shown   i  the event loop runs once
//   o  OK   x  Cancel   X  Escape on the dialog
//   R  Return, E  Escape on a focused widget (a byte picks the tree, Compound, Batch, OK or Cancel)
// and a script's own, on the tree and its model as PyQt6 reaches them with findChild:
//   S  a slot armed on the tree's itemChanged: fired once, from inside whatever the dialog does
//      next, it clears the tree, refills it or appends to it (a byte picks which, then the bytes
//      of a generated map)
//   N  a slot that stays on the tree's itemChanged, reads each row it is handed and clears the
//      tree, or refills it, whenever it is handed a group, or a library (a byte picks which, then
//      the bytes of a generated map): on the changes the dialog makes inside another change
//   D  the dialog deleted: at once, from a slot fired once on the tree's itemChanged (the next
//      change of a row the dialog made) or its model's rowsInserted during a fill (sip.delete
//      there), or with deleteLater from the slot on itemChanged (a byte picks which); the action
//      after it makes a new dialog and shows it
//   Q  one of the dialog's parts deleted (a byte picks the tree, Compound, Batch or the button box)
//   t  a change of an item's looks (a byte picks it, a byte the change: a tooltip, a colour, a
//      font or a new name)
//   p  a library of the script's own (a plain item with the marker, checked or not) added to a
//      group, and the event loop run (bytes: group, name, state)   r  an item deleted (a byte
//      picks it)
// User actions on a hidden dialog do nothing; a click that cannot land on its row does nothing.

#include "dialogs/tollvane_selection.h"
#include "tests/oracle/plain_selection.h"
#include "tests/sessions/session_program.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QFont>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace selection_session {

using plain_selection::Path;
using plain_selection::PlainSelection;

// Names a script may give groups and libraries: repeated ones (the same byte twice), case
// variants, the text the dialog marks its libraries with, non-ASCII, "", a long name.
inline const char *const Names[] = {"Kinase panels",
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

inline QString nameFrom(SessionProgram &program)
{
    return QString::fromUtf8(Names[program.byte() % 16]);
}

// An available-items map from the program's bytes: a count byte, then per group a name byte and
// a byte with its library count, then one name byte per library. The map keeps one group per
// name, as a Python dict would.
inline QVariantMap generatedItems(SessionProgram &program)
{
    QVariantMap items;
    for (int group = program.byte() % 5; group > 0; --group) {
        const QString name = nameFrom(program);
        QVariantList libraries;
        for (int library = program.byte() % 7; library > 0; --library)
            libraries.append(nameFrom(program));
        items.insert(name, libraries);
    }
    return items;
}

inline QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

inline QString describeItems(const QVariantMap &items)
{
    QStringList groups;
    for (auto entry = items.constBegin(); entry != items.constEnd(); ++entry) {
        QStringList libraries;
        for (const QVariant &library : entry.value().toList())
            libraries.append(quoted(library.toString()));
        groups.append(quoted(entry.key()) + QStringLiteral(": [") + libraries.join(QStringLiteral(", ")) +
                      QLatin1Char(']'));
    }
    return QLatin1Char('{') + groups.join(QStringLiteral(", ")) + QLatin1Char('}');
}

inline QString describePath(const Path &path)
{
    if (!path.isValid())
        return QStringLiteral("none");
    return path.isGroup() ? QString::number(path.group) : QStringLiteral("%1/%2").arg(path.group).arg(path.library);
}

// A script's own item. Its slot may delete it (clearing the tree) from within the itemChanged
// of the item's own setData, and QTreeWidgetItem::setData reads the item after notifying: that
// read is Qt's and the script's hazard, not the dialog's, so the item's memory is kept until the
// session's action has ended. A deleted one is known as such, as PyQt6 knows that the C++ item of
// a script's own wrapper is gone.
class ScriptsItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    ScriptsItem(const ScriptsItem &) = delete;
    ScriptsItem &operator=(const ScriptsItem &) = delete;
    ~ScriptsItem() override { deleted().push_back(this); }
    static void operator delete(void *memory) { kept().push_back(memory); }

    static bool isDeleted(const QTreeWidgetItem *item)
    {
        return std::find(deleted().begin(), deleted().end(), item) != deleted().end();
    }

    static void freeKept()
    {
        deleted().clear();
        for (void *memory : std::exchange(kept(), {}))
            ::operator delete(memory);
    }

private:
    static std::vector<void *> &kept()
    {
        static std::vector<void *> memory;
        return memory;
    }
    static std::vector<const QTreeWidgetItem *> &deleted()
    {
        static std::vector<const QTreeWidgetItem *> items;
        return items;
    }
};

// Frees the script's items once the dialog (a member of the session) has deleted them.
struct ScriptsItemsFreed
{
    ScriptsItemsFreed() = default;
    ScriptsItemsFreed(const ScriptsItemsFreed &) = delete;
    ScriptsItemsFreed &operator=(const ScriptsItemsFreed &) = delete;
    ~ScriptsItemsFreed() { ScriptsItem::freeKept(); }
};

class SelectionSession : private ScriptsItemsFreed
{
public:
    // What the script's armed slot does to the tree.
    enum ScriptSlot { ClearTree, RefillTree, AppendToTree };
    // How a script deletes the dialog.
    enum Deletion { AtOnce, FromItemChanged, FromRowsInserted, LaterFromItemChanged };

    SelectionSession() { makeDialog(); }

    // The dialog shown, as run() shows it.
    void start()
    {
        dialog->show();
        QCoreApplication::processEvents();
        plain->show();
        followFocus();
    }

    SelectionSession(const SelectionSession &) = delete;
    SelectionSession &operator=(const SelectionSession &) = delete;

    ~SelectionSession()
    {
        QObject::disconnect(m_script);
        delete dialog;
        // A tree that its dialog's deletion handed to the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // One line per action run so far.
    const QStringList &trace() const { return m_trace; }

    // Runs the program's next action on the dialog and on the plain rendering.
    void run(SessionProgram &program)
    {
        const int action = program.action("FkmldncbzhwioxXStprRENDQ");
        if (!dialog) {
            note(QStringLiteral("a new dialog, shown"));
            makeDialog();
            start();
            return;
        }
        const bool shown = dialog->isVisible();
        switch (action) {
        case 0: {
            const QVariantMap items = generatedItems(program);
            note(QStringLiteral("fill ") + describeItems(items));
            fill(items);
            plain->setAvailableItems(items);
            break;
        }
        case 1: {
            // As a screen reader or the tree's delegate sets it, through the tree's model.
            const Path path = pathFrom(program);
            note(QStringLiteral("toggle through the model ") + describeItem(path));
            if (!path.isValid())
                break;
            const QModelIndex index = indexOf(path);
            model->setData(index, index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked,
                           Qt::CheckStateRole);
            plain->toggle(path);
            break;
        }
        case 2:
        case 3:
        case 4: {
            const Path path = pathFrom(program);
            const char *what = action == 2   ? "click on the check box of "
                               : action == 3 ? "click on "
                                             : "double click on ";
            if (!shown || !path.isValid()) {
                note(QString::fromLatin1(what) + describeItem(path) + QStringLiteral(" (not shown)"));
                break;
            }
            const QModelIndex index = indexOf(path);
            const bool landed = action == 2 ? clickCheckBox(tree, index) : clickRow(tree, index, action == 4);
            note(QString::fromLatin1(what) + describeItem(path) + (landed ? QString() : QStringLiteral(" (missed)")));
            if (!landed)
                break;
            if (action == 2)
                plain->clickCheckBox(path);
            else
                plain->clickRow(path, action == 4);
            break;
        }
        case 5:
            pressTreeKey(program.below(10), shown);
            break;
        case 6:
        case 7:
            note(action == 6 ? QStringLiteral("click on Compound") : QStringLiteral("click on Batch"));
            if (!shown || !(action == 6 ? compound : batch))
                break;
            click(action == 6 ? static_cast<QAbstractButton *>(compound.data()) : batch.data());
            plain->chooseBatch(action == 7);
            break;
        case 8:
        case 9:
        case 10:
        case 11: {
            static const char *const windowActions[] = {"resize", "hide", "show", "process events"};
            note(QString::fromLatin1(windowActions[action - 8]));
            windowAction(*dialog, action - 8, program);
            if (action == 9) {
                plain->hide();
            } else if (action == 10) {
                // As a window manager activates a window that is shown (the offscreen platform
                // does only for the first).
                if (!dialog->isActiveWindow())
                    dialog->activateWindow();
                plain->show();
            }
            break;
        }
        case 12:
            note(QStringLiteral("click on OK"));
            if (!shown || !ok)
                break;
            click(ok);
            plain->accept();
            break;
        case 13:
            note(QStringLiteral("click on Cancel"));
            if (!shown || !cancel)
                break;
            click(cancel);
            plain->reject();
            break;
        case 14:
            note(QStringLiteral("Escape on the dialog"));
            if (!shown)
                break;
            pressKey(dialog, Qt::Key_Escape);
            plain->reject();
            break;
        case 15: {
            const auto slot = ScriptSlot(program.below(3));
            const QVariantMap items = generatedItems(program);
            static const char *const slotActions[] = {"clears the tree", "refills the tree with ", "appends "};
            note(QStringLiteral("arm a slot on itemChanged that ") + QString::fromLatin1(slotActions[slot]) +
                 (slot == ClearTree ? QString() : describeItems(items)) +
                 (tree ? QString() : QStringLiteral(" (no tree)")));
            arm(slot, items);
            break;
        }
        case 21: {
            const int kind = program.below(4);
            const QVariantMap items = generatedItems(program);
            const bool onGroups = kind % 2 == 0;
            const bool refill = kind >= 2;
            note(QStringLiteral("connect a slot to itemChanged that reads each row and %1 whenever it is handed a %2%3")
                     .arg(refill ? QStringLiteral("refills the tree with ") + describeItems(items)
                                 : QStringLiteral("clears the tree"),
                          onGroups ? QStringLiteral("group") : QStringLiteral("library"),
                          tree ? QString() : QStringLiteral(" (no tree)")));
            connectPersistentSlot(onGroups, refill, items);
            break;
        }
        case 22:
            deleteDialog(Deletion(program.below(4)));
            break;
        case 23:
            deletePart(program.below(4));
            break;
        case 16:
            changeLooks(program);
            break;
        case 17:
            addScriptsLibrary(program);
            break;
        case 18: {
            const Path path = pathFrom(program);
            note(QStringLiteral("delete ") + describeItem(path));
            if (!path.isValid())
                break;
            delete itemOf(path);
            plain->deleteItem(path);
            break;
        }
        default:
            keyOnFocusedWidget(action == 19 ? Qt::Key_Return : Qt::Key_Escape, program.below(5), shown);
            break;
        }
        // What a script deleted later goes as the event loop runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        plain->runDeferredDeletion();
        if (dialog)
            followFocus();
        ScriptsItem::freeKept();
    }

    // The first difference between the dialog and the plain rendering, or an empty text.
    QString divergence() const
    {
        if (!dialog || plain->dialogDeleted())
            return !dialog == plain->dialogDeleted()
                       ? QString()
                       : QStringLiteral("the dialog is %1, in the plain rendering %2")
                             .arg(dialog ? QStringLiteral("there") : QStringLiteral("deleted"),
                                  plain->dialogDeleted() ? QStringLiteral("deleted") : QStringLiteral("there"));
        if (m_handedDeletedRow)
            return QStringLiteral("a slot on itemChanged was handed a row that a slot had deleted");
        const QString parts = compareParts();
        if (!parts.isEmpty())
            return parts;
        const std::vector<plain_selection::Group> &groups = plain->groups();
        if (tree && tree->topLevelItemCount() != int(groups.size()))
            return QStringLiteral("groups: the dialog has %1, the plain rendering %2")
                .arg(tree->topLevelItemCount())
                .arg(groups.size());
        for (int g = 0; tree && g < int(groups.size()); ++g) {
            const QTreeWidgetItem *group = tree->topLevelItem(g);
            const QString differs = compareItem(Path{g, -1}, group, groups[std::size_t(g)].item);
            if (!differs.isEmpty())
                return differs;
            const std::vector<plain_selection::Item> &libraries = groups[std::size_t(g)].libraries;
            if (group->childCount() != int(libraries.size()))
                return QStringLiteral("libraries of group %1: the dialog has %2, the plain rendering %3")
                    .arg(g)
                    .arg(group->childCount())
                    .arg(libraries.size());
            for (int l = 0; l < int(libraries.size()); ++l) {
                const QString differsHere = compareItem(Path{g, l}, group->child(l), libraries[std::size_t(l)]);
                if (!differsHere.isEmpty())
                    return differsHere;
            }
        }
        const Path current = tree ? pathOf(tree->currentItem()) : Path{};
        if (current != plain->currentItem())
            return QStringLiteral("current item: the dialog's tree has %1, the plain rendering %2")
                .arg(describePath(current), describePath(plain->currentItem()));
        if (ok && ok->isEnabled() != plain->okEnabled())
            return QStringLiteral("OK: %1 in the dialog, %2 in the plain rendering")
                .arg(enabledText(ok->isEnabled()), enabledText(plain->okEnabled()));
        if (dialog->selectedItems() != plain->selectedItems())
            return QStringLiteral("selectedItems(): the dialog gives [%1], the plain rendering [%2]")
                .arg(dialog->selectedItems().join(QStringLiteral(", ")),
                     plain->selectedItems().join(QStringLiteral(", ")));
        if (dialog->aggregationMode() != plain->aggregationMode())
            return QStringLiteral("aggregationMode(): the dialog gives %1, the plain rendering %2")
                .arg(dialog->aggregationMode(), plain->aggregationMode());
        if (dialog->isVisible() != plain->isVisible())
            return QStringLiteral("the dialog is %1, the plain rendering %2")
                .arg(shownText(dialog->isVisible()), shownText(plain->isVisible()));
        return QString();
    }

private:
    // Owned, unless a script deletes it; then the next action makes a new one, as a script would.
    QPointer<TollvaneSelection> dialog;
    // The parts, each gone once a script deletes it (or the dialog).
    QPointer<QTreeWidget> tree;
    QPointer<QAbstractItemModel> model;
    QPointer<QDialogButtonBox> buttons;
    QPointer<QPushButton> ok;
    QPointer<QPushButton> cancel;
    QPointer<QRadioButton> compound;
    QPointer<QRadioButton> batch;
    std::unique_ptr<PlainSelection> plain;

    // A new dialog and its plain rendering, not yet shown.
    void makeDialog()
    {
        dialog = new TollvaneSelection;
        tree = dialog->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
        model = tree->model();
        buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        ok = buttons->button(QDialogButtonBox::Ok);
        cancel = buttons->button(QDialogButtonBox::Cancel);
        compound = dialog->findChild<QRadioButton *>(QStringLiteral("rbCompound"));
        batch = dialog->findChild<QRadioButton *>(QStringLiteral("rbBatch"));
        plain = std::make_unique<PlainSelection>(
            tree->style()->styleHint(QStyle::SH_ItemView_ArrowKeysNavigateIntoChildren, nullptr, tree) != 0);
        treeFocus.focusedIn = false;
        tree->installEventFilter(&treeFocus);
        m_filling = false;
    }
    // Notes each focus-in of the tree for another reason than a mouse press.
    class FocusWatch : public QObject
    {
    public:
        bool focusedIn = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
                focusedIn = true;
            return false;
        }
    } treeFocus;
    QMetaObject::Connection m_script;
    QStringList m_trace;
    // While the script's setAvailableItems runs.
    bool m_filling = false;
    // What the persistent slot read, so that its reads are made.
    qsizetype m_read = 0;
    // Whether a slot was handed a deleted row of the dialog's.
    bool m_handedDeletedRow = false;

    static QString enabledText(bool enabled)
    {
        return enabled ? QStringLiteral("enabled") : QStringLiteral("disabled");
    }
    static QString shownText(bool shown) { return shown ? QStringLiteral("shown") : QStringLiteral("hidden"); }

    static QString stateText(const QVariant &state)
    {
        if (!state.isValid())
            return QStringLiteral("none");
        switch (state.toInt()) {
        case Qt::Checked:
            return QStringLiteral("checked");
        case Qt::PartiallyChecked:
            return QStringLiteral("partly checked");
        default:
            return QStringLiteral("unchecked");
        }
    }

    QString compareItem(const Path &path, const QTreeWidgetItem *item, const plain_selection::Item &want) const
    {
        const QString where = QStringLiteral("item ") + describePath(path) + QLatin1Char(' ') + quoted(want.text);
        if (item->text(0) != want.text)
            return where + QStringLiteral(": text %1 in the dialog").arg(quoted(item->text(0)));
        const QVariant state = item->data(0, Qt::CheckStateRole);
        const QVariant wantState = want.check ? QVariant(int(*want.check)) : QVariant();
        if (state.isValid() != wantState.isValid() || (state.isValid() && state.toInt() != wantState.toInt()))
            return where + QStringLiteral(": %1 in the dialog, %2 in the plain rendering")
                               .arg(stateText(state), stateText(wantState));
        const QVariant marker = item->data(0, Qt::UserRole);
        const bool marked = marker.isValid() && marker.toString() == plain_selection::LibraryMarker;
        if (marked != want.marker || (marker.isValid() && !marked))
            return where + QStringLiteral(": marker %1 in the dialog, %2 in the plain rendering")
                               .arg(marker.isValid() ? quoted(marker.toString()) : QStringLiteral("none"),
                                    want.marker ? QStringLiteral("\"Library\"") : QStringLiteral("none"));
        if (item->isExpanded() != want.expanded)
            return where + QStringLiteral(": %1 in the dialog, %2 in the plain rendering")
                               .arg(expandedText(item->isExpanded()), expandedText(want.expanded));
        return QString();
    }

    static QString expandedText(bool expanded)
    {
        return expanded ? QStringLiteral("expanded") : QStringLiteral("collapsed");
    }

    void note(const QString &line) { m_trace.append(line); }

    QString describeItem(const Path &path) const
    {
        const plain_selection::Item *item = plain->itemAt(path);
        return item ? describePath(path) + QLatin1Char(' ') + quoted(item->text) : QStringLiteral("no item");
    }

    Path pathOf(const QTreeWidgetItem *item) const
    {
        if (!item)
            return Path{};
        QTreeWidgetItem *parent = item->parent();
        if (!parent)
            return Path{tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item)), -1};
        return Path{tree->indexOfTopLevelItem(parent), parent->indexOfChild(const_cast<QTreeWidgetItem *>(item))};
    }

    QTreeWidgetItem *itemOf(const Path &path) const
    {
        QTreeWidgetItem *group = tree->topLevelItem(path.group);
        return path.isGroup() ? group : group->child(path.library);
    }

    QModelIndex indexOf(const Path &path) const
    {
        const QModelIndex group = model->index(path.group, 0);
        return path.isGroup() ? group : model->index(path.library, 0, group);
    }

    // An item picked by a byte among all items in tree order (the two trees agree on them, or
    // the session has stopped at their first difference).
    Path pathFrom(SessionProgram &program) const
    {
        const uint8_t b = program.byte();
        std::vector<Path> all;
        if (!tree)
            return Path{};
        for (int g = 0; g < tree->topLevelItemCount(); ++g) {
            all.push_back(Path{g, -1});
            for (int l = 0; l < tree->topLevelItem(g)->childCount(); ++l)
                all.push_back(Path{g, l});
        }
        return all.empty() ? Path{} : all[b % all.size()];
    }

    static void click(QAbstractButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }

    void pressTreeKey(int which, bool shown)
    {
        static const Qt::Key keys[] = {Qt::Key_Up,  Qt::Key_Down,     Qt::Key_Left,  Qt::Key_Right, Qt::Key_Home,
                                       Qt::Key_End, Qt::Key_PageDown, Qt::Key_Space, Qt::Key_Plus,  Qt::Key_Minus};
        static const char *const names[] = {"Up",  "Down",     "Left",  "Right", "Home",
                                            "End", "PageDown", "Space", "Plus",  "Minus"};
        using Key = PlainSelection::Key;
        static const Key plainKeys[] = {Key::Up,  Key::Down, Key::Left,  Key::Right, Key::Home,
                                        Key::End, Key::Down, Key::Space, Key::Plus,  Key::Minus};
        note(QStringLiteral("key ") + QString::fromLatin1(names[which]) +
             (shown && tree ? QString() : QStringLiteral(" (not shown)")));
        if (!shown || !tree)
            return;
        // Left collapses only a tree scrolled fully to the left: the view's scroll position
        // decides, so it is read before the key.
        const QScrollBar *bar = tree->horizontalScrollBar();
        const bool scrolledToLeft = bar->value() == bar->minimum();
        const bool hadCurrent = plain->currentItem().isValid();
        pressKey(tree, keys[which]);
        const Qt::Key key = keys[which];
        // PageDown's row is the one a page of the view's row heights further down, and Space
        // without a current item is the view's keyboard search for a name starting with a space:
        // both outcomes are the view's, read from it as the person's move.
        if (key == Qt::Key_PageDown)
            plain->moveCurrentTo(pathOf(tree->currentItem()));
        else if (key == Qt::Key_Space && !hadCurrent)
            plain->searchedTo(pathOf(tree->currentItem()));
        else
            plain->pressKey(plainKeys[which], scrolledToLeft);
    }

    void keyOnFocusedWidget(Qt::Key key, int which, bool shown)
    {
        QWidget *const widgets[] = {tree.data(), compound.data(), batch.data(), ok.data(), cancel.data()};
        static const char *const names[] = {"the tree", "Compound", "Batch", "OK", "Cancel"};
        QWidget *widget = widgets[which];
        const QString line = QString::fromLatin1(key == Qt::Key_Return ? "Return on " : "Escape on ") +
                             QString::fromLatin1(names[which]);
        // A person can only type into a shown window, and clicks into it first when it is not
        // the active one.
        if (!shown || !widget) {
            note(line + QStringLiteral(" (not shown)"));
            return;
        }
        if (!dialog->isActiveWindow())
            dialog->activateWindow();
        widget->setFocus(Qt::OtherFocusReason);
        followFocus();
        if (QApplication::focusWidget() != widget) {
            note(line + QStringLiteral(" (cannot take the focus)"));
            return;
        }
        note(line);
        // Return clicks the push button that has the focus, and elsewhere the dialog's default
        // button: which one that is follows Qt's focus handling (the push button clicked last
        // stays the default), not the dialog's, so it is read from the buttons.
        QPushButton *clicked = qobject_cast<QPushButton *>(widget);
        for (QPushButton *button : {ok.data(), cancel.data()})
            if (!clicked && button && button->isDefault() && button->isVisible())
                clicked = button;
        pressKey(widget, key);
        if (key == Qt::Key_Escape || (clicked && clicked == cancel))
            plain->reject();
        else if (clicked && clicked == ok)
            plain->accept(); // when enabled
    }

    // Where the focus goes is the window system's and the focus chain's to decide (QDialog's
    // show hands its focus child a focus-in of its own), read from Qt; what the tree does when it
    // takes the focus is the plain rendering's.
    void followFocus()
    {
        if (std::exchange(treeFocus.focusedIn, false))
            plain->treeTakesFocus();
    }

    // The script's setAvailableItems, during which a slot on rowsInserted may act.
    void fill(const QVariantMap &items)
    {
        const bool wasFilling = std::exchange(m_filling, true);
        const QPointer<TollvaneSelection> filled = dialog;
        dialog->setAvailableItems(items);
        if (filled)
            m_filling = wasFilling;
    }

    // The script's one slot on the tree (or its model), in place of the one before.
    template <class Sender, class Signal, class Slot> void connectScriptsSlot(Sender *sender, Signal signal, Slot slot)
    {
        // Connected after the dialog's own slot, as a script's always is.
        QObject::disconnect(m_script);
        plain->disarmScriptSlot();
        if (sender)
            m_script = QObject::connect(sender, signal, dialog.data(), slot);
    }

    void arm(ScriptSlot slot, const QVariantMap &items)
    {
        connectScriptsSlot(tree.data(), &QTreeWidget::itemChanged, [this, slot, items] {
            QObject::disconnect(m_script);
            if (slot != AppendToTree)
                tree->clear();
            if (slot != ClearTree)
                fill(items);
        });
        if (!tree)
            return;
        plain->armScriptSlot(
            [slot, items](PlainSelection &selection, const Path &) {
                if (slot != AppendToTree)
                    selection.clear();
                if (slot != ClearTree)
                    selection.setAvailableItems(items);
            },
            true);
    }

    // A slot that stays: it reads every row it is handed (a script's own deleted row it is told
    // of, as PyQt6 tells of a deleted wrapper's item), and on a group's or a library's change
    // clears the tree or refills it.
    void connectPersistentSlot(bool onGroups, bool refill, const QVariantMap &items)
    {
        connectScriptsSlot(tree.data(), &QTreeWidget::itemChanged,
                           [this, onGroups, refill, items](QTreeWidgetItem *item, int column) {
                               if (ScriptsItem::isDeleted(item))
                                   return;
                               // The session takes rows out only by deleting them: a row out of the
                               // tree is one a slot deleted (its memory the dialog's to hold), and
                               // reading it would read freed data in Qt, unseen by the sanitizers.
                               if (!item->treeWidget()) {
                                   m_handedDeletedRow = true;
                                   return;
                               }
                               m_read += item->text(column).size() + item->checkState(column);
                               if ((item->parent() == nullptr) != onGroups)
                                   return;
                               tree->clear();
                               if (refill)
                                   fill(items);
                           });
        if (!tree)
            return;
        plain->armScriptSlot(
            [onGroups, refill, items](PlainSelection &selection, const Path &handed) {
                if (!handed.isValid() || handed.isGroup() != onGroups)
                    return;
                selection.clear();
                if (refill)
                    selection.setAvailableItems(items);
            },
            false);
    }

    // The script deletes the dialog, as sip.delete or deleteLater do, at once or from a slot fired
    // once on the next change of one of the dialog's rows or the next group a fill enters.
    void deleteDialog(Deletion how)
    {
        static const char *const hows[] = {"at once", "from a slot on itemChanged",
                                           "from a slot on rowsInserted during a fill",
                                           "later, from a slot on itemChanged"};
        note(QStringLiteral("delete the dialog ") + QString::fromLatin1(hows[how]));
        switch (how) {
        case AtOnce:
            delete dialog;
            plain->deleteDialog();
            return;
        case FromRowsInserted:
            connectScriptsSlot(model.data(), &QAbstractItemModel::rowsInserted, [this] {
                if (!m_filling)
                    return;
                QObject::disconnect(m_script);
                delete dialog;
            });
            if (model)
                plain->armRowsInsertedSlot([](PlainSelection &selection) { selection.deleteDialog(); });
            return;
        default:
            break;
        }
        const bool later = how == LaterFromItemChanged;
        // Deleted at once from a slot on a script's own row's change, the tree would go under
        // Qt's setData of that row, as any tree deleted inside its own notification does.
        connectScriptsSlot(tree.data(), &QTreeWidget::itemChanged, [this, later](QTreeWidgetItem *item) {
            if (ScriptsItem::isDeleted(item) || dynamic_cast<ScriptsItem *>(item))
                return;
            QObject::disconnect(m_script);
            if (later)
                dialog->deleteLater();
            else
                delete dialog;
        });
        if (!tree)
            return;
        plain->armScriptSlot(
            [later](PlainSelection &selection, const Path &handed) {
                if (!handed.isValid() || selection.itemAt(handed)->scripts)
                    return;
                selection.disarmScriptSlot();
                if (later)
                    selection.deleteDialogLater();
                else
                    selection.deleteDialog();
            },
            false);
    }

    // A part deleted from outside, as sip.delete of what findChild gave.
    void deletePart(int which)
    {
        static const char *const names[] = {"the tree", "Compound", "Batch", "the button box"};
        note(QStringLiteral("delete ") + QString::fromLatin1(names[which]));
        switch (which) {
        case 0:
            delete tree;
            break;
        case 1:
            delete compound;
            break;
        case 2:
            delete batch;
            break;
        default:
            delete buttons;
            break;
        }
        plain->deletePart(plain_selection::Part(which));
    }

    // Which parts are gone, in the dialog and in the plain rendering.
    QString compareParts() const
    {
        const bool gone[] = {!tree, !compound, !batch, !buttons};
        static const char *const names[] = {"the tree", "Compound", "Batch", "the button box"};
        for (int part = 0; part < 4; ++part) {
            if (gone[part] != plain->partDeleted(plain_selection::Part(part)))
                return QStringLiteral("%1 is %2 in the dialog, %3 in the plain rendering")
                    .arg(QString::fromLatin1(names[part]),
                         gone[part] ? QStringLiteral("deleted") : QStringLiteral("there"),
                         gone[part] ? QStringLiteral("there") : QStringLiteral("deleted"));
        }
        return QString();
    }

    // A script's change of an item's looks: a tooltip, a colour, a font or a new name.
    void changeLooks(SessionProgram &program)
    {
        const Path path = pathFrom(program);
        const int change = program.below(4);
        const QString name = nameFrom(program);
        static const char *const changes[] = {"tooltip", "colour", "font", "name"};
        if (!path.isValid()) {
            note(QStringLiteral("change the %1 of no item").arg(QString::fromLatin1(changes[change])));
            return;
        }
        const QModelIndex index = indexOf(path);
        switch (change) {
        case 0:
            note(QStringLiteral("tooltip %1 on %2").arg(quoted(name), describeItem(path)));
            model->setData(index, name, Qt::ToolTipRole);
            plain->setLooks(path, Qt::ToolTipRole, name);
            break;
        case 1: {
            const QBrush brush(QColor::fromRgb(program.byte() * 0x10101u));
            note(QStringLiteral("colour %1 on %2").arg(brush.color().name(), describeItem(path)));
            model->setData(index, brush, Qt::ForegroundRole);
            plain->setLooks(path, Qt::ForegroundRole, brush);
            break;
        }
        case 2: {
            QFont font = tree->font();
            font.setBold(program.byte() % 2 == 0);
            font.setItalic(true);
            note(QStringLiteral("%1 font on %2")
                     .arg(font.bold() ? QStringLiteral("bold italic") : QStringLiteral("italic"), describeItem(path)));
            model->setData(index, font, Qt::FontRole);
            plain->setLooks(path, Qt::FontRole, font);
            break;
        }
        default:
            note(QStringLiteral("rename %1 to %2").arg(describeItem(path), quoted(name)));
            model->setData(index, name, Qt::DisplayRole);
            plain->setText(path, name);
            break;
        }
    }

    // A library of the script's own, a plain item with the marker, added to a group.
    void addScriptsLibrary(SessionProgram &program)
    {
        const uint8_t groupByte = program.byte();
        const QString name = nameFrom(program);
        const Qt::CheckState state = program.byte() % 2 == 0 ? Qt::Checked : Qt::Unchecked;
        if (!tree || tree->topLevelItemCount() == 0) {
            note(QStringLiteral("add the script's library %1 to no group").arg(quoted(name)));
            return;
        }
        const int group = groupByte % tree->topLevelItemCount();
        note(QStringLiteral("add the script's %1 library %2 to %3")
                 .arg(state == Qt::Checked ? QStringLiteral("checked") : QStringLiteral("unchecked"), quoted(name),
                      describeItem(Path{group, -1})));
#if defined(__GNUC__) && !defined(__clang__)
// GCC takes the kept memory for a mismatched free; ScriptsItem frees it with ::operator delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
        auto *library = new ScriptsItem(QStringList(name));
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        library->setCheckState(0, state);
        library->setData(0, Qt::UserRole, plain_selection::LibraryMarker);
        tree->topLevelItem(group)->addChild(library);
        // The script returns to the event loop, from which the groups follow an insertion (a
        // slot their changes run must not delete what Qt's insertion still writes to).
        QCoreApplication::processEvents();
        plain->addLibrary(group, name, state);
    }
};

} // namespace selection_session
