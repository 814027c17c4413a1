#pragma once

// A person's and a script's session on a shown display dialog, run on the dialog and on its
// plain rendering side by side and compared after every action. The input is a program of
// actions (see SessionProgram), one letter each:
//   D  a script's setDisplayData of a generated document (the bytes after it describe it)
//   J  setDisplayData of raw text: a length byte, then that many bytes
//   R  the script writes back what it read: setDisplayData(displayData())
//   s  a character typed into the search (a byte picks it)   S  Backspace in the search
//   k  a row's check box toggled through the list's model, also a row the search hides
//   m  a click on a listed row (a byte picks it)              M  a click on its check box
//   n  a key in the list: Up, Down, Home, End, PageUp, PageDown, Space or Ctrl+A
//   a  Select all   c  Clear
//   t  a character typed into the display name field          T  Backspace there
//   u  a character typed (or a text pasted) into the uncertainty field   U  Backspace there
//   b  a click on the count box, the values box or one of the two mean buttons
//   z  the window resized (two bytes)   h  hidden   w  shown   i  the event loop runs once
//   o  OK   x  Cancel   X  Escape on the dialog
//   e  Return, f  Escape, on a widget that has the focus (a byte picks it)
//   y  a script's slot on the list model's itemChanged armed, to run once at the next change
//      (of a check box, also one that Select all or Clear makes, or of anything else): a byte
//      picks a refill with a generated document (the bytes after it, read now), a clear, a
//      click on Select all or one on Clear
//   g  a script's cosmetic change of a row's item: its tooltip, its text colour or its
//      background (a byte picks the row, one the change)
//   d  the script deletes the dialog (a byte picks how): at once from outside, with deleteLater
//      and the events run, from a slot on the list model's itemChanged while the script's Select
//      all or Clear runs (a byte picks which), or from a slot on the model's rowsInserted while
//      setDisplayData of a generated document runs
//   p  the script deletes a part of the dialog (a byte picks it): each widget and model the
//      dialog uses, the group of the details editor, and the button box, which it does not use
//   q  a slot on the list model's rowsInserted, then setDisplayData of a generated document: the
//      slot, run once as the rows enter, refills the dialog with another one or clears it
// An input may start with "L" and a byte choosing the C, German or French locale. User actions
// on a hidden dialog do nothing, as a person cannot reach it.
//
// After every action the dialog's observables must equal the plain rendering's: the document
// displayData() gives (valid UTF-8 JSON, read back as a map), every row's name and box, the rows
// the search shows, the selected and the current row, every editor field, the assay name label
// and its tooltip, the search text and whether the dialog is open. The row a page key moves to is
// the view's geometry, not the dialog's: it is read from the view and given to the rendering as
// the person's move.
//
// A deletion is the script's, as a PyQt6 script's sip.delete or deleteLater: once the dialog is
// gone nothing else runs (the script's next call raises) and the comparison is that it is gone.
// Once a part the dialog uses is gone the dialog touches none of its parts: its script calls do
// nothing, displayData() gives empty bytes, and only what a QDialog does on its own (opening,
// closing) and the buttons left are run and compared. Each deletion and each slot run inside the
// dialog's own call is counted (sessionActionCounts).

#include "dialogs/tollvane_display.h"
#include "tests/oracle/plain_display.h"
#include "tests/sessions/session_program.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QStringDecoder>
#include <QStringList>
#include <QStyleOptionButton>

#include <memory>
#include <string>
#include <utility>

namespace display_session {

// Names a script may give its assays: case variants, non-ASCII in and outside the Basic
// Multilingual Plane and above its surrogates (a ligature), characters JSON must escape, a
// combining accent, a long name, "".
const char *const Names[] = {"Alpha",
                             "alpha",
                             "IC50",
                             "",
                             "\xc3\x9f",
                             "\xe1\xba\x9e",
                             "\xc3\x84rger",
                             "\xc3\xa4rger",
                             "\xf0\x9f\x98\x80",
                             "a\"b\\c",
                             "tab\there",
                             "selected",
                             "A very long assay name that no label of the dialog is wide enough to show whole",
                             "e\xcc\x81",
                             "\xe6\x97\xa5\xe6\x9c\xac",
                             "\xef\xac\x81le"};

const char *const Keys[] = {
    "alias", "default_uncertainty", "include_count", "include_values", "factor", "selected", "note", "Selected"};

// Values for the settings' keys: every JSON type, numbers at the edges of float and double,
// texts that read as numbers or booleans.
const char *const Values[] = {"true",
                              "false",
                              "0",
                              "1",
                              "-0",
                              "0.3",
                              "0.123456789",
                              "1e-05",
                              "1500000",
                              "-2",
                              "3.4028234663852886e+38",
                              "3.5e+38",
                              "1.1754943508222875e-38",
                              "1e-46",
                              "1.7976931348623157e+308",
                              "9007199254740993",
                              "1e400",
                              "4.9e-324",
                              "\"0.5\"",
                              "\"0,5\"",
                              "\"x\"",
                              "\"\"",
                              "\"false\"",
                              "\"\\u00df\"",
                              "\"1e39\"",
                              "\"nan\"",
                              "null",
                              "[1, \"a\"]",
                              "{\"k\": [null, 2.5]}",
                              "\"\\ud800\"",
                              "\"\xf0\x9f\x98\x80 column\"",
                              "-1e-300"};

// Members that are no object.
const char *const Scalars[] = {"true", "0", "\"x\"", "null", "[1, \"a\"]", "-1e400"};

const char *const SearchText[] = {
    "a", "l", "p", "h", "A", "I", "C", "5", "\xc3\x9f", "s", "S", "\xc3\xa4", "\xf0\x9f\x98\x80", " ", "\\", "q"};
// Characters typed one at a time, and texts pasted whole: commas that group digits, that are the
// decimal point, and that are neither.
const char *const NumberText[] = {"0", "1", "2",     "5",          "9",       ".",     ",",     "e",
                                  "E", "-", "+",     " ",          "x",       "3",     "4",     "7",
                                  ",", ".", "1,000", "12,345,678", "1,000.5", "1,5.3", "0,500", "000"};

const Qt::Key ListKeys[] = {Qt::Key_Up,     Qt::Key_Down,     Qt::Key_Home, Qt::Key_End,
                            Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Space};

// `name` as a JSON string. Styles 0 to 7 write it as it is (UTF-8), 8 to 11 as Python's
// json.dumps does (every non-ASCII UTF-16 unit as \uxxxx), 12 and 13 every unit escaped,
// 14 with a lone escaped surrogate after it, 15 with a byte after it that is no UTF-8.
QByteArray jsonString(const QString &name, int style)
{
    QString text;
    for (const QChar c : name) {
        const ushort unit = c.unicode();
        if (style >= 12 && style <= 13)
            text += QStringLiteral("\\u") + QString::number(unit, 16).toUpper().rightJustified(4, QLatin1Char('0'));
        else if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            text += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\t'))
            text += QStringLiteral("\\t");
        else if (unit < 0x20 || (unit >= 0x80 && style >= 8 && style <= 11))
            text += QStringLiteral("\\u%1").arg(unit, 4, 16, QLatin1Char('0'));
        else
            text += c;
    }
    QByteArray written = '"' + text.toUtf8();
    if (style == 14)
        written += "\\udc00";
    else if (style == 15)
        written += "\xff";
    return written + '"';
}

// A display settings document as a script writes it, from the program's bytes: a head byte (the
// member count, and whether the text is damaged), then per member a name byte and a value byte,
// and for a member that is an object its keys' bytes.
QByteArray generatedDocument(SessionProgram &program)
{
    const uint8_t head = program.byte();
    QByteArray text = "{";
    for (int member = head % 8; member > 0; --member) {
        if (text.size() > 1)
            text += ", ";
        const uint8_t name = program.byte();
        text += jsonString(QString::fromUtf8(Names[name % 16]), name / 16) + ": ";
        const uint8_t value = program.byte();
        if (value % 16 >= 12) {
            text += Scalars[value % 16 - 12 + (value / 16) % 3];
            continue;
        }
        text += "{";
        for (int key = (value / 16) % 6; key > 0; --key) {
            if (text.back() != '{')
                text += ", ";
            text += QByteArray("\"") + Keys[program.byte() % 8] + "\": " + program.pick(Values);
        }
        text += "}";
    }
    text += "}";
    switch ((head / 8) % 8) {
    case 4:
        text.truncate(text.size() * program.byte() / 256);
        break;
    case 5:
        text = "[" + text + "]";
        break;
    case 6:
        text += ", }";
        break;
    case 7:
        text = "\xef\xbb\xbf" + text;
        break;
    default:
        break;
    }
    return text;
}

class DisplaySession
{
public:
    // On the heap, since a script may delete it; m_alive tells whether it is still there.
    TollvaneDisplay &dialog = *new TollvaneDisplay;
    PlainDisplay plain;

    DisplaySession()
    {
        plain.itemChangedSlot = [this](int) { runScript(std::exchange(m_armedOnPlain, Script::None), Side::Plain); };
        dialog.installEventFilter(&m_events);
        list->installEventFilter(&m_events);
    }
    ~DisplaySession() { delete m_alive.data(); }
    DisplaySession(const DisplaySession &) = delete;
    DisplaySession &operator=(const DisplaySession &) = delete;

    // The dialog shown and active, as run() shows it.
    void start()
    {
        dialog.show();
        dialog.activateWindow();
        QCoreApplication::processEvents();
        m_events.resized = false;
    }

    const QStringList &trace() const { return m_trace; }

    void run(SessionProgram &program)
    {
        // The script's calls on a deleted dialog raise: there is nothing more to do.
        if (!m_alive) {
            (void)program.byte();
            return;
        }
        runAction(program);
        // A resize shows the current assay's name again, elided to the label's new width.
        if (std::exchange(m_events.resized, false))
            plain.labelName = plain.current;
    }

    void runAction(SessionProgram &program)
    {
        const int action = program.action("DJRsSkmMnactTuUbzhwioxXygefdpq");
        const bool open = plain.open;
        if (plain.partLost() && !runsWithAPartLost(action))
            return;
        switch (action) {
        case 0:
            setDisplayData(generatedDocument(program));
            break;
        case 1:
            setDisplayData(program.bytes(program.byte()));
            break;
        case 2:
            note(QStringLiteral("the script gives back what it read"));
            setDisplayData(dialog.displayData());
            break;
        case 3:
        case 4: {
            const QString typed = action == 3 ? QString::fromUtf8(program.pick(SearchText)) : QString();
            if (!open || !searchField)
                break;
            note(action == 3 ? QStringLiteral("type \"%1\" into the search").arg(typed)
                             : QStringLiteral("Backspace in the search"));
            // As a person clicks at the end of the field first: Qt selects its text when the
            // dialog gives it the focus, and typing would replace that.
            search->setCursorPosition(int(search->text().size()));
            if (action == 3)
                typeText(search, typed);
            else
                pressKey(search, Qt::Key_Backspace);
            plain.setSearch(action == 3 ? plain.search + typed : PlainDisplay::backspacedFrom(plain.search));
            break;
        }
        case 5: {
            // As a screen reader or the list's delegate sets it: on the list's model while the row
            // is listed, on the assay's own item while the search hides it.
            const int row = rowOfAll(program);
            if (row < 0)
                break;
            const bool check = !plain.checked.at(std::size_t(row));
            note(QStringLiteral("the box of %1 set to %2 through the model").arg(nameOf(row)).arg(check));
            const int state = check ? Qt::Checked : Qt::Unchecked;
            const QModelIndex listedRow = proxy->mapFromSource(assays->index(row, 0));
            if (listedRow.isValid())
                listed->setData(listedRow, state, Qt::CheckStateRole);
            else
                assays->setData(assays->index(row, 0), state, Qt::CheckStateRole);
            plain.setChecked(row, check);
            break;
        }
        case 6:
        case 7: {
            const int row = rowOfListed(program);
            if (!open || row < 0)
                break;
            const QModelIndex index = proxy->mapFromSource(assays->index(row, 0));
            if (action == 6) {
                if (!clickRow(list, index))
                    break;
                note(QStringLiteral("click on the row of %1").arg(nameOf(row)));
                plain.clickRow(row);
            } else {
                if (!clickCheckBox(list, index))
                    break;
                note(QStringLiteral("click on the box of %1").arg(nameOf(row)));
                plain.clickCheckBox(row);
            }
            break;
        }
        case 8:
            listKey(program.byte(), open);
            break;
        case 9:
        case 10:
            if (!open || !(action == 9 ? selectButton : clearButton))
                break;
            if (!clickButton(action == 9 ? selectButton : clearButton))
                break;
            note(action == 9 ? QStringLiteral("Select all") : QStringLiteral("Clear"));
            plain.setEveryCheckState(action == 9);
            break;
        case 11:
        case 12:
        case 13:
        case 14:
            editorText(action, program, open);
            break;
        case 15: {
            const int which = program.below(4);
            if (!open)
                break;
            if (!clickButton(editorButtons[which]))
                break;
            note(QStringLiteral("click on %1").arg(editorButtons[which]->objectName()));
            if (which == 0)
                plain.editor.count = !plain.editor.count;
            else if (which == 1)
                plain.editor.values = !plain.editor.values;
            else
                plain.editor.geometric = which == 3;
            break;
        }
        case 16:
        case 17:
        case 18:
        case 19:
            windowAction(action - 16, program);
            break;
        case 20:
        case 21:
        case 22:
            if (!open)
                break;
            if (action == 22) {
                note(QStringLiteral("Escape on the dialog"));
                pressKey(&dialog, Qt::Key_Escape);
                break;
            }
            if (!buttons ||
                !clickButton(buttons->button(action == 20 ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)))
                break;
            note(action == 20 ? QStringLiteral("OK") : QStringLiteral("Cancel"));
            // Closing the dialog reaches the rendering as the dialog's hide event.
            if (action == 20)
                plain.accept();
            break;
        case 23:
            arm(program);
            break;
        case 24:
            cosmeticChange(program);
            break;
        case 25:
        case 26:
            keyOnFocusedWidget(action == 25 ? Qt::Key_Return : Qt::Key_Escape, program.byte(), open);
            break;
        case 27:
            deleteDialog(program);
            break;
        case 28:
            deletePart(program);
            break;
        default:
            refillOnRowsInserted(program);
            break;
        }
    }

    // The first observable in which the dialog and the plain rendering differ, or empty.
    QString divergence() const
    {
        if (!m_alive || plain.deleted)
            return !m_alive == plain.deleted
                       ? QString()
                       : differ(QStringLiteral("deleted"), QString::number(!m_alive), QString::number(plain.deleted));
        const QByteArray text = dialog.displayData();
        if (plain.partLost()) {
            if (dialog.isVisible() != plain.open)
                return differ(QStringLiteral("open"), QString::number(dialog.isVisible()), QString::number(plain.open));
            // Without its model the dialog has no document to give; otherwise it gives the one it had.
            if (plain.lostPart == QStringLiteral("assayModel"))
                return text.isEmpty()
                           ? QString()
                           : QStringLiteral("displayData() with the list's model deleted: ") + QString::fromUtf8(text);
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)utf8.decode(text);
        if (utf8.hasError())
            return QStringLiteral("displayData() is no UTF-8");
        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson(text, &error);
        if (error.error != QJsonParseError::NoError || !parsed.isObject())
            return QStringLiteral("displayData() is no JSON object: ") + QString::fromUtf8(text);
        const QVariantMap document = parsed.toVariant().toMap();
        const QVariantMap expected = asWritten(plain.document());
        if (document != expected)
            return QStringLiteral("document\n  dialog: %1\n  plain:  %2").arg(compact(document), compact(expected));
        // The rest reads widgets and models that may be gone.
        if (plain.partLost())
            return QString();

        QStringList rows;
        QStringList expectedRows;
        for (int row = 0; row < assays->rowCount(); ++row) {
            const QModelIndex index = assays->index(row, 0);
            rows.append(QStringLiteral("%1=%2").arg(index.data(Qt::UserRole).toString(),
                                                    index.data(Qt::CheckStateRole).toInt() == Qt::Checked
                                                        ? QStringLiteral("checked")
                                                        : QStringLiteral("unchecked")));
        }
        for (int row = 0; row < plain.names.size(); ++row)
            expectedRows.append(QStringLiteral("%1=%2").arg(plain.names.at(row), plain.checked.at(std::size_t(row))
                                                                                     ? QStringLiteral("checked")
                                                                                     : QStringLiteral("unchecked")));
        if (rows != expectedRows)
            return differ(QStringLiteral("rows"), rows.join(u", "), expectedRows.join(u", "));

        QStringList shownNames;
        for (int row = 0; row < listed->rowCount(); ++row)
            shownNames.append(listed->index(row, 0).data(Qt::UserRole).toString());
        QStringList expectedShown;
        for (const int row : plain.shownRows())
            expectedShown.append(plain.names.at(row));
        if (shownNames != expectedShown)
            return differ(QStringLiteral("listed rows"), shownNames.join(u", "), expectedShown.join(u", "));

        QStringList selectedNames;
        for (const QModelIndex &index : list->selectionModel()->selectedRows(0))
            selectedNames.append(index.data(Qt::UserRole).toString());
        const QStringList expectedSelected =
            plain.selected < 0 ? QStringList() : QStringList{plain.names.at(plain.selected)};
        if (selectedNames != expectedSelected)
            return differ(QStringLiteral("selected rows"), selectedNames.join(u", "), expectedSelected.join(u", "));

        const QModelIndex currentIndex = list->selectionModel()->currentIndex();
        const QString currentName =
            currentIndex.isValid() ? currentIndex.data(Qt::UserRole).toString() : QStringLiteral("<none>");
        const QString expectedCurrent =
            plain.currentRow < 0 ? QStringLiteral("<none>") : plain.names.at(plain.currentRow);
        if (currentName != expectedCurrent)
            return differ(QStringLiteral("current row"), currentName, expectedCurrent);

        if (search->text() != plain.search)
            return differ(QStringLiteral("search"), search->text(), plain.search);
        const QString editorNow =
            editorLine(displayName->text(), uncertainty->text(), editorButtons[0]->isChecked(),
                       editorButtons[1]->isChecked(), editorButtons[3]->isChecked(), editorButtons[2]->isChecked());
        const PlainDisplay::Editor &e = plain.editor;
        const QString editorExpected = editorLine(e.alias, e.uncertainty, e.count, e.values, e.geometric, !e.geometric);
        if (editorNow != editorExpected)
            return differ(QStringLiteral("editor"), editorNow, editorExpected);
        if (nameLabel->toolTip() != plain.labelName)
            return differ(QStringLiteral("assay name label's tooltip"), nameLabel->toolTip(), plain.labelName);
        const QFontMetrics metrics(nameLabel->font());
        const QString elided = metrics.elidedText(plain.labelName, Qt::ElideRight, nameLabel->width());
        if (nameLabel->text() != elided)
            return differ(QStringLiteral("assay name label"), nameLabel->text(), elided);
        if (dialog.isVisible() != plain.open)
            return differ(QStringLiteral("open"), QString::number(dialog.isVisible()), QString::number(plain.open));
        return QString();
    }

private:
    enum class Script { None, Refill, SelectAll, Clear, Delete };
    enum class Side { Dialog, Plain };

    QListView *list = dialog.findChild<QListView *>(QStringLiteral("listView"));
    QAbstractItemModel *listed = list->model();
    QAbstractProxyModel *proxy = qobject_cast<QAbstractProxyModel *>(listed);
    QStandardItemModel *assays = qobject_cast<QStandardItemModel *>(proxy->sourceModel());
    QLineEdit *search = dialog.findChild<QLineEdit *>(QStringLiteral("lineEditSearch"));
    QLineEdit *displayName = dialog.findChild<QLineEdit *>(QStringLiteral("lineEditDisplayName"));
    QLineEdit *uncertainty = dialog.findChild<QLineEdit *>(QStringLiteral("lineEditUncertainty"));
    QLabel *nameLabel = dialog.findChild<QLabel *>(QStringLiteral("assayNameLabel"));
    QPointer<QPushButton> selectButton = dialog.findChild<QPushButton *>(QStringLiteral("selectButton"));
    QPointer<QPushButton> clearButton = dialog.findChild<QPushButton *>(QStringLiteral("clearButton"));
    QPointer<QDialogButtonBox> buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QPointer<QLineEdit> searchField = search;
    QPointer<QAbstractItemModel> m_filter = listed;
    QAbstractButton *editorButtons[4] = {dialog.findChild<QCheckBox *>(QStringLiteral("cbDisplayCount")),
                                         dialog.findChild<QCheckBox *>(QStringLiteral("cbDisplayValues")),
                                         dialog.findChild<QRadioButton *>(QStringLiteral("rbArithmetic")),
                                         dialog.findChild<QRadioButton *>(QStringLiteral("rbgeometric"))};

    // When the dialog is shown, hidden or resized and when its list gets the focus is the window
    // system's and Qt's business: the rendering is told when they happen.
    struct WindowEvents : QObject
    {
        explicit WindowEvents(PlainDisplay &plain)
            : plain(plain)
        {
        }
        PlainDisplay &plain;
        bool resized = false;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            const bool window = watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow();
            if (window && event->type() == QEvent::Resize)
                resized = true;
            else if (window && event->type() == QEvent::Show)
                plain.showEvent(event->spontaneous());
            else if (window && event->type() == QEvent::Hide)
                plain.hideEvent(event->spontaneous());
            else if (!window && event->type() == QEvent::FocusIn &&
                     static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
                plain.listFocused();
            return false;
        }
    };
    WindowEvents m_events{plain};

    QPointer<TollvaneDisplay> m_alive{&dialog};
    Script m_armedOnDialog = Script::None;
    Script m_armedOnPlain = Script::None;
    QByteArray m_refill;
    QStringList m_trace;

    void note(const QString &line)
    {
        m_trace.append(line);
        if (sessionTracing())
            std::fprintf(stderr, "%s\n", qPrintable(line));
    }

    QString nameOf(int row) const { return QStringLiteral("\"%1\"").arg(plain.names.at(row)); }

    static QString differ(const QString &what, const QString &dialogHas, const QString &plainHas)
    {
        return QStringLiteral("%1\n  dialog: %2\n  plain:  %3").arg(what, dialogHas, plainHas);
    }

    static QString editorLine(const QString &alias, const QString &uncertaintyText, bool count, bool values,
                              bool geometric, bool arithmetic)
    {
        return QStringLiteral("alias=\"%1\" uncertainty=\"%2\" count=%3 values=%4 geometric=%5 arithmetic=%6")
            .arg(alias, uncertaintyText)
            .arg(count)
            .arg(values)
            .arg(geometric)
            .arg(arithmetic);
    }

    static QString compact(const QVariantMap &map)
    {
        return QString::fromUtf8(QJsonDocument::fromVariant(map).toJson(QJsonDocument::Compact));
    }

    // The plain document as JSON text would carry it: each member's value through the JSON writer
    // and reader (a float as its double, texts as UTF-8), the names as they are.
    static QVariantMap asWritten(const QVariantMap &document)
    {
        QVariantMap written;
        for (auto member = document.constBegin(); member != document.constEnd(); ++member) {
            const QJsonArray one{QJsonValue::fromVariant(member.value())};
            const QByteArray text = QJsonDocument(one).toJson(QJsonDocument::Compact);
            written.insert(member.key(), QJsonDocument::fromJson(text).array().at(0).toVariant());
        }
        return written;
    }

    void setDisplayData(const QByteArray &text)
    {
        note(QStringLiteral("setDisplayData(%1)").arg(QString::fromLatin1(text.toPercentEncoding(" {}\":,[]"))));
        dialog.setDisplayData(text);
        plain.setDisplayData(text);
    }

    // A row of the whole list (hidden rows included) or of what the search shows, by its row in
    // the plain rendering; -1 when there is none.
    int rowOfAll(SessionProgram &program) const
    {
        const uint8_t b = program.byte();
        return plain.names.isEmpty() ? -1 : int(b % plain.names.size());
    }

    int rowOfListed(SessionProgram &program) const
    {
        const uint8_t b = program.byte();
        const std::vector<int> rows = plain.shownRows();
        return rows.empty() ? -1 : rows[b % rows.size()];
    }

    // A click on the button where a person sees it; false when the button is not on the screen
    // (the dialog made larger than its screen, or too small to show the button).
    static bool clickButton(QAbstractButton *button)
    {
        // A check box or radio button takes clicks on its box and its text only.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QRect target = button->rect();
        if (qobject_cast<QCheckBox *>(button))
            target = button->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, button);
        else if (qobject_cast<QRadioButton *>(button))
            target = button->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, button);
        const QPoint centre = target.center();
        if (QApplication::widgetAt(button->mapToGlobal(centre)) != button || !onScreen(button, centre))
            return false;
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, centre);
        return true;
    }

    void listKey(uint8_t b, bool open)
    {
        static const Qt::Key Keys[] = {Qt::Key_Up,     Qt::Key_Down,     Qt::Key_Home,  Qt::Key_End,
                                       Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Space, Qt::Key_A};
        const Qt::Key key = Keys[b % 8];
        if (!open)
            return;
        note(
            QStringLiteral("key %1 in the list").arg(QKeySequence(key == Qt::Key_A ? Qt::CTRL | key : key).toString()));
        if (key == Qt::Key_A) {
            // Select all of a list that selects one row at a time selects nothing.
            pressKey(list, key, Qt::ControlModifier);
            return;
        }
        pressKey(list, key);
        if (key == Qt::Key_Space) {
            plain.pressSpace();
        } else if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            const QModelIndex moved = proxy->mapToSource(list->currentIndex());
            plain.moveCurrentTo(moved.isValid() ? moved.row() : -1);
        } else {
            plain.moveCurrentTo(plain.rowAfterKey(key));
        }
    }

    void editorText(int action, SessionProgram &program, bool open)
    {
        const bool name = action == 11 || action == 12;
        const bool typing = action == 11 || action == 13;
        QLineEdit *field = name ? displayName : uncertainty;
        const QString typed =
            typing ? QString::fromUtf8(name ? program.pick(SearchText) : program.pick(NumberText)) : QString();
        if (!open)
            return;
        note(typing ? QStringLiteral("type \"%1\" into %2").arg(typed, field->objectName())
                    : QStringLiteral("Backspace in %1").arg(field->objectName()));
        field->setCursorPosition(int(field->text().size())); // as for the search
        if (typing)
            typeText(field, typed);
        else
            pressKey(field, Qt::Key_Backspace);
        if (name)
            plain.editor.alias = typing ? plain.editor.alias + typed : PlainDisplay::backspacedFrom(plain.editor.alias);
        else if (typing)
            plain.typeUncertainty(typed);
        else
            plain.backspaceUncertainty();
    }

    void windowAction(int which, SessionProgram &program)
    {
        switch (which) {
        case 0: {
            const QSize size = sizeFrom(program);
            note(QStringLiteral("resized to %1x%2").arg(size.width()).arg(size.height()));
            dialog.resize(size);
            QCoreApplication::processEvents();
            break;
        }
        case 1:
            note(QStringLiteral("hidden"));
            dialog.hide();
            break;
        case 2:
            note(QStringLiteral("shown"));
            dialog.show();
            dialog.activateWindow();
            QCoreApplication::processEvents();
            break;
        default:
            QCoreApplication::processEvents();
            break;
        }
    }

    void arm(SessionProgram &program)
    {
        Script script = Script::None;
        switch (program.below(4)) {
        case 0:
            script = Script::Refill;
            m_refill = generatedDocument(program);
            break;
        case 1:
            // Text that is no JSON object empties the dialog.
            script = Script::Refill;
            m_refill = program.below(2) == 0 ? QByteArray() : QByteArray("{}");
            break;
        case 2:
            script = Script::SelectAll;
            break;
        default:
            script = Script::Clear;
            break;
        }
        static const char *const Names[] = {"", "a refill", "Select all", "Clear"};
        QString what = QString::fromLatin1(Names[int(script)]);
        if (script == Script::Refill)
            what += QStringLiteral(" with ") + QString::fromLatin1(m_refill.toPercentEncoding(" {}\":,[]"));
        note(QStringLiteral("a slot on itemChanged armed: %1").arg(what));
        armOnItemChanged(script);
    }

    void armOnItemChanged(Script script)
    {
        m_armedOnDialog = script;
        m_armedOnPlain = script;
        // Connected only while armed, after the dialog's own connection, as a script connects to
        // the model: the dialog is to behave the same whoever listens.
        if (!m_scriptConnection)
            m_scriptConnection = QObject::connect(assays, &QStandardItemModel::itemChanged, &dialog, [this] {
                QObject::disconnect(m_scriptConnection);
                runScript(std::exchange(m_armedOnDialog, Script::None), Side::Dialog);
            });
    }
    QMetaObject::Connection m_scriptConnection;

    void runScript(Script script, Side side)
    {
        if (script == Script::None)
            return;
        static const char *const Counted[] = {"", "refill", "select_all", "clear", "deletion"};
        if (side == Side::Dialog) {
            note(QStringLiteral("  the armed slot runs"));
            countSessionAction(std::string("display_") +
                               (script == Script::Refill && m_refill != "{}" && !m_refill.isEmpty() ? "refill"
                                : script == Script::Refill                                          ? "emptying"
                                                           : Counted[int(script)]) +
                               "_in_item_changed");
        }
        switch (script) {
        case Script::Delete:
            if (side == Side::Dialog)
                delete &dialog;
            else
                plain.deleted = true;
            break;
        case Script::Refill:
            if (side == Side::Dialog)
                dialog.setDisplayData(m_refill);
            else
                plain.setDisplayData(m_refill);
            break;
        case Script::SelectAll:
        case Script::Clear:
            if (side == Side::Dialog) {
                if (QPushButton *button = script == Script::SelectAll ? selectButton : clearButton)
                    button->click();
            } else
                plain.setEveryCheckState(script == Script::SelectAll);
            break;
        case Script::None:
            break;
        }
    }

    // Whether the action `action` (its index among the letters) runs once a part the dialog uses
    // is gone: the script's calls, the window's actions, the buttons left, and further deletions.
    static bool runsWithAPartLost(int action)
    {
        return action <= 4 || action == 9 || action == 10 || (action >= 16 && action <= 22) || action == 27 ||
               action == 28;
    }

    void deleteDialog(SessionProgram &program)
    {
        const int how = program.below(4);
        // With a part gone, Select all and setDisplayData run no slot of the script's (and the
        // list's model may be gone).
        if (how >= 2 && plain.partLost())
            return;
        switch (how) {
        case 0:
            note(QStringLiteral("the script deletes the dialog"));
            countSessionAction("display_deletion_at_once");
            plain.deleted = true;
            delete &dialog;
            break;
        case 1:
            note(QStringLiteral("the script deletes the dialog with deleteLater, and the events run"));
            countSessionAction("display_deletion_later");
            plain.deleted = true;
            dialog.deleteLater();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            break;
        case 2: {
            // The list model's itemChanged during the script's Select all or Clear.
            const bool selectAll = program.below(2) == 0;
            QPushButton *button = selectAll ? selectButton : clearButton;
            if (!button)
                break;
            note(QStringLiteral("a slot on itemChanged that deletes the dialog, then the script's %1")
                     .arg(selectAll ? QStringLiteral("Select all") : QStringLiteral("Clear")));
            armOnItemChanged(Script::Delete);
            button->click();
            plain.setEveryCheckState(selectAll);
            // A loop that changed no box ran no slot.
            if (m_alive) {
                QObject::disconnect(m_scriptConnection);
                m_armedOnDialog = m_armedOnPlain = Script::None;
            }
            break;
        }
        default: {
            const QByteArray text = generatedDocument(program);
            note(QStringLiteral("a slot on rowsInserted that deletes the dialog, then setDisplayData(%1)")
                     .arg(QString::fromLatin1(text.toPercentEncoding(" {}\":,[]"))));
            callWithSlotOnRowsInserted(
                text,
                [this] {
                    countSessionAction("display_deletion_in_rows_inserted");
                    delete &dialog;
                },
                [this] { plain.deleted = true; });
            break;
        }
        }
    }

    // setDisplayData(text) with a script's slot on the list model's rowsInserted, run once: `onDialog`
    // as the dialog enters the rows, `onPlain` as the rendering does.
    template <class OnDialog, class OnPlain>
    void callWithSlotOnRowsInserted(const QByteArray &text, OnDialog onDialog, OnPlain onPlain)
    {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(assays, &QAbstractItemModel::rowsInserted, &dialog, [connection, onDialog] {
            QObject::disconnect(*connection);
            onDialog();
        });
        plain.rowsInsertedSlot = [this, onPlain] {
            plain.rowsInsertedSlot = nullptr;
            onPlain();
        };
        dialog.setDisplayData(text);
        plain.setDisplayData(text);
        plain.rowsInsertedSlot = nullptr;
        if (m_alive)
            QObject::disconnect(*connection);
    }

    void refillOnRowsInserted(SessionProgram &program)
    {
        const QByteArray text = generatedDocument(program);
        const bool empties = program.below(4) == 0;
        const QByteArray refill = empties ? QByteArray() : generatedDocument(program);
        note(QStringLiteral("a slot on rowsInserted that %1, then setDisplayData(%2)")
                 .arg(empties ? QStringLiteral("empties the dialog")
                              : QStringLiteral("refills the dialog with ") +
                                    QString::fromLatin1(refill.toPercentEncoding(" {}\":,[]")),
                      QString::fromLatin1(text.toPercentEncoding(" {}\":,[]"))));
        callWithSlotOnRowsInserted(
            text,
            [this, refill, empties] {
                countSessionAction(empties ? "display_emptying_in_rows_inserted" : "display_refill_in_rows_inserted");
                dialog.setDisplayData(refill);
            },
            [this, refill] { plain.setDisplayData(refill); });
    }

    // A part of the dialog deleted by the script, found as a script finds it: by its object name,
    // the list's filter model as the list's model.
    void deletePart(SessionProgram &program)
    {
        static const char *const Parts[] = {
            "assayModel",     "listView",       "lineEditSearch",  "lineEditDisplayName", "lineEditUncertainty",
            "assayNameLabel", "cbDisplayCount", "cbDisplayValues", "rbArithmetic",        "rbgeometric",
            "selectButton",   "clearButton",    "groupBox",        "buttonBox",           "filterModel"};
        const QString name = QString::fromLatin1(program.pick(Parts));
        QObject *part = name == QStringLiteral("filterModel") ? m_filter.data() : dialog.findChild<QObject *>(name);
        // A part deleted already (also with the one that held it) is not there to delete.
        if (!part)
            return;
        note(QStringLiteral("the script deletes the dialog's %1").arg(name));
        countSessionAction("display_deleted_part_" + name.toLower().toStdString());
        // The button box holds only OK and Cancel, which the dialog never touches.
        // The first part lost stops the dialog; the list's model lost later also takes its document.
        if (name != QStringLiteral("buttonBox") && (!plain.partLost() || name == QStringLiteral("assayModel")))
            plain.lostPart = name;
        delete part;
    }

    void cosmeticChange(SessionProgram &program)
    {
        const int row = rowOfAll(program);
        const uint8_t change = program.byte();
        if (row < 0)
            return;
        static const QColor Colours[] = {Qt::red, Qt::darkGreen, Qt::gray, Qt::transparent};
        int role = Qt::ToolTipRole;
        QVariant value = QString::fromUtf8(Names[(change / 3) % 16]);
        if (change % 3 != 0) {
            role = change % 3 == 1 ? Qt::ForegroundRole : Qt::BackgroundRole;
            value = QBrush(Colours[(change / 3) % 4]);
        }
        note(QStringLiteral("a cosmetic change of the item of %1").arg(nameOf(row)));
        QStandardItem *item = assays->item(row, 0);
        // QStandardItem reports a change of a role only when it changes the value.
        const QVariant before = item->data(role);
        const bool changes = before.metaType() != value.metaType() || before != value;
        item->setData(value, role);
        if (changes)
            plain.itemChanged(row);
    }

    void keyOnFocusedWidget(Qt::Key key, uint8_t b, bool open)
    {
        QWidget *const widgets[] = {search,
                                    list,
                                    displayName,
                                    uncertainty,
                                    editorButtons[0],
                                    editorButtons[1],
                                    editorButtons[2],
                                    editorButtons[3],
                                    selectButton,
                                    clearButton,
                                    buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr,
                                    buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr};
        QWidget *widget = widgets[b % 12];
        if (!open || !widget)
            return;
        widget->setFocus(Qt::TabFocusReason);
        if (QApplication::focusWidget() != widget)
            return;
        note(QStringLiteral("%1 on %2")
                 .arg(key == Qt::Key_Return ? QStringLiteral("Return") : QStringLiteral("Escape"),
                      widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                     : widget->objectName()));
        // Return clicks the push button that has the focus, and elsewhere the dialog's default
        // button: which one that is follows Qt's focus handling (a push button clicked last stays
        // the default), not the dialog's, so it is read from the buttons.
        QAbstractButton *clicked = qobject_cast<QPushButton *>(widget);
        for (QPushButton *button : dialog.findChildren<QPushButton *>())
            if (!clicked && button->isDefault() && button->isVisible())
                clicked = button;
        pressKey(widget, key);
        if (widget == search) {
            if (key == Qt::Key_Return)
                plain.returnInSearch();
            else
                plain.escapeInSearch();
            return;
        }
        // Escape, Cancel and OK close the dialog, which reaches the rendering as its hide event.
        if (key == Qt::Key_Return && (clicked == selectButton || clicked == clearButton))
            plain.setEveryCheckState(clicked == selectButton);
        else if (key == Qt::Key_Return && buttons && clicked == buttons->button(QDialogButtonBox::Ok))
            plain.accept();
    }
};

} // namespace display_session
