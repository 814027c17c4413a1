// The display settings document: what setDisplayData lists and what displayData writes back, and
// DisplaySettingsDocument, which holds it for the dialog.

#include "dialogs/display_settings_document.h"
#include "tollvane_display_testing.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <limits>
#include <optional>
#include <tuple>
#include <vector>

using namespace display_testing;

namespace {

// The indented text of an object without members, compared byte for byte. The line feed after the
// last brace belongs to it, so a document written without it fails every test that uses this
// constant.
const QByteArray EmptyDocument = "{\n}\n";

// LogD stands before IC50 here although the expected lists and documents have IC50 first, so order
// by name is told from order of reading. IC50 has no "selected" and no "include_count", and
// carries "note", a key that is not among the editor's five. The two tests below show what becomes
// of each of these before and after a save.
const QByteArray WorkedExample = R"({
  "LogD": {"selected": false, "source": "lab 2"},
  "IC50": {"alias": "pIC50", "default_uncertainty": 0.3, "include_values": true, "factor": true, "note": "x"}
})";

// Goes through the button itself, so the test also covers its connection to the dialog's accept
// step. click() runs the connected slots before it returns, which lets a caller look at result()
// and displayData() on the next line.
void clickOk(TollvaneDisplay &dialog)
{
    button(dialog, QDialogButtonBox::Ok)->click();
}

} // namespace

TEST_F(DisplayTest, workedExampleComesBackAsReadPlusSelectedBeforeAnySave)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(WorkedExample);
    EXPECT_EQ(dialog.displayData(), QByteArray(R"({
    "IC50": {
        "alias": "pIC50",
        "default_uncertainty": 0.3,
        "factor": true,
        "include_values": true,
        "note": "x",
        "selected": true
    },
    "LogD": {
        "selected": false,
        "source": "lab 2"
    }
}
)"));
}

TEST_F(DisplayTest, workedExampleAfterOkHoldsTheSavedCurrentAssay)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(WorkedExample);
    EXPECT_EQ(listedAssays(dialog), (QStringList{QStringLiteral("IC50"), QStringLiteral("LogD")}));
    EXPECT_EQ(checkedAssays(dialog), QStringList{QStringLiteral("IC50")});
    // No row was clicked: the dialog makes the first listed assay current on loading, and the OK
    // below depends on that.
    EXPECT_EQ(selectedAssays(dialog), QStringList{QStringLiteral("IC50")});
    EXPECT_EQ(editorState(dialog), QStringLiteral("name=IC50 alias=pIC50 uncertainty=0.3 count=0 values=1 geometric"));

    clickOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.displayData(), QByteArray(R"({
    "IC50": {
        "alias": "pIC50",
        "default_uncertainty": 0.30000001192092896,
        "factor": true,
        "include_count": false,
        "include_values": true,
        "selected": true
    },
    "LogD": {
        "selected": false,
        "source": "lab 2"
    }
}
)"));
}

// The text typed into the name field has no current assay to belong to, so OK must neither invent
// a member for it nor fail.
TEST_F(DisplayTest, neverFilledDialogWritesTheEmptyDocumentAndOkStoresNothing)
{
    TollvaneDisplay dialog;
    EXPECT_EQ(dialog.displayData(), EmptyDocument);
    typeInto(displayName(dialog), QStringLiteral("typed"));
    clickOk(dialog);
    EXPECT_EQ(dialog.displayData(), EmptyDocument);
}

struct BadInputCase : NamedCase<BadInputCase>
{
    // Passed to setDisplayData unchanged, after a valid document has been loaded.
    QByteArray text;
};

using DisplayBadInput = DisplayTestOver<BadInputCase>;

// A document that cannot be used replaces the earlier one just as a good one would. Keeping the
// old assays would let displayData() return settings that the last caller never gave.
TEST_P(DisplayBadInput, textThatIsNotAJsonObjectEmptiesTheDialog)
{
    TollvaneDisplay dialog;
    // Fills the dialog first. Without this the checks below would also pass for a dialog that
    // simply ignored the bad text.
    dialog.setDisplayData(R"({"Earlier": {"alias": "kept until now"}})");
    dialog.setDisplayData(GetParam().text);
    EXPECT_EQ(model(dialog)->rowCount(), 0);
    EXPECT_TRUE(selectedAssays(dialog).isEmpty());
    EXPECT_EQ(dialog.displayData(), EmptyDocument);
    // OK is pressed because it is the step that could bring something back: a leftover current
    // name or leftover editor text would turn up as a member in the document written next.
    clickOk(dialog);
    EXPECT_EQ(dialog.displayData(), EmptyDocument) << "no assay is current, so OK stores nothing";
}

// The syntax error is a missing last brace after a complete IC50 member, so the reader must not
// salvage the part that was readable. The array and the number are well-formed JSON values and
// still give an empty dialog, since assays are the members of a top-level object.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayBadInput,
                         ::testing::Values(BadInputCase{"syntaxError", R"({"IC50": {"alias": "x"})"},
                                           BadInputCase{"emptyText", ""}, BadInputCase{"array", R"([{"IC50": {}}])"},
                                           BadInputCase{"number", "42"},
                                           BadInputCase{"invalidUtf8InAName", "{\"\xff\": {}}"}),
                         CaseName());

struct ParseErrorCase : NamedCase<ParseErrorCase>
{
    QByteArray text;
    // The expected kind of error. NoError is used for documents that are accepted, the empty
    // object among them.
    QJsonParseError::ParseError error;
    int offset; // -1: not asserted (a document that parses)
};

using DisplayDocumentParseError = DisplayTestOver<ParseErrorCase>;

// The reader's error of the document read last, not of an earlier one: every row follows a
// document with an error of another kind.
TEST_P(DisplayDocumentParseError, documentParseErrorIsTheReadersErrorForTheLastDocument)
{
    // Three states are checked in turn: a fresh dialog reports NoError, a first document sets an
    // error, and the document of the case must then replace it. The two rows that parse show that
    // a good document also clears the error.
    TollvaneDisplay dialog;
    EXPECT_EQ(dialog.documentParseError().error, QJsonParseError::NoError) << "a dialog never filled";
    dialog.setDisplayData("{\"Earlier\": {}} x");
    // An assertion rather than an expectation, because without an error left over from the first
    // document the rest could not tell a replaced result from an untouched one.
    ASSERT_EQ(dialog.documentParseError().error, QJsonParseError::GarbageAtEnd);
    dialog.setDisplayData(GetParam().text);
    EXPECT_EQ(dialog.documentParseError().error, GetParam().error);
    // Offset 0 is a real expectation, used for the empty text and for the array, so the test is
    // for a negative number and not for zero.
    if (GetParam().offset >= 0) {
        EXPECT_EQ(dialog.documentParseError().offset, GetParam().offset);
    }
}

// Offsets count bytes from 0. The unterminated object is 23 bytes long, so its error lies at the
// end of the text; 1e400 starts at 6 and its error is at 11, just behind it. The zero-byte row
// passes its length, 12, because a plain C string would end at the zero. It shares GarbageAtEnd
// with the document read before it, whose object alone takes 15 bytes, so offset 9 is what tells
// the two apart. An array, which QJsonDocument itself can hold, counts as MissingObject.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayDocumentParseError,
    ::testing::Values(
        ParseErrorCase{"objectParses", R"({"IC50": {"alias": "x"}})", QJsonParseError::NoError, -1},
        ParseErrorCase{"emptyObjectParses", "{}", QJsonParseError::NoError, -1},
        ParseErrorCase{"unterminatedObject", R"({"IC50": {"alias": "x"})", QJsonParseError::UnterminatedObject, 23},
        ParseErrorCase{"emptyText", "", QJsonParseError::IllegalValue, 0},
        ParseErrorCase{"numberBeyondDouble", R"({"a": 1e400})", QJsonParseError::IllegalNumber, 11},
        ParseErrorCase{"invalidUtf8InAName", "{\"\xff\": {}}", QJsonParseError::IllegalUTF8String, 2},
        ParseErrorCase{"nestedDeeperThanTheReaderAllows",
                       QByteArray("{\"a\": ").repeated(2000) + "{}" + QByteArray("}").repeated(2000),
                       QJsonParseError::DeepNesting, -1},
        ParseErrorCase{"zeroByteAfterTheObject", QByteArray("{\"a\": {}}\0{}", 12), QJsonParseError::GarbageAtEnd, 9},
        ParseErrorCase{"arrayAtTheTopLevel", R"([{"IC50": {}}])", QJsonParseError::MissingObject, 0},
        ParseErrorCase{"numberAtTheTopLevel", "42", QJsonParseError::IllegalValue, -1}),
    CaseName());

// The original value (5, the array, the text or null) is not carried into the output. A is current
// and gets the five editor keys with their defaults when OK saves it. B, C and D are not saved, so
// their objects hold nothing but the state of the check box.
TEST_F(DisplayTest, memberThatIsNotAnObjectIsListedCheckedAndWrittenAsAnObject)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(R"({"A": 5, "B": [1, 2], "C": "text", "D": null})");
    EXPECT_EQ(checkedAssays(dialog),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
    EXPECT_EQ(editorState(dialog), QStringLiteral("name=A alias= uncertainty=0 count=0 values=0 arithmetic"));
    clickOk(dialog);
    EXPECT_EQ(dialog.displayData(), QByteArray(R"({
    "A": {
        "alias": "",
        "default_uncertainty": 0,
        "factor": false,
        "include_count": false,
        "include_values": false,
        "selected": true
    },
    "B": {
        "selected": true
    },
    "C": {
        "selected": true
    },
    "D": {
        "selected": true
    }
}
)"));
}

// By code unit "A" is 0x41, "Z" is 0x5A and "a" is 0x61, which gives Alpha, Zeta, alpha. An order
// that ignores case or follows the locale would put the two alphas side by side, and a lookup that
// ignores case would show one's alias for the other.
TEST_F(DisplayTest, namesDifferingInCaseAreTwoAssaysInCodeUnitOrder)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(R"({"alpha": {"alias": "lower"}, "Zeta": {}, "Alpha": {"alias": "upper"}})");
    EXPECT_EQ(listedAssays(dialog),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Zeta"), QStringLiteral("alpha")}));
    // Alpha is current because it sorts first, although it comes last in the text.
    EXPECT_EQ(displayName(dialog)->text(), QStringLiteral("upper"));
    selectRow(dialog, QStringLiteral("alpha"));
    EXPECT_EQ(displayName(dialog)->text(), QStringLiteral("lower"));
    // writtenValue gives the value as JSON text, so the quotes are part of what is expected. Both
    // names are checked after the change of row, to show that moving between them has not mixed up
    // their aliases.
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("alpha"), QStringLiteral("alias")),
              QStringLiteral("\"lower\""));
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("Alpha"), QStringLiteral("alias")),
              QStringLiteral("\"upper\""));
}

// An empty string is a legal JSON name and sorts before every other. It can be current like any
// assay, but OK stores nothing under it: "typed" appears nowhere in the result and "tag": 2 comes
// back as read, with "selected" added.
TEST_F(DisplayTest, emptyNameIsListedFirstAndNeverSaved)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(R"({"B": {"tag": 1}, "": {"tag": 2}})");
    EXPECT_EQ(listedAssays(dialog), (QStringList{QString(), QStringLiteral("B")}));
    EXPECT_EQ(selectedAssays(dialog), QStringList{QString()});
    typeInto(displayName(dialog), QStringLiteral("typed"));
    clickOk(dialog);
    EXPECT_EQ(dialog.displayData(), QByteArray(R"({
    "": {
        "selected": true,
        "tag": 2
    },
    "B": {
        "selected": true,
        "tag": 1
    }
}
)"));
}

// Three kinds of state from the first document are set up so that each could leak into the second:
// a cleared check box, text typed but not saved, and a list emptied by the search. The search text
// is the only one that stays, because it belongs to the user's view and not to the document.
TEST_F(DisplayTest, secondDocumentDropsEarlierAssaysChecksAndUnsavedEditsAndKeepsTheSearch)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(R"({"Old": {}, "Older": {}})");
    setChecked(dialog, QStringLiteral("Older"), false);
    typeInto(displayName(dialog), QStringLiteral("unsaved"));
    // Neither "Old" nor "Older" contains a 2, so no row is visible when the second document
    // arrives. The dialog must pick a current assay from the newly filtered rows and not from the
    // state before.
    search(dialog)->setText(QStringLiteral("2"));

    dialog.setDisplayData(R"({"New 1": {"alias": "one"}, "New 2": {"alias": "two"}})");
    EXPECT_EQ(search(dialog)->text(), QStringLiteral("2"));
    EXPECT_EQ(listedAssays(dialog), QStringList{QStringLiteral("New 2")});
    EXPECT_EQ(selectedAssays(dialog), QStringList{QStringLiteral("New 2")}) << "the first row of the list as filtered";
    EXPECT_EQ(editorState(dialog), QStringLiteral("name=New 2 alias=two uncertainty=0 count=0 values=0 arithmetic"));
    // New 1 is written although the search hides it. The filter limits what is seen, not what is
    // in the document.
    EXPECT_EQ(dialog.displayData(), QByteArray(R"({
    "New 1": {
        "alias": "one",
        "selected": true
    },
    "New 2": {
        "alias": "two",
        "selected": true
    }
}
)"));
}

TEST_F(DisplayTest, loneSurrogateEscapesInNamesComeBackAsEscapesInValidUtf8)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(R"({"a\ud800": {"alias": "\udc00"}, "\ud83e\uddea": {}})");
    const QByteArray written = dialog.displayData();
    // fromUtf8 puts a replacement character where bytes are not valid, so the text equals its
    // round trip only if there were no such bytes.
    EXPECT_EQ(QString::fromUtf8(written).toUtf8(), written) << "valid UTF-8";
    EXPECT_TRUE(written.contains(R"("a\ud800": {)"));
    EXPECT_TRUE(written.contains(R"("alias": "\udc00")"));
    EXPECT_TRUE(written.contains("\"\xf0\x9f\xa7\xaa\": {"));
}

// Qt's reader orders names written as they are by code point and names written with an escape by
// UTF-16 unit: beside a character beyond the Basic Multilingual Plane, a ligature (U+FB01) sorts
// before it one way and after it the other, and a lookup by name missed one of the two members.
struct MixedNamesCase : NamedCase<MixedNamesCase>
{
    QByteArray document;
};

using DisplayMixedNames = DisplayTestOver<MixedNamesCase>;

// Both rows describe the same two members and must give the same output. The emoji starts with the
// unit 0xD83D, which is below 0xFB01, so it comes first by UTF-16 unit, although its code point
// U+1F600 is the larger one.
TEST_P(DisplayMixedNames, rawAndEscapedNamesBesideEachOtherKeepEverySetting)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(GetParam().document);
    // The emoji assay has "selected": false. If its settings were missed in the lookup it would
    // count as having no "selected" and show up here as checked.
    EXPECT_EQ(checkedAssays(dialog), QStringList{QStringLiteral("\uFB01le")});
    EXPECT_EQ(dialog.displayData(), QByteArray("{\n"
                                               "    \"\xF0\x9F\x98\x80\": {\n"
                                               "        \"alias\": \"kept\",\n"
                                               "        \"selected\": false\n"
                                               "    },\n"
                                               "    \"\xEF\xAC\x81le\": {\n"
                                               "        \"alias\": \"too\",\n"
                                               "        \"selected\": true\n"
                                               "    }\n"
                                               "}\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayMixedNames,
    ::testing::Values(
        MixedNamesCase{
            "rawEmojiEscapedLigature",
            "{\"\xF0\x9F\x98\x80\": {\"alias\": \"kept\", \"selected\": false}, \"\\ufb01le\": {\"alias\": \"too\"}}"},
        MixedNamesCase{"escapedEmojiRawLigature", "{\"\\ud83d\\ude00\": {\"alias\": \"kept\", \"selected\": false}, "
                                                  "\"\xEF\xAC\x81le\": {\"alias\": \"too\"}}"}),
    CaseName());

// displayData() writes a lone surrogate as an escape and every other name as it is: the document
// that a script hands on from one dialog to the next mixes both kinds.
TEST_F(DisplayTest, ownDocumentWithALoneSurrogateNameComesBackUnchangedWhenGivenAgain)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(R"({"\udc00": {"alias": "a"}, "\ud83d\ude00": {"alias": "kept", "selected": false}})");
    // Here the emoji is written raw and comes first, 0xD83D being below 0xDC00, and the lone
    // surrogate follows as an escape. The input had both as escapes, so only this second reading
    // meets the mixture.
    const QByteArray written = dialog.displayData();
    ASSERT_TRUE(written.contains(R"("\udc00": {)"));
    dialog.setDisplayData(written);
    EXPECT_EQ(dialog.displayData(), written);
    EXPECT_EQ(checkedAssays(dialog), QStringList{QString(QChar(0xDC00))});
}

struct UncertaintyCase : NamedCase<UncertaintyCase>
{
    // JSON text and not a number, so a row can give the value as a quoted string and can fix how
    // its digits are written.
    std::optional<QByteArray> documentValue; // the JSON text of the value; none: the key is absent
    // Null and the empty string differ: null leaves the field untouched, while "" clears it, and a
    // cleared field is stored as 0.
    const char *typed;                       // typed into the field after loading; null: nothing typed
    const char *shown;                       // the field's text once the document is loaded
    const char *written;                     // the value's text in the document after OK
    const char *shownAgain;                  // the field's text when the stored value is loaded again
};

// In each user locale: the field shows C-locale text whatever the locale.
class DisplayUncertainty : public DisplayTestInLocale<UncertaintyCase>
{
};

// Follows one value through the dialog: document, field, typing, OK, written text, and the field
// again. Text and stored value are checked separately because the field shows six significant
// digits while the document gets the full digits of the float, as with 0.3 and
// 0.30000001192092896.
TEST_P(DisplayUncertainty, documentValueToEditorToStoredValueToWrittenText)
{
    const UncertaintyCase &c = std::get<0>(GetParam());
    const QByteArray settings = c.documentValue ? "{\"default_uncertainty\": " + *c.documentValue + "}" : "{}";
    TollvaneDisplay dialog;
    // A is current after loading because it sorts first. B exists only so that the test can leave
    // A and come back to it.
    dialog.setDisplayData("{\"A\": " + settings + ", \"B\": {}}");
    EXPECT_EQ(uncertainty(dialog)->text(), QString::fromLatin1(c.shown));
    if (c.typed)
        typeInto(uncertainty(dialog), QString::fromLatin1(c.typed));

    clickOk(dialog);
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("A"), QStringLiteral("default_uncertainty")),
              QString::fromLatin1(c.written));

    // Going to B and back makes the editor fill the field from the stored settings. Without the
    // detour the check below would read text that was still standing there from before.
    selectRow(dialog, QStringLiteral("B"));
    selectRow(dialog, QStringLiteral("A"));
    EXPECT_EQ(uncertainty(dialog)->text(), QString::fromLatin1(c.shownAgain));
}

// Nine digits trace the whole path: 0.123456789 shows as 0.123457, and OK stores the float nearest
// to that text, 0.12345699965953827, although nobody edited the field. Text that is no complete
// number, such as "1e" or ".", counts as 0. The minus sign is refused while the characters after
// it are taken, so -2.5 leaves 2.5. German and French write a decimal comma, so a field that
// followed the locale would show 0,3 and fail there.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayUncertainty,
    ::testing::Combine(
        ::testing::Values(
            UncertaintyCase{"quarterIsExactInAFloat", "0.25", nullptr, "0.25", "0.25", "0.25"},
            UncertaintyCase{"threeTenthsIsWrittenAsItsFloat", "0.3", nullptr, "0.3", "0.30000001192092896", "0.3"},
            UncertaintyCase{"nineDigitsShowAsSixAndStoreTheSix", "0.123456789", nullptr, "0.123457",
                            "0.12345699965953827", "0.123457"},
            UncertaintyCase{"oneAndAHalfMillionShowsInExponentForm", "1500000", nullptr, "1.5e+06", "1500000",
                            "1.5e+06"},
            UncertaintyCase{"smallValueShowsInExponentForm", "0.00001", nullptr, "1e-05", "9.999999747378752e-06",
                            "1e-05"},
            UncertaintyCase{"absentKeyShowsZero", {}, nullptr, "0", "0", "0"},
            UncertaintyCase{"numericTextConverts", "\"0.5\"", nullptr, "0.5", "0.5", "0.5"},
            UncertaintyCase{"textThatIsNoNumberShowsZero", "\"abc\"", nullptr, "0", "0", "0"},
            UncertaintyCase{"typedSixDigitsComeBackAsTyped", "1", "0.3", "1", "0.30000001192092896", "0.3"},
            UncertaintyCase{"emptiedFieldIsStoredAsZero", "0.25", "", "0.25", "0", "0"},
            UncertaintyCase{"halfTypedExponentIsStoredAsZero", "0.25", "1e", "0.25", "0", "0"},
            UncertaintyCase{"lonePointIsStoredAsZero", "0.25", ".", "0.25", "0", "0"},
            UncertaintyCase{"minusSignCannotBeTyped", "0.25", "-2.5", "0.25", "2.5", "2.5"},
            // A float holds these, so the text's float is stored, as for every other value.
            UncertaintyCase{"largestFloatShowsAsSixDigits", "3.4028234663852886e+38", nullptr, "3.40282e+38",
                            "3.402820018375656e+38", "3.40282e+38"},
            UncertaintyCase{"smallestFloatShowsAsSixDigits", "1.401298464324817e-45", nullptr, "1.4013e-45",
                            "1.401298464324817e-45", "1.4013e-45"},
            // No float holds these: the field shows the float's text, and while it is left as it is
            // the document's value is written back as the document had it, also after saving again.
            UncertaintyCase{"beyondFloatRangeIsKept", "1e39", nullptr, "inf", "1e+39", "inf"},
            UncertaintyCase{"negativeBeyondFloatRangeIsKept", "-1e39", nullptr, "-inf", "-1e+39", "-inf"},
            UncertaintyCase{"tooNearZeroForAFloatIsKept", "1e-50", nullptr, "0", "1e-50", "0"},
            UncertaintyCase{"negativeTooNearZeroForAFloatIsKept", "-1e-300", nullptr, "0", "-1e-300", "0"},
            UncertaintyCase{"numericTextBeyondFloatRangeIsKept", "\"1e39\"", nullptr, "inf", "\"1e39\"", "inf"},
            UncertaintyCase{"typedOverAValueBeyondFloatRange", "1e39", "0.5", "inf", "0.5", "0.5"},
            UncertaintyCase{"typedOverAValueTooNearZero", "1e-50", "0.25", "0", "0.25", "0.25"},
            UncertaintyCase{"emptiedOverAValueBeyondFloatRange", "1e39", "", "inf", "0", "0"},
            // The field's text is what was shown again: the value counts as untouched.
            UncertaintyCase{"retypedShownTextKeepsTheValue", "1e-50", "0", "0", "1e-50", "0"}),
        ::testing::Values("C", "en_US", "de_DE", "fr_FR")),
    CaseName());

// A display name is kept whole, however long: a line edit takes 32,767 characters by default.
class DisplayLongAlias : public DisplayTest, public ::testing::WithParamInterface<int>
{
};

// Checks the length at each place where it could be cut: when the field is filled, when OK reads
// the field, and when the stored alias is shown again.
TEST_P(DisplayLongAlias, aliasComesBackWholeAfterOk)
{
    // Ends in three characters of its own, so a cut at the end changes more than the count of x's.
    // The é is outside ASCII and takes two bytes in UTF-8, which separates a limit in characters
    // from one in bytes.
    const QString alias = QString(GetParam() - 3, QLatin1Char('x')) + QStringLiteral("\u00e9nd");
    ASSERT_EQ(alias.size(), GetParam());
    TollvaneDisplay dialog;
    dialog.setDisplayData(
        QJsonDocument(QJsonObject{{QStringLiteral("A"), QJsonObject{{QStringLiteral("alias"), alias}}},
                                  {QStringLiteral("B"), QJsonObject{}}})
            .toJson());
    EXPECT_EQ(displayName(dialog)->text(), alias);
    clickOk(dialog);
    const QByteArray written = dialog.displayData();
    // Compares the parsed value and not the text, so the check does not depend on how the writer
    // lays out the document.
    EXPECT_EQ(
        QJsonDocument::fromJson(written).object().value(QStringLiteral("A")).toObject().value(QStringLiteral("alias")),
        QJsonValue(alias));
    selectRow(dialog, QStringLiteral("B"));
    selectRow(dialog, QStringLiteral("A"));
    EXPECT_EQ(displayName(dialog)->text(), alias) << "shown whole again";
    // After a very long name the field must still take ordinary typing, and the new text replaces
    // the old one entirely.
    typeInto(displayName(dialog), QStringLiteral("typed"));
    EXPECT_EQ(displayName(dialog)->text(), QStringLiteral("typed"));
}

// 32768 is the first length that a line edit's default limit would cut, by a single character. The
// larger lengths show that the limit was not merely moved up a little.
INSTANTIATE_TEST_SUITE_P(Lengths, DisplayLongAlias, ::testing::Values(32768, 40000, 200000),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // GoogleTest allows only letters, digits and underscores in the name
                             // of a parameterised case, and the names must differ. 40000 gives
                             // of40000Characters.
                             return "of" + std::to_string(info.param) + "Characters";
                         });

struct FactorCase : NamedCase<FactorCase>
{
    // JSON text inserted as the value of "factor", so that values that are not booleans can be
    // given too.
    QByteArray documentValue;
    bool geometric;
};

using DisplayFactor = DisplayTestOver<FactorCase>;

// Both radio buttons are checked, because looking at one alone would miss a state in which neither
// of them is on.
TEST_P(DisplayFactor, onlyATrueFactorChecksGeometricMean)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData("{\"A\": {\"factor\": " + GetParam().documentValue + "}}");
    EXPECT_EQ(child<QRadioButton>(dialog, "rbgeometric")->isChecked(), GetParam().geometric);
    EXPECT_EQ(child<QRadioButton>(dialog, "rbArithmetic")->isChecked(), !GetParam().geometric);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayFactor,
                         ::testing::Values(FactorCase{"trueIsGeometric", "true", true},
                                           FactorCase{"falseIsArithmetic", "false", false},
                                           FactorCase{"nullIsArithmetic", "null", false},
                                           FactorCase{"zeroIsArithmetic", "0", false},
                                           FactorCase{"objectIsArithmetic", "{}", false}),
                         CaseName());

// The types are put right by a save: the number 7 comes back as the text "7" and "yes" as true.
// "extra" disappears, since a saved assay is built from the editor and not merged into what was
// read.
TEST_F(DisplayTest, savedAssayHasExactlyTheFiveKeysPlusSelected)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(R"({"A": {"alias": 7, "include_count": "yes", "extra": [1], "selected": false}})");
    EXPECT_EQ(editorState(dialog), QStringLiteral("name=A alias=7 uncertainty=0 count=1 values=0 arithmetic"));
    // A is current although its box starts cleared: being checked and being current are separate.
    // The box alone decides "selected" in the output, which is why it turns from false to true
    // here.
    setChecked(dialog, QStringLiteral("A"), true);
    child<QCheckBox>(dialog, "cbDisplayValues")->setChecked(true);
    child<QRadioButton>(dialog, "rbgeometric")->setChecked(true);
    clickOk(dialog);
    EXPECT_EQ(dialog.displayData(), QByteArray(R"({
    "A": {
        "alias": "7",
        "default_uncertainty": 0,
        "factor": true,
        "include_count": true,
        "include_values": true,
        "selected": true
    }
}
)"));
}

// The document class itself, without a dialog: what it lists, what the editor gets from it, and
// what it writes back from saved settings and check boxes.

namespace {

using EditorSettings = DisplaySettingsDocument::EditorSettings;
using RowState = DisplaySettingsDocument::RowState;

// Lets a row of a table state all the settings in one line. documentUncertainty marks a value that
// no float can hold, for which the document's own value is written in place of the float, so it
// defaults to false for ordinary numbers and for edited ones.
EditorSettings editorSettings(const char *alias, float uncertainty, bool count, bool values, bool geometric,
                              bool documentUncertainty = false)
{
    EditorSettings settings;
    settings.alias = QString::fromUtf8(alias);
    settings.uncertainty = uncertainty;
    settings.count = count;
    settings.values = values;
    settings.geometric = geometric;
    settings.documentUncertainty = documentUncertainty;
    return settings;
}

// A save of the case: the settings given, or (none) those that settingsOf gives, unedited.
struct Save
{
    // Read as UTF-8, since some cases save an assay whose name is an emoji or starts with a
    // ligature.
    const char *name;
    // In the tables a bare {} in this place gives an optional without a value, not an
    // EditorSettings with defaults. {"E", {}} therefore saves whatever the document gives for E at
    // that moment.
    std::optional<EditorSettings> settings;
};

// Parsing and writing again removes differences that do not matter here: white space, the order of
// members, and spellings such as 1.50 for 1.5. The expected documents in the table can then be
// laid out for reading.
QString canonical(const QByteArray &json)
{
    return QString::fromUtf8(QJsonDocument::fromJson(json).toJson(QJsonDocument::Compact));
}

} // namespace

// GoogleTest calls this when a comparison of settings fails, so that the message shows the fields.
// It is found by argument-dependent lookup through the type, and the alias does not make the
// unnamed namespace part of that lookup, so the function stands outside it.
void PrintTo(const EditorSettings &s, std::ostream *out)
{
    *out << "alias=" << s.alias.toStdString() << " uncertainty=" << s.uncertainty << " count=" << s.count
         << " values=" << s.values << " geometric=" << s.geometric << " documentUncertainty=" << s.documentUncertainty;
}

struct DocumentCase : NamedCase<DocumentCase>
{
    QByteArray document;
    // In the order in which names() must give them, which is by UTF-16 code unit and not the order
    // in the text.
    QStringList names;
    // Runs parallel to names: entry i is the state of the box for names[i], as read from the
    // document.
    std::vector<bool> selected;
    // Carried out in this order between reading and writing, so a name that occurs twice shows
    // which save wins.
    std::vector<Save> saves;
    // The rows written; none: each assay of names() with its box as read.
    std::optional<QList<RowState>> rows;
    QByteArray written; // compared as compact JSON
};

using DocumentTable = DisplayTestOver<DocumentCase>;

// Drives the class through its life without a dialog: read, list, save, write. The check boxes are
// not stored by save(); they come in only with the rows handed to write(), as the dialog would
// pass them from its list.
TEST_P(DocumentTable, listsTheAssaysAndWritesBackSavedSettingsAndCheckBoxes)
{
    const DocumentCase &c = GetParam();
    DisplaySettingsDocument document;
    document.read(c.document);
    EXPECT_EQ(document.names(), c.names);
    std::vector<bool> selected;
    for (qsizetype row = 0; row < document.names().size(); ++row)
        selected.push_back(document.isSelected(row));
    // Compares the whole vectors, so a document that lists too many or too few assays fails here
    // as well as at the names.
    EXPECT_EQ(selected, c.selected);
    for (const Save &save : c.saves) {
        const QString name = QString::fromUtf8(save.name);
        // settingsOf is called at the time of the save and not beforehand, so an earlier save in
        // the same case would be seen by a later unedited one.
        document.save(name, save.settings ? *save.settings : document.settingsOf(name));
    }
    QList<RowState> rows;
    // An explicit list of rows stands for a list that was changed after loading: boxes toggled,
    // rows removed, or rows added that the document never had.
    if (c.rows) {
        rows = *c.rows;
    } else {
        for (qsizetype row = 0; row < document.names().size(); ++row)
            rows.append({document.names().at(row), document.isSelected(row)});
    }
    const QByteArray written = document.write(rows);
    EXPECT_TRUE(written.endsWith("}\n")) << "indented, with a line feed after the last brace";
    // Layout is set aside for this comparison, which is why the line above checks separately that
    // the text ends in a brace and a line feed.
    EXPECT_EQ(canonical(written), canonical(c.written));
}

// In the case of the changed rows, A has no row and is dropped. Other has a row but neither member
// nor save, so it gets "selected" alone. New is written in full from its save although the
// document lacks it, and B keeps its "tag" because it was not saved. For "selected", an absent key
// starts the box checked while null starts it cleared; "yes" converts to true and 0 to false. A
// save leaves "selected": false as it was, since the box and not the save decides it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentTable,
    ::testing::Values(
        DocumentCase{"unsavedAssayComesBackAsReadWithTheScriptsOwnKeys",
                     R"({"A": {"alias": "x", "note": "n", "default_uncertainty": 1.50, "source": [1, {"lab": 2}]}})",
                     {QStringLiteral("A")},
                     {true},
                     {},
                     {},
                     R"({"A": {"alias": "x", "default_uncertainty": 1.5, "note": "n", "selected": true,
                               "source": [1, {"lab": 2}]}})"},
        DocumentCase{"savedAssayHasExactlyTheFiveKeysAndSelected",
                     R"({"A": {"alias": "x", "note": "n", "selected": false}})",
                     {QStringLiteral("A")},
                     {false},
                     {{"A", editorSettings("y", 0.3f, true, false, true)}},
                     {},
                     R"({"A": {"alias": "y", "default_uncertainty": 0.30000001192092896, "factor": true,
                               "include_count": true, "include_values": false, "selected": false}})"},
        DocumentCase{"savedAndUnsavedSideBySide",
                     R"({"B": {"tag": 2}, "A": {"tag": 1}, "C": {"tag": 3}})",
                     {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                     {true, true, true},
                     {{"B", editorSettings("", 0, false, true, false)}},
                     {},
                     R"({"A": {"selected": true, "tag": 1},
                         "B": {"alias": "", "default_uncertainty": 0, "factor": false, "include_count": false,
                               "include_values": true, "selected": true},
                         "C": {"selected": true, "tag": 3}})"},
        DocumentCase{"savingAgainReplacesTheEarlierSave",
                     R"({"A": {"tag": 1}})",
                     {QStringLiteral("A")},
                     {true},
                     {{"A", editorSettings("first", 1, true, true, true)},
                      {"A", editorSettings("second", 2, false, false, false)}},
                     {},
                     R"({"A": {"alias": "second", "default_uncertainty": 2, "factor": false, "include_count": false,
                               "include_values": false, "selected": true}})"},
        DocumentCase{
            "membersThatAreNoObjectAreCheckedAndWrittenAsObjects",
            R"({"A": 5, "B": [1, 2], "C": "text", "D": null, "E": true})",
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")},
            {true, true, true, true, true},
            {{"E", {}}},
            {},
            R"({"A": {"selected": true}, "B": {"selected": true}, "C": {"selected": true},
                         "D": {"selected": true},
                         "E": {"alias": "", "default_uncertainty": 0, "factor": false, "include_count": false,
                               "include_values": false, "selected": true}})"},
        // "selected" as read is what the box starts as (Qt's variant conversion of what is not a
        // bool); the box decides what is written.
        DocumentCase{"selectedIsMergedFromTheBoxes",
                     R"({"T": {"selected": true}, "F": {"selected": false}, "Absent": {}, "Text": {"selected": "yes"},
                         "Zero": {"selected": 0}, "Null": {"selected": null}})",
                     {QStringLiteral("Absent"), QStringLiteral("F"), QStringLiteral("Null"), QStringLiteral("T"),
                      QStringLiteral("Text"), QStringLiteral("Zero")},
                     {true, false, false, true, true, false},
                     {},
                     QList<RowState>{{QStringLiteral("Absent"), false},
                                     {QStringLiteral("F"), true},
                                     {QStringLiteral("Null"), true},
                                     {QStringLiteral("T"), true},
                                     {QStringLiteral("Text"), false},
                                     {QStringLiteral("Zero"), true}},
                     R"({"Absent": {"selected": false}, "F": {"selected": true}, "Null": {"selected": true},
                         "T": {"selected": true}, "Text": {"selected": false}, "Zero": {"selected": true}})"},
        DocumentCase{"namesDifferingInCaseSortByCodeUnit",
                     R"({"alpha": {"n": 1}, "Zeta": {"n": 2}, "Alpha": {"n": 3}})",
                     {QStringLiteral("Alpha"), QStringLiteral("Zeta"), QStringLiteral("alpha")},
                     {true, true, true},
                     {{"alpha", editorSettings("lower", 0, false, false, false)}},
                     {},
                     R"({"Alpha": {"n": 3, "selected": true}, "Zeta": {"n": 2, "selected": true},
                         "alpha": {"alias": "lower", "default_uncertainty": 0, "factor": false, "include_count": false,
                                   "include_values": false, "selected": true}})"},
        // Names written as they are and with escapes, beside a character beyond the Basic
        // Multilingual Plane: the reader orders them two ways, and both members keep their settings.
        DocumentCase{"rawEmojiEscapedLigature",
                     "{\"\xF0\x9F\x98\x80\": {\"alias\": \"kept\", \"selected\": false}, \"\\ufb01le\": {\"alias\": "
                     "\"too\"}}",
                     {QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\xEF\xAC\x81le")},
                     {false, true},
                     {{"\xEF\xAC\x81le", {}}},
                     {},
                     "{\"\xF0\x9F\x98\x80\": {\"alias\": \"kept\", \"selected\": false}, \"\xEF\xAC\x81le\": "
                     "{\"alias\": \"too\", \"default_uncertainty\": 0, \"factor\": false, \"include_count\": false, "
                     "\"include_values\": false, \"selected\": true}}"},
        DocumentCase{"escapedEmojiRawLigature",
                     "{\"\\ud83d\\ude00\": {\"alias\": \"kept\", \"selected\": false}, \"\xEF\xAC\x81le\": {\"alias\": "
                     "\"too\"}}",
                     {QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\xEF\xAC\x81le")},
                     {false, true},
                     {{"\xF0\x9F\x98\x80", {}}},
                     {},
                     "{\"\xF0\x9F\x98\x80\": {\"alias\": \"kept\", \"default_uncertainty\": 0, \"factor\": false, "
                     "\"include_count\": false, \"include_values\": false, \"selected\": false}, "
                     "\"\xEF\xAC\x81le\": {\"alias\": \"too\", \"selected\": true}}"},
        // Saved as the editor took them, unedited: the document's own value stays, whatever its form.
        DocumentCase{"uncertaintiesThatNoFloatHoldsAreKeptWhenSavedUnedited",
                     R"({"Big": {"default_uncertainty": 1e39}, "Text": {"default_uncertainty": "1e39"},
                         "Tiny": {"default_uncertainty": -1e-300}, "Float": {"default_uncertainty": 0.3}})",
                     {QStringLiteral("Big"), QStringLiteral("Float"), QStringLiteral("Text"), QStringLiteral("Tiny")},
                     {true, true, true, true},
                     {{"Big", {}}, {"Float", {}}, {"Text", {}}, {"Tiny", {}}},
                     {},
                     R"({"Big": {"alias": "", "default_uncertainty": 1e39, "factor": false, "include_count": false,
                                 "include_values": false, "selected": true},
                         "Float": {"alias": "", "default_uncertainty": 0.30000001192092896, "factor": false,
                                   "include_count": false, "include_values": false, "selected": true},
                         "Text": {"alias": "", "default_uncertainty": "1e39", "factor": false, "include_count": false,
                                  "include_values": false, "selected": true},
                         "Tiny": {"alias": "", "default_uncertainty": -1e-300, "factor": false, "include_count": false,
                                  "include_values": false, "selected": true}})"},
        DocumentCase{"editedUncertaintyReplacesTheDocumentsOwn",
                     R"({"Big": {"default_uncertainty": 1e39}})",
                     {QStringLiteral("Big")},
                     {true},
                     {{"Big", editorSettings("", 0.5f, false, false, false)}},
                     {},
                     R"({"Big": {"alias": "", "default_uncertainty": 0.5, "factor": false, "include_count": false,
                                 "include_values": false, "selected": true}})"},
        // The rows a script left in the list: one member per row, by name, and none for a
        // document member without a row.
        DocumentCase{
            "rowsThatAScriptChangedAreWrittenByName",
            R"({"A": {"tag": 1}, "B": {"tag": 2}, "C": {"tag": 3}})",
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
            {true, true, true},
            {{"C", editorSettings("c", 0, false, false, false)}, {"New", editorSettings("new", 1, true, false, false)}},
            QList<RowState>{{QStringLiteral("C"), false},
                            {QStringLiteral("Other"), true},
                            {QStringLiteral("B"), false},
                            {QStringLiteral("New"), true}},
            R"({"B": {"selected": false, "tag": 2},
                         "C": {"alias": "c", "default_uncertainty": 0, "factor": false, "include_count": false,
                               "include_values": false, "selected": false},
                         "New": {"alias": "new", "default_uncertainty": 1, "factor": false, "include_count": true,
                                 "include_values": false, "selected": true},
                         "Other": {"selected": true}})"},
        DocumentCase{"textThatIsNoObjectIsAnEmptyDocument", "[1, 2]", {}, {}, {}, {}, "{}"}),
    CaseName());

// What the editor gets of one member: the five keys converted as QJsonDocument::toVariant and
// QVariant convert them, the defaults for what is absent or not an object.
struct EditorSettingsCase : NamedCase<EditorSettingsCase>
{
    // The JSON value of the single assay A, which need not be an object.
    QByteArray member;
    EditorSettings expected;
};

using DocumentEditorSettings = DisplayTestOver<EditorSettingsCase>;

// The row passed to settingsOf is only a hint for finding the member. The right row, no row, and a
// row far past the end must all lead to the same settings, so a caller with an outdated row still
// gets the assay it named.
TEST_P(DocumentEditorSettings, editorKeysConvertAsVariantsDo)
{
    DisplaySettingsDocument document;
    document.read("{\"A\": " + GetParam().member + "}");
    EXPECT_EQ(document.settingsOf(QStringLiteral("A")), GetParam().expected);
    EXPECT_EQ(document.settingsOf(QStringLiteral("A"), 0), GetParam().expected) << "looked up by its row";
    EXPECT_EQ(document.settingsOf(QStringLiteral("A"), 5), GetParam().expected) << "a row past the end";
}

// Text converts to false when it is empty, "0" or "false", so "yes" gives true and "false" gives
// false. 1e39 becomes infinity as a float and 1e-50 becomes 0, and in both cases the flag says
// that the document's value is the real one. A plain 0 gives the same float as 1e-50 but without
// the flag, because a float holds it exactly.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentEditorSettings,
    ::testing::Values(
        EditorSettingsCase{"everyKeyAsWritten",
                           R"({"alias": "pIC50", "default_uncertainty": 0.3, "include_count": true,
                               "include_values": true, "factor": true, "note": "x"})",
                           editorSettings("pIC50", 0.3f, true, true, true)},
        EditorSettingsCase{"absentKeysAreDefaults", "{}", editorSettings("", 0, false, false, false)},
        EditorSettingsCase{"memberThatIsNoObjectIsDefaults", "[1]", editorSettings("", 0, false, false, false)},
        EditorSettingsCase{"otherTypesConvert",
                           R"({"alias": 7, "default_uncertainty": "0.5", "include_count": "yes",
                               "include_values": 1, "factor": "false"})",
                           editorSettings("7", 0.5f, true, true, false)},
        EditorSettingsCase{"beyondFloatRangeIsTheDocumentsOwn", R"({"default_uncertainty": 1e39})",
                           editorSettings("", std::numeric_limits<float>::infinity(), false, false, false, true)},
        EditorSettingsCase{"tooNearZeroIsTheDocumentsOwn", R"({"default_uncertainty": 1e-50})",
                           editorSettings("", 0, false, false, false, true)},
        EditorSettingsCase{"zeroIsAFloats", R"({"default_uncertainty": 0})",
                           editorSettings("", 0, false, false, false)}),
    CaseName());

// Saved settings take precedence over what was read, for names in the document and for others
// alike, and last until the next read(). B is checked in between, to show that it still has its
// own values.
TEST_F(DisplayTest, documentGivesSavedSettingsBackUntilItIsReadAgain)
{
    const QByteArray text = R"({"A": {"alias": "as read"}, "B": {}})";
    DisplaySettingsDocument document;
    document.read(text);
    const EditorSettings saved = editorSettings("saved", 2.5f, true, false, true);
    // Row 1 belongs to B, not to A. The name has to win over the row, or B would receive A's
    // settings.
    document.save(QStringLiteral("A"), saved, 1);
    document.save(QStringLiteral("Elsewhere"), saved);
    EXPECT_EQ(document.settingsOf(QStringLiteral("A")), saved) << "found by name when the row given is another's";
    EXPECT_EQ(document.settingsOf(QStringLiteral("B")), editorSettings("", 0, false, false, false));
    EXPECT_EQ(document.settingsOf(QStringLiteral("Elsewhere")), saved) << "a name the document lacks";
    // The same text is read again on purpose: read() must drop the saves even when the document
    // has not changed.
    document.read(text);
    EXPECT_EQ(document.settingsOf(QStringLiteral("A")), editorSettings("as read", 0, false, false, false));
    EXPECT_EQ(document.settingsOf(QStringLiteral("Elsewhere")), editorSettings("", 0, false, false, false));
}

// saveAsShown saves what save() saves of the settings the document gives, with the uncertainty as
// the editor shows it and reads it back: the document gives the same settings and writes the same
// text, whether the assay was unsaved (an uncertainty to more digits than the editor shows, one
// that no float holds, a key of the script's own), saved before, or a name the document lacks.
TEST_F(DisplayTest, documentSavesAsShownWhatSavingTheShownSettingsSaves)
{
    const QByteArray text = R"({"A": {"default_uncertainty": 0.123456789, "tag": 1}, "B": {"alias": "b"},
                                "C": {"default_uncertainty": 1e39, "selected": false}})";
    DisplaySettingsDocument asShown;
    DisplaySettingsDocument saved;
    asShown.read(text);
    saved.read(text);
    const EditorSettings earlier = editorSettings("earlier", 0.3f, true, true, false);
    // Gives B an earlier save in both documents, so that the loop meets an assay whose settings no
    // longer come from the text that was read.
    asShown.save(QStringLiteral("B"), earlier, 1);
    saved.save(QStringLiteral("B"), earlier, 1);
    for (const char *name : {"A", "B", "C", "Elsewhere"}) {
        const QString assay = QString::fromLatin1(name);
        // Only the uncertainty is changed, and the flag for a value that no float holds is copied
        // along. That is how C, which shows infinity, is still written as 1e+39 after this save.
        EditorSettings shown = saved.settingsOf(assay);
        shown.uncertainty =
            DisplaySettingsDocument::uncertaintyOfText(DisplaySettingsDocument::uncertaintyText(shown.uncertainty));
        saved.save(assay, shown);
        asShown.saveAsShown(assay);
        EXPECT_EQ(asShown.settingsOf(assay), saved.settingsOf(assay)) << name;
    }
    // Shows that rounding took place, which the comparison of the two documents could not show if
    // neither had rounded. The unrounded 0.123456789 lies well outside the few units in the last
    // place that this check tolerates.
    EXPECT_FLOAT_EQ(asShown.settingsOf(QStringLiteral("A")).uncertainty, 0.123457f);
    // Elsewhere has been saved but gets no row, so it is left out of both documents.
    const QList<DisplaySettingsDocument::RowState> rows{
        {QStringLiteral("A"), true}, {QStringLiteral("B"), false}, {QStringLiteral("C"), true}};
    EXPECT_EQ(asShown.write(rows), saved.write(rows));
    EXPECT_TRUE(asShown.write(rows).contains("1e+39"));
    // The tag belonged to A, and its absence proves that saving as shown is a full save with only
    // the editor's keys, not a change to the uncertainty alone.
    EXPECT_FALSE(asShown.write(rows).contains("\"tag\""));
}

// A save after a save as shown stores what it is given: the later save wins, in what the document
// gives and in what it writes.
TEST_F(DisplayTest, saveAfterASaveAsShownReplacesIt)
{
    DisplaySettingsDocument document;
    document.read(R"({"A": {"alias": "a0"}, "B": {"alias": "b0"}})");
    // Nothing was edited at this point, so B is saved with the alias "b0" that was read.
    document.saveAsShown(QStringLiteral("B"), 1);
    const EditorSettings typed = editorSettings("typed", 0.5f, true, false, true);
    document.save(QStringLiteral("B"), typed, 1);
    // Every field must come from the new settings, including the uncertainty, for which 0.5 was
    // chosen because a float holds it exactly.
    EXPECT_EQ(document.settingsOf(QStringLiteral("B")), typed);
    const QByteArray written = document.write({{QStringLiteral("A"), true}, {QStringLiteral("B"), true}});
    EXPECT_TRUE(written.contains("\"alias\": \"typed\"")) << written.constData();
    // Searches the whole text, so the old alias may not survive anywhere. A's alias is "a0" and
    // cannot set this off.
    EXPECT_FALSE(written.contains("b0")) << written.constData();
}
