// TollvaneDisplay against a plain rendering of its behaviour: random documents, check-box clicks,
// searches, Select all, Clear, edits, row clicks, OK, show and resize, driven through both, with
// every observable compared after each step.

#include "tollvane_display_testing.h"

#include <QFontMetrics>
#include <QJsonDocument>

#include <random>
#include <vector>

using namespace display_testing;

namespace {

// The five keys after this one make up what save() stores; this one is left to document(), which
// takes its value from the check boxes.
const QString SelectedKey = QStringLiteral("selected");
const QString AliasKey = QStringLiteral("alias");
const QString UncertaintyKey = QStringLiteral("default_uncertainty");
const QString CountKey = QStringLiteral("include_count");
const QString ValuesKey = QStringLiteral("include_values");
const QString FactorKey = QStringLiteral("factor");

// The dialog's behaviour written out plainly: the whole settings map as QJsonDocument::toVariant
// gives it, the rows in its key order, the selected row by number, and the editor as values.
// Every check-state change is handled on its own, as itemChanged would report it, and every
// selection change saves and loads as selectionChanged would, only when the selection changes.
class PlainDisplay
{
public:
    // The uncertainty is held as text, as the field holds it: a typed "." stays "." until save()
    // turns it into a float and the next load() shows "0".
    struct Editor
    {
        QString name;
        QString alias;
        QString uncertainty = QStringLiteral("0");
        bool count = false;
        bool values = false;
        bool geometric = false;
    };

    QVariantMap data;
    // Names the assay the editor's values belong to. It outlives the selection, so save() can
    // still store edits while no row is selected.
    QString current;
    QStringList names;
    // Runs parallel to names: both are indexed by row, and hidden rows count too.
    std::vector<bool> checked;
    QString search;
    int selected = -1;
    Editor editor;

    // An empty search is contained in every name, so it hides nothing.
    bool shown(int row) const { return names.at(row).contains(search, Qt::CaseInsensitive); }

    // Clearing current before select() keeps its save() from storing the old editor's values in
    // the new map, and resetting selected makes row 0 count as a change. The search stays, and
    // when it hides every row the editor keeps what it showed.
    void fill(const QByteArray &text)
    {
        current.clear();
        selected = -1;
        data = QJsonDocument::fromJson(text).toVariant().toMap();
        names = data.keys();
        checked.clear();
        for (const QString &name : std::as_const(names))
            checked.push_back(data.value(name).toMap().value(SelectedKey, true).toBool());
        // With the rows Alpha and Beta and the search "e", row 0 is hidden and row 1 becomes the
        // selected one.
        for (int row = 0; row < names.size(); ++row) {
            if (shown(row)) {
                select(row);
                break;
            }
        }
    }

    QByteArray document() const
    {
        QVariantMap document;
        for (int row = 0; row < names.size(); ++row) {
            QVariantMap settings = data.value(names.at(row)).toMap();
            // The box overrides any "selected" that came with the settings. The cast hands
            // QVariant a plain bool, whatever vector<bool> returns for an element.
            settings.insert(SelectedKey, bool(checked.at(std::size_t(row))));
            document.insert(names.at(row), settings);
        }
        return QJsonDocument::fromVariant(document).toJson(QJsonDocument::Indented);
    }

    // A click on a row's box; a box that does not change reports nothing.
    void setChecked(int row, bool check)
    {
        if (checked.at(std::size_t(row)) == check)
            return;
        checked.at(std::size_t(row)) = check;
        // Checking moves the selection to the row, or clears it when the row is hidden; unchecking
        // leaves the selection alone. Either move goes through select(), which saves the editor
        // first.
        if (check)
            select(shown(row) ? row : -1);
    }

    void setEveryCheckState(bool check)
    {
        // With all rows shown and rows 0 and 2 unchecked, checking all selects 0 and then 2,
        // saving and loading on the way, and ends on row 2. Unchecking all moves nothing.
        for (int row = 0; row < names.size(); ++row)
            setChecked(row, check);
    }

    void setSearch(const QString &text)
    {
        // The current assay's row, hidden while no row is selected, comes back selected.
        const int currentRow = current.isEmpty() ? -1 : int(names.indexOf(current));
        // Has to be worked out before search changes, since shown() reads it. A current row that
        // is shown but not selected does not count as hidden, so it is not selected again.
        const bool currentHidden = selected < 0 && currentRow >= 0 && !shown(currentRow);
        search = text;
        // Selection is assigned directly here, without select(): hiding a row or bringing it back
        // neither saves nor loads, so unsaved edits stay in the editor.
        if (selected >= 0 && !shown(selected))
            selected = -1;
        if (currentHidden && shown(currentRow))
            selected = currentRow;
    }

    // The only selected row becomes `row` (none for -1).
    void select(int row)
    {
        if (row == selected)
            return;
        selected = row;
        // Runs while current still names the former assay, because the editor holds that assay's
        // values; after the assignment below they would land under the new name.
        save();
        if (selected < 0)
            return;
        current = names.at(selected);
        load();
    }

    void save()
    {
        // An assay whose name is empty looks the same as no current assay, so its settings are not
        // stored either.
        if (current.isEmpty())
            return;
        QVariantMap settings;
        settings.insert(AliasKey, editor.alias);
        settings.insert(CountKey, editor.count);
        settings.insert(ValuesKey, editor.values);
        settings.insert(UncertaintyKey, editor.uncertainty.toFloat());
        settings.insert(FactorKey, editor.geometric);
        // Replaces the whole entry, so keys such as "note" are lost once an assay is saved.
        data.insert(current, settings);
    }

    void load()
    {
        // With no current assay this looks up the empty name: a member called "" is loaded if
        // there is one, and the defaults otherwise.
        const QVariantMap settings = data.value(current).toMap();
        editor.name = current;
        editor.alias = settings.value(AliasKey).toString();
        // A precision of -1 means six significant digits, and %1 formats without regard to the
        // locale: 0.123456789 becomes "0.123457" and 1500000 becomes "1.5e+06". An absent value
        // converts to 0.
        editor.uncertainty =
            QStringLiteral("%1").arg(double(settings.value(UncertaintyKey, QString()).toFloat()), 0, 'g', -1);
        editor.count = settings.value(CountKey).toBool();
        editor.values = settings.value(ValuesKey).toBool();
        editor.geometric = settings.value(FactorKey).toBool();
    }
};

// Counts the show and the resize messages of the dialog; any other message is a failure.
class ShowMessages
{
public:
    // The handler is process-wide and the state static, so only one object of this class may exist
    // at a time.
    ShowMessages() { s_previous = qInstallMessageHandler(&ShowMessages::record); }
    ~ShowMessages() { qInstallMessageHandler(s_previous); }
    // Reading resets the count, so a message is followed by one step and not again by the next.
    static int takeShows() { return std::exchange(s_shows, 0); }
    static int takeResizes() { return std::exchange(s_resizes, 0); }

private:
    static void record(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtDebugMsg && message.startsWith(QStringLiteral("Showing: ")))
            ++s_shows;
        else if (type == QtDebugMsg && message.startsWith(QStringLiteral("Resizing: ")))
            ++s_resizes;
        else if (message != QStringLiteral("This plugin does not support propagateSizeHints()"))
            ADD_FAILURE() << "unexpected message: " << message.toStdString();
    }
    static inline int s_shows = 0;
    static inline int s_resizes = 0;
    static inline QtMessageHandler s_previous = nullptr;
};

// What a show and a resize do to the editor: a show reloads it from the current assay's
// settings, a resize only shows the current assay's name again.
void followShowsAndResizes(PlainDisplay &plain)
{
    // Taken before the test for shows, so the count is emptied even when a show makes it
    // irrelevant; otherwise an old resize would be followed in a later step.
    const bool resized = ShowMessages::takeResizes() > 0;
    if (ShowMessages::takeShows() > 0)
        plain.load();
    else if (resized)
        plain.editor.name = plain.current;
}

class Random
{
public:
    explicit Random(unsigned seed)
        : m_engine(seed)
    {
    }
    // Draws from 0 to n - 1, so n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_engine); }
    template <typename T, std::size_t N> const T &pick(const T (&choices)[N]) { return choices[below(int(N))]; }

private:
    std::mt19937 m_engine;
};

// Written as text, so that a member may come twice and values come in every JSON type.
QByteArray randomDocument(Random &random)
{
    static const char *const names[] = {"Alpha", "alpha", "Beta", "IC50",    "LogD",          "",
                                        "Zeta",  "ab",    "AB",   "\\u00df", "\\ud83d\\ude00"};
    // Every number here fits a float. One that does not, such as 1e39, would need more than
    // PlainDisplay::save() does, which stores the float of the shown text.
    static const char *const values[] = {"true",
                                         "false",
                                         "0",
                                         "1",
                                         "0.3",
                                         "0.123456789",
                                         "1500000",
                                         "1e-05",
                                         "-2",
                                         "9007199254740993",
                                         "\"0.5\"",
                                         "\"x\"",
                                         "\"false\"",
                                         "\"\"",
                                         "null",
                                         "[1, \"a\"]",
                                         "{\"k\": [null, 2.5]}"};
    static const char *const keys[] = {
        "alias", "default_uncertainty", "include_count", "include_values", "factor", "selected", "selected", "note"};
    // None of these parses to an object, so both sides end up without rows, and the session's next
    // step has to be a fill.
    static const char *const refused[] = {"", "not json", "[1, 2]", "{\"A\": }", "\"A\""};
    if (random.below(10) == 0)
        return random.pick(refused);
    QByteArray text = "{";
    for (int member = random.below(9); member > 0; --member) {
        if (text.size() > 1)
            text += ", ";
        text += QByteArray("\"") + random.pick(names) + "\": ";
        if (random.below(8) == 0) {
            text += random.pick(values);
            continue;
        }
        text += "{";
        for (int key = random.below(6); key > 0; --key) {
            // The comma is left out only straight after the opening brace; no entry of values ends
            // in one.
            if (text.back() != '{')
                text += ", ";
            text += QByteArray("\"") + random.pick(keys) + "\": " + random.pick(values);
        }
        text += "}";
    }
    return text + "}";
}

QStringList selectedOf(const PlainDisplay &plain)
{
    // An assay with an empty name gives a list of one empty string, which differs from the empty
    // list for no selection.
    return plain.selected < 0 ? QStringList() : QStringList{plain.names.at(plain.selected)};
}

QStringList checkedOf(const PlainDisplay &plain)
{
    QStringList names;
    for (int row = 0; row < plain.names.size(); ++row)
        if (plain.checked.at(std::size_t(row)))
            names.append(plain.names.at(row));
    return names;
}

QStringList listedOf(const PlainDisplay &plain)
{
    QStringList names;
    for (int row = 0; row < plain.names.size(); ++row)
        if (plain.shown(row))
            names.append(plain.names.at(row));
    return names;
}

QString editorOf(const PlainDisplay &plain)
{
    const PlainDisplay::Editor &e = plain.editor;
    // Has to match the wording of editorState() exactly, since the two are compared as text. The
    // bools print as 0 or 1.
    return QStringLiteral("name=%1 alias=%2 uncertainty=%3 count=%4 values=%5 %6")
        .arg(e.name, e.alias, e.uncertainty)
        .arg(e.count)
        .arg(e.values)
        .arg(e.geometric ? QStringLiteral("geometric") : QStringLiteral("arithmetic"));
}

} // namespace

TEST_F(DisplayTest, randomSessionsBehaveLikeThePlainRendering)
{
    const char *searches[] = {"", "", "a", "A", "e", "ab", "\xc3\x9f", "nothing"};
    const char *aliases[] = {"", "pIC50", "typed", "\xce\xbb column"};
    const char *uncertainties[] = {"", "0", "0.3", "0.25", "12.5", "1e3", "."};
    // Declared outside the loop so that it outlives each dialog and catches what is logged while
    // one is destroyed.
    const ShowMessages messages;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        Random random(seed);
        TollvaneDisplay dialog;
        const ModelTesters testers(dialog);
        PlainDisplay plain;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Uses up the messages of the first show, so they are not put down to the first step.
        followShowsAndResizes(plain);
        QStandardItemModel *items = model(dialog);
        for (int step = 0; step < 80; ++step) {
            const int rows = int(plain.names.size());
            QString action;
            // Without rows only a fill is possible, as the row actions draw from below(rows).
            // Otherwise checks come up three times in twelve, row clicks twice and the rest once.
            switch (rows == 0 ? 0 : random.below(12)) {
            case 0: {
                const QByteArray text = randomDocument(random);
                action = QStringLiteral("fill ") + QString::fromUtf8(text);
                dialog.setDisplayData(text);
                plain.fill(text);
                break;
            }
            case 1:
            case 2:
            case 3: {
                const int row = random.below(rows);
                const bool check = random.below(2) == 0;
                action = QStringLiteral("check row %1: %2").arg(row).arg(check);
                // The row is the model's own, so boxes of rows hidden by the search are changed as
                // well.
                items->item(row)->setData(int(check ? Qt::Checked : Qt::Unchecked), Qt::CheckStateRole);
                plain.setChecked(row, check);
                break;
            }
            case 4: {
                const QString text = QString::fromUtf8(random.pick(searches));
                action = QStringLiteral("search ") + text;
                search(dialog)->setText(text);
                plain.setSearch(text);
                break;
            }
            case 5:
                action = QStringLiteral("select all");
                child<QPushButton>(dialog, "selectButton")->click();
                plain.setEveryCheckState(true);
                break;
            case 6:
                action = QStringLiteral("clear");
                child<QPushButton>(dialog, "clearButton")->click();
                plain.setEveryCheckState(false);
                break;
            case 7: {
                action = QStringLiteral("edit");
                const QString alias = QString::fromUtf8(random.pick(aliases));
                const QString value = QString::fromLatin1(random.pick(uncertainties));
                displayName(dialog)->setText(alias);
                uncertainty(dialog)->setText(value);
                // Edits reach only the editor; they enter data with the next save(), through a
                // selection change or OK. The values box is not touched here, so its state comes
                // from the documents.
                plain.editor.alias = alias;
                plain.editor.uncertainty = value;
                const bool count = random.below(2) == 0;
                const bool geometric = random.below(2) == 0;
                child<QCheckBox>(dialog, "cbDisplayCount")->setChecked(count);
                child<QRadioButton>(dialog, geometric ? "rbgeometric" : "rbArithmetic")->setChecked(true);
                plain.editor.count = count;
                plain.editor.geometric = geometric;
                break;
            }
            case 8:
            case 9: {
                const QStringList listed = listedOf(plain);
                // Nothing has been done to either side yet, so the step is skipped along with its
                // comparisons.
                if (listed.isEmpty())
                    continue;
                const QString name = listed.at(random.below(int(listed.size())));
                action = QStringLiteral("click row of ") + name;
                selectRow(dialog, name);
                plain.select(int(plain.names.indexOf(name)));
                break;
            }
            case 10:
                action = QStringLiteral("ok, then shown again");
                button(dialog, QDialogButtonBox::Ok)->click();
                // Must come before followShowsAndResizes() reloads the editor for the show below,
                // or the edits would be lost on the plain side.
                plain.save();
                dialog.show();
                break;
            default:
                action = QStringLiteral("resize");
                dialog.resize(500 + 50 * random.below(8), 600 + 50 * random.below(8));
                break;
            }
            followShowsAndResizes(plain);
            SCOPED_TRACE(::testing::Message() << "seed " << seed << ", step " << step << ": " << action.toStdString());
            // The assertions stop the test at the first difference, because later steps would only
            // carry it on; the trace names the seed and step to replay.
            ASSERT_EQ(dialog.displayData(), plain.document());
            ASSERT_EQ(checkedAssays(dialog), checkedOf(plain));
            ASSERT_EQ(listedAssays(dialog), listedOf(plain));
            ASSERT_EQ(selectedAssays(dialog), selectedOf(plain));
            ASSERT_EQ(editorState(dialog), editorOf(plain));
            const QLabel *label = assayNameLabel(dialog);
            // The label shortens long names to its width, so the expected text is elided with the
            // label's own font and current width.
            const QFontMetrics metrics(label->font());
            ASSERT_EQ(label->text(), metrics.elidedText(plain.editor.name, Qt::ElideRight, label->width()));
        }
        dialog.hide();
    }
}
