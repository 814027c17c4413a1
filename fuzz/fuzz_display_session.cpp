// A user's and a script's session on a shown display dialog: the input is a program of actions
// (see SessionProgram), one letter each:
//   D  a script's setDisplayData of a generated document (the bytes after it describe it)
//   J  setDisplayData of raw text: a length byte, then that many bytes
//   R  the script writes back what it read: setDisplayData(displayData())
//   s  a character typed into the search (a byte picks it)   S  Backspace in the search
//   k  a row's check box toggled through the list's model, also a row the search hides
//   m  a click on a listed row (a byte picks it)              M  a click on its check box
//   n  a key in the list: Up, Down, Home, End, PageUp, PageDown, Space or Ctrl+A
//   a  Select all   c  Clear
//   t  a character typed into the display name field          T  Backspace there
//   u  a character typed into the uncertainty field           U  Backspace there
//   b  a click on the count box, the values box or one of the two mean buttons
//   z  the window resized (two bytes)   h  hidden   w  shown   i  the event loop runs once
//   o  OK   x  Cancel   X  Escape
//   y  a script's slot on the list model's itemChanged armed, to run once at the next change
//      (of a check box, also one that Select all or Clear makes, or of anything else): a byte
//      picks a refill with a generated document (the bytes after it, read now), a clear, a
//      click on Select all or one on Clear
//   g  a script's cosmetic change of a row's item: its tooltip, its text colour or its
//      background (a byte picks the row, one the change)
// An input may start with "L" and a byte choosing the C, German or French locale.
// The dialog starts shown; user actions on a hidden dialog do nothing, as a user cannot reach
// it (a script's slot still runs when a script's change sets it off). After every action
// displayData() must be valid UTF-8 JSON, an object whose members are exactly the listed assays,
// each an object with a boolean "selected" equal to the assay's check box, and the list must show
// exactly the members of the last document given (also one that the slot gave).
#include "dialogs/tollvane_display.h"
#include "fuzz/fuzz_session.h"

#include <QAbstractProxyModel>
#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QStringDecoder>

#include <utility>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startSessionFuzzing();
    return 0;
}

namespace {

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
const char *const NumberText[] = {"0", "1", "2", "5", "9", ".", ",", "e", "E", "-", "+", " ", "x", "3", "4", "7"};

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

struct Dialog
{
    TollvaneDisplay dialog;
    QListView *list = dialog.findChild<QListView *>(QStringLiteral("listView"));
    QAbstractItemModel *listed = list->model();
    QStandardItemModel *assays =
        qobject_cast<QStandardItemModel *>(qobject_cast<QAbstractProxyModel *>(listed)->sourceModel());
    QLineEdit *search = dialog.findChild<QLineEdit *>(QStringLiteral("lineEditSearch"));
    QLineEdit *displayName = dialog.findChild<QLineEdit *>(QStringLiteral("lineEditDisplayName"));
    QLineEdit *uncertainty = dialog.findChild<QLineEdit *>(QStringLiteral("lineEditUncertainty"));
    QDialogButtonBox *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QAbstractButton *editorButtons[4] = {dialog.findChild<QCheckBox *>(QStringLiteral("cbDisplayCount")),
                                         dialog.findChild<QCheckBox *>(QStringLiteral("cbDisplayValues")),
                                         dialog.findChild<QRadioButton *>(QStringLiteral("rbArithmetic")),
                                         dialog.findChild<QRadioButton *>(QStringLiteral("rbgeometric"))};
    // The members of the last document given, by name in the list's order.
    QMap<QString, QJsonValue> expectedMembers;

    // The script's slot on itemChanged, armed by the action y, and what it does when it runs.
    enum class Script { None, Refill, SelectAll, Clear };
    Script armed = Script::None;
    QByteArray refill;

    Dialog()
    {
        // Connected after the dialog's own connection, as a script connects to the model.
        QObject::connect(assays, &QStandardItemModel::itemChanged, &dialog, [this] {
            const Script script = std::exchange(armed, Script::None);
            if (sessionTracing() && script != Script::None)
                std::fprintf(stderr, "<slot>");
            switch (script) {
            case Script::None:
                break;
            case Script::Refill:
                setDisplayData(refill);
                break;
            case Script::SelectAll:
            case Script::Clear:
                dialog
                    .findChild<QPushButton *>(script == Script::SelectAll ? QStringLiteral("selectButton")
                                                                          : QStringLiteral("clearButton"))
                    ->click();
                break;
            }
        });
    }

    // A JSON object's members, read one by one. QJsonObject::value() is no witness: it misses
    // members of a parsed object whose names mix the raw and the escaped form (Qt keeps the first
    // in code point order, the second in UTF-16 order, and searches in one).
    static QMap<QString, QJsonValue> membersOf(const QJsonObject &object)
    {
        QMap<QString, QJsonValue> members;
        for (auto member = object.constBegin(); member != object.constEnd(); ++member)
            members.insert(member.key(), member.value());
        return members;
    }

    static bool checked(const QModelIndex &index) { return index.data(Qt::CheckStateRole).toInt() == Qt::Checked; }

    // A new document shows each member's check box as its "selected" says: checked when the
    // member is no object or has no "selected".
    void setDisplayData(const QByteArray &text)
    {
        if (sessionTracing())
            std::fprintf(stderr, "[%s]", text.toPercentEncoding(" {}\":,[]").constData());
        expectedMembers = membersOf(QJsonDocument::fromJson(text).object());
        dialog.setDisplayData(text);
        FUZZ_CHECK(assays->rowCount() == expectedMembers.size());
        int row = 0;
        for (auto member = expectedMembers.constBegin(); member != expectedMembers.constEnd(); ++member, ++row) {
            const QJsonObject settings = member.value().toObject();
            const auto selected = settings.constFind(QStringLiteral("selected"));
            FUZZ_CHECK(checked(assays->index(row, 0)) ==
                       (selected == settings.constEnd() || selected->toVariant().toBool()));
        }
    }

    void clickButton(QAbstractButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }

    void checkInvariants() const
    {
        const QByteArray document = dialog.displayData();
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)utf8.decode(document);
        FUZZ_CHECK(!utf8.hasError());
        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson(document, &error);
        FUZZ_CHECK(error.error == QJsonParseError::NoError);
        FUZZ_CHECK(parsed.isObject());
        const QMap<QString, QJsonValue> members = membersOf(parsed.object());

        FUZZ_CHECK(assays->rowCount() == expectedMembers.size());
        FUZZ_CHECK(members.size() == expectedMembers.size());
        auto member = members.constBegin();
        auto expected = expectedMembers.constBegin();
        for (int row = 0; row < assays->rowCount(); ++row, ++member, ++expected) {
            const QModelIndex index = assays->index(row, 0);
            const QString name = index.data(Qt::DisplayRole).toString();
            FUZZ_CHECK(name == expected.key());
            FUZZ_CHECK(member.key() == name);
            FUZZ_CHECK(member.value().isObject());
            const QJsonValue selected = member.value().toObject().value(QStringLiteral("selected"));
            FUZZ_CHECK(selected.isBool());
            FUZZ_CHECK(selected.toBool() == checked(index));
        }
    }
};

// A row of the whole list (hidden rows included) or of what the search shows.
QModelIndex rowOf(QAbstractItemModel *model, SessionProgram &program)
{
    const uint8_t b = program.byte();
    return model->rowCount() == 0 ? QModelIndex() : model->index(b % model->rowCount(), 0);
}

void run(Dialog &d, SessionProgram &program)
{
    const int action = program.action("DJRsSkmMnactTuUbzhwioxXyg");
    const bool shown = d.dialog.isVisible();
    switch (action) {
    case 0:
        d.setDisplayData(generatedDocument(program));
        break;
    case 1:
        d.setDisplayData(program.bytes(program.byte()));
        break;
    case 2:
        d.setDisplayData(d.dialog.displayData());
        break;
    case 3:
        if (shown)
            typeText(d.search, QString::fromUtf8(program.pick(SearchText)));
        break;
    case 4:
        if (shown)
            pressKey(d.search, Qt::Key_Backspace);
        break;
    case 5: {
        // As a screen reader or the list's delegate sets it: on the list's model while the row
        // is listed, on the assay's own item while the search hides it.
        const QModelIndex row = rowOf(d.assays, program);
        if (!row.isValid())
            break;
        const int state = row.data(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        const QModelIndex listed = qobject_cast<QAbstractProxyModel *>(d.listed)->mapFromSource(row);
        if (listed.isValid())
            d.listed->setData(listed, state, Qt::CheckStateRole);
        else
            d.assays->setData(row, state, Qt::CheckStateRole);
        break;
    }
    case 6:
    case 7: {
        const QModelIndex row = rowOf(d.listed, program);
        if (!shown || !row.isValid())
            break;
        if (action == 6)
            clickRow(d.list, row);
        else
            clickCheckBox(d.list, row);
        break;
    }
    case 8: {
        const uint8_t b = program.byte();
        if (!shown)
            break;
        if (b % 8 == 7)
            pressKey(d.list, Qt::Key_A, Qt::ControlModifier);
        else
            pressKey(d.list, ListKeys[b % 8]);
        break;
    }
    case 9:
    case 10:
        if (shown)
            d.clickButton(d.dialog.findChild<QPushButton *>(action == 9 ? QStringLiteral("selectButton")
                                                                        : QStringLiteral("clearButton")));
        break;
    case 11:
    case 13: {
        QLineEdit *field = action == 11 ? d.displayName : d.uncertainty;
        const QString text = QString::fromUtf8(action == 11 ? program.pick(SearchText) : program.pick(NumberText));
        if (shown)
            typeText(field, text);
        break;
    }
    case 12:
    case 14:
        if (shown)
            pressKey(action == 12 ? d.displayName : d.uncertainty, Qt::Key_Backspace);
        break;
    case 15: {
        QAbstractButton *button = d.editorButtons[program.below(4)];
        if (shown)
            d.clickButton(button);
        break;
    }
    case 16:
    case 17:
    case 18:
    case 19:
        windowAction(d.dialog, action - 16, program);
        break;
    case 20:
    case 21:
        if (shown)
            d.clickButton(d.buttons->button(action == 20 ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel));
        break;
    case 22:
        if (shown)
            pressKey(&d.dialog, Qt::Key_Escape);
        break;
    case 23:
        switch (program.below(4)) {
        case 0:
            d.armed = Dialog::Script::Refill;
            d.refill = generatedDocument(program);
            break;
        case 1:
            // Text that is no JSON object empties the dialog.
            d.armed = Dialog::Script::Refill;
            d.refill = program.below(2) == 0 ? QByteArray() : QByteArray("{}");
            break;
        case 2:
            d.armed = Dialog::Script::SelectAll;
            break;
        default:
            d.armed = Dialog::Script::Clear;
            break;
        }
        break;
    default: {
        const QModelIndex row = rowOf(d.assays, program);
        const uint8_t change = program.byte();
        QStandardItem *item = row.isValid() ? d.assays->itemFromIndex(row) : nullptr;
        if (!item)
            break;
        static const QColor Colours[] = {Qt::red, Qt::darkGreen, Qt::gray, Qt::transparent};
        switch (change % 3) {
        case 0:
            item->setToolTip(QString::fromUtf8(Names[(change / 3) % 16]));
            break;
        case 1:
            item->setForeground(QBrush(Colours[(change / 3) % 4]));
            break;
        default:
            item->setBackground(QBrush(Colours[(change / 3) % 4]));
            break;
        }
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The program may hide the dialog, fill it and show it again.
    return runSession<Dialog>(data, size, run);
}
