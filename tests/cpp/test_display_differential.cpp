// TollvaneDisplay against a plain rendering of its behaviour: random documents, check-box clicks,
// searches, Select all, Clear, edits, row clicks, OK, show and resize, driven through both, with
// every observable compared after each step.

#include "tests/oracle/plain_display.h"
#include "tollvane_display_testing.h"

#include <QFontMetrics>
#include <QJsonDocument>

#include <random>
#include <vector>

using namespace display_testing;

namespace {

// Counts the show and the resize messages of the dialog; any other message is a failure.
class ShowMessages
{
public:
    // The handler is a plain function and cannot carry an object, so the counts and the previous
    // handler are static. Only one ShowMessages may live at a time: a second would store record()
    // itself as the previous handler, and the original would be lost.
    ShowMessages() { s_previous = qInstallMessageHandler(&ShowMessages::record); }
    ~ShowMessages() { qInstallMessageHandler(s_previous); }
    // Reads the count and sets it to zero in one step, so each call tells only of the messages
    // since the last one.
    static int takeShows() { return std::exchange(s_shows, 0); }
    static int takeResizes() { return std::exchange(s_resizes, 0); }

private:
    // Called for every Qt message while the object lives. The two prefixes count only as debug
    // messages; the same text sent as a warning is a failure. The platform plugin's remark on size
    // hints is let through, as it has nothing to do with the dialog.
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
    // Taken before the branch and whatever it decides. If it were read only when no show happened,
    // the resize that came with a show would stay counted and be applied to the next step.
    const bool resized = ShowMessages::takeResizes() > 0;
    if (ShowMessages::takeShows() > 0)
        plain.load(plain.data.value(plain.current).toMap());
    else if (resized)
        plain.labelName = plain.current;
}

// Every choice of a session comes from this one engine, so the seed and the step in a failure's
// trace are enough to reach it again. Adding or removing a draw anywhere changes everything that
// follows it.
class Random
{
public:
    explicit Random(unsigned seed)
        : m_engine(seed)
    {
    }
    // Gives 0 to n - 1, both included. n must be at least 1, since the distribution is undefined
    // for an empty range; the session therefore never asks for a row when there is none.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_engine); }
    // Each place in the array is equally likely, so an entry written twice comes twice as often,
    // as "selected" does among the keys.
    template <typename T, std::size_t N> const T &pick(const T (&choices)[N]) { return choices[below(int(N))]; }

private:
    std::mt19937 m_engine;
};

// Written as text, so that a member may come twice and values come in every JSON type.
QByteArray randomDocument(Random &random)
{
    // The last two names are JSON escapes that the parser turns into characters, not characters in
    // the source. Some names differ only in case, which puts the order of the rows and the search
    // to the test.
    static const char *const names[] = {"Alpha", "alpha", "Beta", "IC50",    "LogD",          "",
                                        "Zeta",  "ab",    "AB",   "\\u00df", "\\ud83d\\ude00"};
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
    static const char *const refused[] = {"", "not json", "[1, 2]", "{\"A\": }", "\"A\""};
    // About one document in ten is text that does not parse or whose top level is no object, so
    // refused fills are met in the middle of a session too.
    if (random.below(10) == 0)
        return random.pick(refused);
    QByteArray text = "{";
    for (int member = random.below(9); member > 0; --member) {
        if (text.size() > 1)
            text += ", ";
        text += QByteArray("\"") + random.pick(names) + "\": ";
        // About one member in eight is a bare value instead of an object of settings, as "Alpha":
        // null would be.
        if (random.below(8) == 0) {
            text += random.pick(values);
            continue;
        }
        text += "{";
        for (int key = random.below(6); key > 0; --key) {
            // A comma is needed unless the object has just been opened. The last character tells,
            // because every value ends in something other than an opening brace.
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

// Goes over all rows in order and keeps those that the search leaves visible; the row numbers stay
// those of the full list.
QStringList listedOf(const PlainDisplay &plain)
{
    QStringList names;
    for (int row = 0; row < plain.names.size(); ++row)
        if (plain.shown(row))
            names.append(plain.names.at(row));
    return names;
}

// Must spell the fields exactly as editorState() does for the dialog, since the two texts are
// compared as a whole.
QString editorOf(const PlainDisplay &plain)
{
    const PlainDisplay::Editor &e = plain.editor;
    return QStringLiteral("name=%1 alias=%2 uncertainty=%3 count=%4 values=%5 %6")
        .arg(plain.labelName, e.alias, e.uncertainty)
        .arg(e.count)
        .arg(e.values)
        .arg(e.geometric ? QStringLiteral("geometric") : QStringLiteral("arithmetic"));
}

} // namespace

// Runs 30 seeds of 80 steps each, every seed on a new dialog and a new plain rendering. A step
// picks an action, applies it to both sides, lets the plain side follow the shows and resizes, and
// compares everything.
TEST_F(DisplayTest, randomSessionsBehaveLikeThePlainRendering)
{
    const char *searches[] = {"", "", "a", "A", "e", "ab", "\xc3\x9f", "nothing"};
    const char *aliases[] = {"", "pIC50", "typed", "\xce\xbb column"};
    const char *uncertainties[] = {"", "0", "0.3", "0.25", "12.5", "1e3", "."};
    const ShowMessages messages;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        Random random(seed);
        TollvaneDisplay dialog;
        const ModelTesters testers(dialog);
        PlainDisplay plain;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Takes the message of the first show here, so that it is not charged to step 0.
        followShowsAndResizes(plain);
        QStandardItemModel *items = model(dialog);
        for (int step = 0; step < 80; ++step) {
            const int rows = int(plain.names.size());
            QString action;
            // Without rows the step is always a fill, since most other actions need a row to work
            // on. Otherwise there are twelve equal chances, three of them for a check box and two
            // for a row click.
            switch (rows == 0 ? 0 : random.below(12)) {
            case 0: {
                const QByteArray text = randomDocument(random);
                action = QStringLiteral("fill ") + QString::fromUtf8(text);
                dialog.setDisplayData(text);
                plain.setDisplayData(text);
                break;
            }
            case 1:
            case 2:
            case 3: {
                const int row = random.below(rows);
                const bool check = random.below(2) == 0;
                action = QStringLiteral("check row %1: %2").arg(row).arg(check);
                // Sets the state on the model's item, as a click on the box would, and so reaches
                // rows that the search hides as well.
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
                // This continue belongs to the loop over the steps, not to the switch: with every
                // row hidden the step ends without an action and without a comparison.
                if (listed.isEmpty())
                    continue;
                const QString name = listed.at(random.below(int(listed.size())));
                action = QStringLiteral("click row of ") + name;
                selectRow(dialog, name);
                // The name is drawn from the listed rows, but the plain rendering counts hidden
                // rows too, so its row is looked up in the full list.
                plain.select(int(plain.names.indexOf(name)));
                break;
            }
            case 10:
                action = QStringLiteral("ok, then shown again");
                button(dialog, QDialogButtonBox::Ok)->click();
                plain.accept();
                // OK hides the dialog. It is shown again so that the next steps work on a visible
                // window, and the reload that this show brings is followed below.
                dialog.show();
                break;
            default:
                action = QStringLiteral("resize");
                // Gives a width of 500 to 850 and a height of 600 to 950 in steps of 50. Drawing
                // the present size again causes no resize, which is why the messages are counted
                // rather than a resize assumed.
                dialog.resize(500 + 50 * random.below(8), 600 + 50 * random.below(8));
                break;
            }
            followShowsAndResizes(plain);
            SCOPED_TRACE(::testing::Message() << "seed " << seed << ", step " << step << ": " << action.toStdString());
            // Compared byte for byte, so the order and the spelling of the members count as well.
            // The assertions end the test at the first difference, as later steps would only
            // repeat it.
            ASSERT_EQ(dialog.displayData(),
                      QJsonDocument::fromVariant(plain.document()).toJson(QJsonDocument::Indented));
            ASSERT_EQ(checkedAssays(dialog), checkedOf(plain));
            ASSERT_EQ(listedAssays(dialog), listedOf(plain));
            ASSERT_EQ(selectedAssays(dialog), selectedOf(plain));
            ASSERT_EQ(editorState(dialog), editorOf(plain));
            const QLabel *label = assayNameLabel(dialog);
            const QFontMetrics metrics(label->font());
            // The label shows the name cut to its width, so the expected text is worked out anew
            // from the font and the width it has after this step.
            ASSERT_EQ(label->text(), metrics.elidedText(plain.labelName, Qt::ElideRight, label->width()));
        }
        dialog.hide();
    }
}
