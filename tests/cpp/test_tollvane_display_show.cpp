// TollvaneDisplay shown and resized: the debug messages, the editor reloaded on opening, the elided name and the list's
// width.

#include "tollvane_display_cases.h"

#include <QDoubleValidator>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMetaMethod>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

using namespace display_testing;

namespace {

// Records every Qt message while it lives.
class MessageRecorder
{
public:
    // The list is cleared before the handler goes in because it is shared by all recorders: a
    // message left by an earlier test would otherwise show up in this recorder's first take().
    MessageRecorder()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&MessageRecorder::record);
    }
    // Puts back the handler that was active at construction, so recorders that overlap must be
    // destroyed in reverse order of creation.
    ~MessageRecorder() { qInstallMessageHandler(m_previous); }
    // Hands over the messages and leaves the list empty, so each call returns what was written
    // since the previous one.
    QStringList take() { return std::exchange(s_messages, {}); }

private:
    // Static, because Qt takes a plain function pointer as handler, which is also why the list it
    // appends to is static. Messages are kept here and not passed on to the previous handler.
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // The offscreen platform's own notice when a dialog is first shown; not the dialog's.
        if (type == QtWarningMsg && message == QStringLiteral("This plugin does not support propagateSizeHints()"))
            return;
        // Everything that is not a debug message becomes "other", so a stray warning breaks the
        // exact comparisons in the tests instead of passing as one of the dialog's own messages.
        const QString kind = type == QtDebugMsg ? QStringLiteral("debug") : QStringLiteral("other");
        // All three parts go into one arg() call, so a "%1" inside the message text is left as it
        // is and not taken for a placeholder.
        s_messages.append(QStringLiteral("%1 %2: %3").arg(kind, QString::fromLatin1(context.category), message));
    }
    static inline QStringList s_messages;
    QtMessageHandler m_previous;
};

// The widths are read when this is called, so call it after the show or resize whose message is
// expected and before the next one. With a dialog 900 wide and a name field 500 wide, "Resizing"
// gives "debug default: Resizing:  900 ,  500".
QString expectedMessage(const char *verb, const TollvaneDisplay &dialog)
{
    // The debug stream's automatic spacing puts a space between the parts.
    return QStringLiteral("debug default: %1:  %2 ,  %3")
        .arg(QString::fromLatin1(verb))
        .arg(dialog.width())
        .arg(displayName(dialog)->width());
}

} // namespace

TEST_F(DisplayTest, showAndResizeEachWriteOneMessageAndOnlyAShowReloadsTheEditor)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(R"({"A": {"alias": "stored", "default_uncertainty": 0.25}})");
    typeInto(displayName(dialog), QStringLiteral("typed"));
    typeInto(uncertainty(dialog), QStringLiteral("9"));
    // Created after the typing, so that just the show and what follows are recorded, and after the
    // dialog, so that it is destroyed first and the dialog's destruction goes to the previous
    // handler.
    MessageRecorder messages;

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QStringList shown = messages.take();
    // last() on an empty list is undefined, so the test has to stop here if nothing was written.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), expectedMessage("Showing", dialog));
    // The first show may bring resizes with it, so their number is left open; the show itself must
    // be reported once, and as the last message.
    EXPECT_EQ(shown.filter(QStringLiteral("Showing")).size(), 1);
    for (const QString &message : shown)
        EXPECT_TRUE(message.startsWith(QStringLiteral("debug default: Resizing:  ")) ||
                    message.startsWith(QStringLiteral("debug default: Showing:  ")))
            << message.toStdString();
    // The typed values were not stored by any step before the show, so reloading from the document
    // brings back "stored" and 0.25.
    EXPECT_EQ(displayName(dialog)->text(), QStringLiteral("stored"));
    EXPECT_EQ(uncertainty(dialog)->text(), QStringLiteral("0.25"));

    typeInto(displayName(dialog), QStringLiteral("typed again"));
    dialog.resize(900, 700);
    // Comparing the whole list, not just its last entry, also rules out a second message or a
    // warning.
    EXPECT_EQ(messages.take(), QStringList{expectedMessage("Resizing", dialog)});
    EXPECT_EQ(displayName(dialog)->text(), QStringLiteral("typed again"));

    dialog.hide();
    typeInto(displayName(dialog), QStringLiteral("typed while hidden"));
    dialog.show();
    // The size has not changed since the dialog was hidden, so this show comes without any
    // "Resizing" message, unlike the first one.
    EXPECT_EQ(messages.take(), QStringList{expectedMessage("Showing", dialog)});
    EXPECT_EQ(displayName(dialog)->text(), QStringLiteral("stored"));
    dialog.hide();
    EXPECT_TRUE(messages.take().isEmpty());
}

TEST_F(DisplayTest, showResizeAndOkWorkBeforeAnyDocument)
{
    TollvaneDisplay dialog;
    typeInto(displayName(dialog), QStringLiteral("typed"));
    MessageRecorder messages;
    dialog.show();
    dialog.resize(700, 700);
    EXPECT_EQ(messages.take().last(), expectedMessage("Resizing", dialog));
    // With no document there is nothing to reload from, so the show replaces "typed" with empty
    // texts and zeros.
    EXPECT_EQ(editorState(dialog), QStringLiteral("name= alias= uncertainty=0 count=0 values=0 arithmetic"));
    EXPECT_EQ(assayNameLabel(dialog)->text(), QString());
    button(dialog, QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(dialog.isVisible());
    // OK without a current assay must not add a member, so the document is written as an empty
    // object.
    EXPECT_EQ(dialog.displayData(), QByteArray("{\n}\n"));
}

// A search that hides every row leaves no assay current; a new document under that search makes
// none current either, and the show that follows looks up "no assay". The documents' names are
// written with escapes, as json.dumps writes every non-ASCII name: with a null name in place of
// the empty one, that lookup crashed on Qt 6.8. With a "" member, "no assay" reads its settings,
// as it always has.
struct NoCurrentAssayCase : NamedCase<NoCurrentAssayCase>
{
    QByteArray document;
    // The names in key order, used twice: for the rows shown once the search is cleared and for
    // the members written after OK.
    QStringList listed;
    // The editor's state while the search still hides every row.
    QString editorAfterShow;
};

using DisplayNoCurrentAssay = DisplayTestOver<NoCurrentAssayCase>;

TEST_P(DisplayNoCurrentAssay, showAfterASearchThatHidEverythingLooksUpTheEmptyName)
{
    const NoCurrentAssayCase &c = GetParam();
    TollvaneDisplay dialog;
    dialog.setDisplayData(R"({"IC50": {}})");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Typed key by key, as a person would, so the filter runs on the way as well; "IC50" contains
    // no "z" and is hidden from the first key on.
    QTest::keyClicks(search(dialog), QStringLiteral("zzz"));
    ASSERT_TRUE(listedAssays(dialog).isEmpty());
    button(dialog, QDialogButtonBox::Ok)->click();
    ASSERT_FALSE(dialog.isVisible()) << "OK accepts";

    // The search text "zzz" survives OK, so the new document arrives with all its rows hidden.
    dialog.setDisplayData(c.document);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // A resize handles the assay name too, so it is also tried while no assay is current.
    dialog.resize(dialog.width() + 10, dialog.height());
    EXPECT_EQ(editorState(dialog), c.editorAfterShow);
    search(dialog)->clear();
    EXPECT_EQ(listedAssays(dialog), c.listed);
    button(dialog, QDialogButtonBox::Ok)->click();
    // Parsed again before comparing, so that the names count and not whether they are written with
    // escapes.
    const QJsonObject written = QJsonDocument::fromJson(dialog.displayData()).object();
    EXPECT_EQ(written.keys(), c.listed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayNoCurrentAssay,
    ::testing::Values(NoCurrentAssayCase{"escapedSharpS",
                                         R"({"\u00df": {}})",
                                         {QStringLiteral("\u00df")},
                                         QStringLiteral("name= alias= uncertainty=0 count=0 values=0 arithmetic")},
                      NoCurrentAssayCase{"escapedSurrogatePair",
                                         R"({"\ud83d\ude00": "0.5"})",
                                         {QStringLiteral("\U0001F600")},
                                         QStringLiteral("name= alias= uncertainty=0 count=0 values=0 arithmetic")},
                      NoCurrentAssayCase{"escapedAscii",
                                         R"({"\u0041": 1})",
                                         {QStringLiteral("A")},
                                         QStringLiteral("name= alias= uncertainty=0 count=0 values=0 arithmetic")},
                      // The display session fuzzer's finding, reduced: a name with an escaped quote and backslash.
                      NoCurrentAssayCase{"escapedQuoteAndBackslash",
                                         R"({"a\"b\\c": {}})",
                                         {QStringLiteral("a\"b\\c")},
                                         QStringLiteral("name= alias= uncertainty=0 count=0 values=0 arithmetic")},
                      NoCurrentAssayCase{"emptyNameBesideEscaped",
                                         R"({"": {"alias": "e", "include_count": true}, "\u00e9": {}})",
                                         {QString(), QStringLiteral("\u00e9")},
                                         QStringLiteral("name= alias=e uncertainty=0 count=1 values=0 arithmetic")}),
    CaseName());

TEST_F(DisplayTest, longNameIsElidedToTheLabelWidthWithTheWholeNameAsTooltip)
{
    const QString name = QStringLiteral("Assay ") + QString(400, QLatin1Char('W')) + QStringLiteral(" end");
    TollvaneDisplay dialog;
    dialog.setDisplayData(QJsonDocument(QJsonObject{{name, QJsonObject{}}}).toJson());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QLabel *label = assayNameLabel(dialog);
    // Measures the label anew at each call, so the same lambda serves before and after the resize.
    const auto elided = [&] { return QFontMetrics(label->font()).elidedText(name, Qt::ElideRight, label->width()); };
    EXPECT_EQ(label->text(), elided());
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("Assay WWW")));
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width());
    EXPECT_EQ(label->toolTip(), name);
    EXPECT_LE(label->height(), 20);

    const QString narrow = label->text();
    dialog.resize(dialog.width() + 300, dialog.height());
    EXPECT_EQ(label->text(), elided());
    // Without this check the test would also pass if the label kept its old width, since the text
    // would still match its elision.
    EXPECT_GT(label->text().size(), narrow.size());
    EXPECT_LE(label->height(), 20);
}

// Made too low for its details, the dialog scrolls them: the scroll bar that appears narrows the
// label after the dialog's own resize, and the name is elided again to the narrower label.
TEST_F(DisplayTest, nameFollowsTheLabelWhenTheDetailsScrollBarNarrowsIt)
{
    const QString name =
        QStringLiteral("A very long assay name that no label of the dialog is wide enough to show whole");
    TollvaneDisplay dialog;
    dialog.setDisplayData(QJsonDocument(QJsonObject{{name, QJsonObject{}}}).toJson());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QLabel *label = assayNameLabel(dialog);
    dialog.resize(784, 660);
    // Lets pending layout work finish, so that the width read next is the settled one.
    QCoreApplication::processEvents();
    const int roomyWidth = label->width();
    // The dialog's width stays 784, so a narrower label can come only from inside the dialog. A
    // name elided just once, for the roomy width, would be too long afterwards.
    dialog.resize(784, 65);
    QCoreApplication::processEvents();
    ASSERT_LT(label->width(), roomyWidth) << "the details' scroll bar takes room from the label";
    EXPECT_EQ(label->text(), QFontMetrics(label->font()).elidedText(name, Qt::ElideRight, label->width()));
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width());
}

// A window manager resizes the dialog whenever it likes; what the person typed stays.
class DisplayResizeKeepsEdits : public DisplayTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(DisplayResizeKeepsEdits, editsSurviveAndOkStoresThem)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(R"({"A": {"alias": "stored", "default_uncertainty": 0.25, "include_count": true}})");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    typeInto(displayName(dialog), QStringLiteral("typed"));
    typeInto(uncertainty(dialog), QStringLiteral("0.5"));
    child<QCheckBox>(dialog, "cbDisplayCount")->click();
    const QString typed = editorState(dialog);
    const QSize before = dialog.size();
    // Compared as std::string, because == on two const char pointers compares addresses, not text.
    if (std::string(GetParam()) == "maximise")
        dialog.showMaximized();
    else
        dialog.resize(before.width() + 200, before.height() - 100);
    // The window system may apply the new size later, so this waits for it; checking the editor at
    // once could pass before any resize had happened.
    QTRY_VERIFY(dialog.size() != before);
    EXPECT_EQ(editorState(dialog), typed);
    button(dialog, QDialogButtonBox::Ok)->click();
    // The click turned include_count from true to false. "factor", "include_values" and "selected"
    // were not in the document given, yet OK writes them as well.
    EXPECT_EQ(dialog.displayData(), QByteArray(R"({
    "A": {
        "alias": "typed",
        "default_uncertainty": 0.5,
        "factor": false,
        "include_count": false,
        "include_values": false,
        "selected": true
    }
}
)"));
}

INSTANTIATE_TEST_SUITE_P(Ways, DisplayResizeKeepsEdits, ::testing::Values("resize", "maximise"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

TEST_F(DisplayTest, nameLabelShrinksWithTheDialogAfterAWideningAndItsElisionFollows)
{
    // The width the dialog takes when asked for 450 pixels with a short name.
    TollvaneDisplay shortName;
    // The dialog may refuse to become as narrow as 450, so the width it really takes is measured
    // here on a second dialog instead of being assumed.
    shortName.setDisplayData(R"({"A": {}})");
    shortName.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shortName));
    shortName.resize(450, shortName.height());
    const int narrowest = shortName.width();
    shortName.hide();

    const QString name = QStringLiteral("Inhibition of CYP3A4 by the test compound, microsomal incubation, "
                                        "human liver, 37 \u00b0C, NADPH regenerating system, pH 7.4 (repeat)");
    TollvaneDisplay dialog;
    dialog.setDisplayData(QJsonDocument(QJsonObject{{name, QJsonObject{}}}).toJson());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QLabel *label = assayNameLabel(dialog);
    const auto elided = [&] { return QFontMetrics(label->font()).elidedText(name, Qt::ElideRight, label->width()); };
    // Widened first, so that the label holds a long text when the dialog is made narrow again.
    dialog.resize(1600, dialog.height());
    ASSERT_EQ(label->text(), elided());
    const int wideText = int(label->text().size());

    dialog.resize(450, dialog.height());
    // If the label's minimum width followed its text, the long name would hold the dialog wider
    // than the one with the short name.
    EXPECT_EQ(dialog.width(), narrowest);
    EXPECT_EQ(label->text(), elided());
    EXPECT_LT(label->text().size(), wideText);
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width());
}

// Whatever the names and wherever the long one is, the list never scrolls sideways: a row is as
// wide as the list, and its name is elided in the middle, whole in its tooltip.
struct ListWidthCase : NamedCase<ListWidthCase>
{
    // Not a row number: 0 gives the long names the prefix "0", any other value the prefix "9".
    int longRow;
};

using DisplayListWidth = DisplayTestOver<ListWidthCase>;

TEST_P(DisplayListWidth, rowsAreAsWideAsTheListAndCarryTheirNameAsTooltip)
{
    // The long names differ only at their ends, the part that eliding in the middle keeps visible.
    const QString stem = QStringLiteral("Kinetic solubility in phosphate buffer after 24 h shaking, nephelometric "
                                        "read-out, compound from DMSO stock, ");
    QStringList assays;
    for (const char *end : {"pH 5.0", "pH 6.5", "pH 7.4", "pH 7.4 (repeat)"})
        assays.append(stem + QString::fromLatin1(end));
    QJsonObject document;
    for (int i = 0; i < 6; ++i)
        document.insert(QStringLiteral("%1 short").arg(i), QJsonObject{});
    // QJsonObject sorts its keys, and a space sorts before "K": with "0" the long names come after
    // "0 short" and before "1 short", with "9" they come after "5 short".
    for (const QString &assay : std::as_const(assays))
        document.insert(GetParam().longRow == 0 ? QStringLiteral("0") + assay : QStringLiteral("9") + assay,
                        QJsonObject{});
    TollvaneDisplay dialog;
    dialog.setDisplayData(QJsonDocument(document).toJson());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QListView *list = listView(dialog);
    EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);
    // dialog.width() is read once, before the loop resizes anything, so the first pass checks the
    // size the dialog opened with.
    for (const int width : {dialog.width(), 500, 1400}) {
        dialog.resize(width, dialog.height());
        QCoreApplication::processEvents();
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << width;
        for (int row = 0; row < proxy(dialog)->rowCount(); ++row) {
            const QModelIndex index = proxy(dialog)->index(row, 0);
            // Measured against the viewport, which leaves out the room a vertical scroll bar
            // takes; the index comes from the proxy because that is the model the list shows.
            EXPECT_EQ(list->visualRect(index).width(), list->viewport()->width()) << row << " at " << width;
            EXPECT_EQ(toolTipOver(list, index), index.data(Qt::UserRole).toString()) << row << " at " << width;
        }
    }
    // The checks above bring up tooltips; waiting until their window is gone keeps it from
    // reaching into the next test.
    QTRY_VERIFY(noToolTipWindow());
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayListWidth,
                         ::testing::Values(ListWidthCase{"longNamesFirst", 0}, ListWidthCase{"longNamesLast", 1}),
                         CaseName());
