// CheckStateSweep against the plain rendering: Select all and Clear, run by the dialog through its
// sweep and by PlainDisplay box by box, leave the same boxes, selection, current assay, editor and
// document, whatever the boxes were, the search hides, the editor holds and who else listens.

#include "tests/oracle/plain_display.h"
#include "tollvane_display_testing.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace display_testing;

namespace {

// Boxes mixed, one assay's uncertainty beyond a float and one with settings that are no object.
const QByteArray Document = R"({
  "Alpha": {"alias": "a", "default_uncertainty": 0.3, "tag": 1},
  "Beta": {"alias": "b", "selected": false, "include_count": true},
  "Delta": {"selected": false, "default_uncertainty": 1e39},
  "Epsilon": {"alias": "e", "factor": true, "selected": false},
  "Gamma": 7,
  "alpha": {"alias": "lower", "selected": false}
})";

// Puts each value through JSON text and back, so that the plain document is compared in the types
// that a reading of displayData() gives. QJsonDocument takes only an array or an object at the
// top, hence the array of one: 7 is written as [7] and taken out again at index 0. A number that
// JSON cannot hold, such as an infinity, becomes null on the way.
QVariantMap asWritten(const QVariantMap &document)
{
    QVariantMap written;
    for (auto member = document.constBegin(); member != document.constEnd(); ++member) {
        const QJsonArray one{QJsonValue::fromVariant(member.value())};
        written.insert(member.key(), QJsonDocument::fromJson(QJsonDocument(one).toJson()).array().at(0).toVariant());
    }
    return written;
}

// Writes the editor in the same pattern as dialogEditor(), so that one comparison covers all five
// fields and a failure prints both sides. The three flags come out as 1 or 0: alias a, uncertainty
// 0.3 and no flag set give "a|0.3|0|0|0".
QString plainEditor(const PlainDisplay &plain)
{
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(plain.editor.alias, plain.editor.uncertainty)
        .arg(plain.editor.count)
        .arg(plain.editor.values)
        .arg(plain.editor.geometric);
}

QString dialogEditor(const TollvaneDisplay &dialog)
{
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(displayName(dialog)->text(), uncertainty(dialog)->text())
        .arg(child<QCheckBox>(dialog, "cbDisplayCount")->isChecked())
        .arg(child<QCheckBox>(dialog, "cbDisplayValues")->isChecked())
        .arg(child<QRadioButton>(dialog, "rbgeometric")->isChecked());
}

} // namespace

// One row of the table below. The leading string of a row goes to the base, which carries the
// case's name, and the rest fill these members by position, so their order and that of the rows
// must change together.
struct SweepCase : NamedCase<SweepCase>
{
    // True presses Select all and false presses Clear; it is also the state that every box should
    // end in.
    bool selectAll;
    const char *search;
    // A row clicked before (its name), or none.
    const char *clicked;
    // What is typed into the display name before.
    const char *typed;
    // Whether a slot of a script's listens to the model's itemChanged and dataChanged.
    bool scriptListens;
};

using CheckStateSweepAgainstPlain = DisplayTestOver<SweepCase>;

// Both sides get the same steps in the same order: fill, show, click, search, type, press. The
// click comes before the search, so that it finds its row whatever the search hides afterwards.
TEST_P(CheckStateSweepAgainstPlain, leavesWhatCheckingEachBoxInTurnLeaves)
{
    const SweepCase &c = GetParam();
    TollvaneDisplay dialog;
    PlainDisplay plain;
    dialog.setDisplayData(Document);
    plain.setDisplayData(Document);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The plain rendering has no window, so it has to be told of the show that the dialog has just
    // had.
    plain.showEvent(false);
    if (c.clicked) {
        selectRow(dialog, QString::fromUtf8(c.clicked));
        plain.clickRow(int(plain.names.indexOf(QString::fromUtf8(c.clicked))));
    }
    search(dialog)->setText(QString::fromUtf8(c.search));
    plain.setSearch(QString::fromUtf8(c.search));
    // The text is built from the plain editor's alias on both sides, so even a case that types
    // nothing sets the dialog's line to that alias.
    displayName(dialog)->setText(plain.editor.alias + QString::fromUtf8(c.typed));
    plain.editor.alias += QString::fromUtf8(c.typed);
    // The slots are connected only after the filling, the click and the search, so they count
    // nothing but the signals of the button press.
    int heard = 0;
    if (c.scriptListens) {
        QObject::connect(model(dialog), &QStandardItemModel::itemChanged, &dialog, [&heard] { ++heard; });
        QObject::connect(model(dialog), &QAbstractItemModel::dataChanged, &dialog, [&heard] { ++heard; });
    }
    // Counted before the press, while the old states still stand, and over hidden rows too. If
    // three boxes differ from the wanted state, a listening script must hear six signals; a box
    // already in that state must send none.
    int changed = 0;
    for (const bool checked : plain.checked)
        changed += checked != c.selectAll;

    child<QPushButton>(dialog, c.selectAll ? "selectButton" : "clearButton")->click();
    plain.setEveryCheckState(c.selectAll);

    QStringList checked;
    for (int row = 0; row < plain.names.size(); ++row)
        if (plain.checked.at(std::size_t(row)))
            checked.append(plain.names.at(row));
    EXPECT_EQ(checkedAssays(dialog), checked);
    EXPECT_EQ(selectedAssays(dialog), plain.selected < 0 ? QStringList() : QStringList{plain.names.at(plain.selected)});
    EXPECT_EQ(dialogEditor(dialog), plainEditor(plain));
    EXPECT_EQ(assayNameLabel(dialog)->toolTip(), plain.labelName);
    // Compared as maps, so the members and their values count but not the layout of the text.
    EXPECT_EQ(QJsonDocument::fromJson(dialog.displayData()).toVariant().toMap(), asWritten(plain.document()));
    if (c.scriptListens) {
        EXPECT_EQ(heard, 2 * changed) << "each box on itemChanged and on dataChanged";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckStateSweepAgainstPlain,
    ::testing::Values(SweepCase{"selectAllFromTheFirstRow", true, "", nullptr, "", false},
                      SweepCase{"selectAllWithAnEditStanding", true, "", nullptr, " edited", false},
                      SweepCase{"selectAllUnderASearchThatHidesTheLastChecked", true, "a", nullptr, "", false},
                      SweepCase{"selectAllUnderASearchHidingEverything", true, "zzz", nullptr, "", false},
                      SweepCase{"selectAllAfterAClickWithAScriptListening", true, "", "Delta", " x", true},
                      SweepCase{"selectAllUnderASearchWithAScriptListening", true, "e", "Beta", "", true},
                      SweepCase{"clearFromTheFirstRow", false, "", nullptr, "", false},
                      SweepCase{"clearWithAnEditStandingAndAScriptListening", false, "", "Epsilon", " y", true},
                      SweepCase{"clearUnderASearch", false, "lph", nullptr, "", false}),
    CaseName());
