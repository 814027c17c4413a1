// The display settings document: what setDisplayData lists and what displayData writes back.

#include "tollvane_display_testing.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <optional>
#include <tuple>

using namespace display_testing;

namespace {

const QByteArray EmptyDocument = "{\n}\n";

const QByteArray WorkedExample = R"({
  "LogD": {"selected": false, "source": "lab 2"},
  "IC50": {"alias": "pIC50", "default_uncertainty": 0.3, "include_values": true, "factor": true, "note": "x"}
})";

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

TEST_F(DisplayTest, neverFilledDialogWritesTheEmptyDocumentAndOkStoresNothing)
{
    TollvaneDisplay dialog;
    EXPECT_EQ(dialog.displayData(), EmptyDocument);
    typeInto(displayName(dialog), QStringLiteral("typed"));
    clickOk(dialog);
    EXPECT_EQ(dialog.displayData(), EmptyDocument);
}

struct BadInputCase
{
    const char *name;
    QByteArray text;
};

void PrintTo(const BadInputCase &c, std::ostream *out)
{
    *out << c.name;
}

class DisplayBadInput : public DisplayTest, public ::testing::WithParamInterface<BadInputCase>
{
};

TEST_P(DisplayBadInput, textThatIsNotAJsonObjectEmptiesTheDialog)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(R"({"Earlier": {"alias": "kept until now"}})");
    dialog.setDisplayData(GetParam().text);
    EXPECT_EQ(model(dialog)->rowCount(), 0);
    EXPECT_TRUE(selectedAssays(dialog).isEmpty());
    EXPECT_EQ(dialog.displayData(), EmptyDocument);
    clickOk(dialog);
    EXPECT_EQ(dialog.displayData(), EmptyDocument) << "no assay is current, so OK stores nothing";
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayBadInput,
                         ::testing::Values(BadInputCase{"syntaxError", R"({"IC50": {"alias": "x"})"},
                                           BadInputCase{"emptyText", ""}, BadInputCase{"array", R"([{"IC50": {}}])"},
                                           BadInputCase{"number", "42"},
                                           BadInputCase{"invalidUtf8InAName", "{\"\xff\": {}}"}),
                         [](const ::testing::TestParamInfo<BadInputCase> &info) {
                             return std::string(info.param.name);
                         });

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

TEST_F(DisplayTest, namesDifferingInCaseAreTwoAssaysInCodeUnitOrder)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(R"({"alpha": {"alias": "lower"}, "Zeta": {}, "Alpha": {"alias": "upper"}})");
    EXPECT_EQ(listedAssays(dialog),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Zeta"), QStringLiteral("alpha")}));
    EXPECT_EQ(displayName(dialog)->text(), QStringLiteral("upper"));
    selectRow(dialog, QStringLiteral("alpha"));
    EXPECT_EQ(displayName(dialog)->text(), QStringLiteral("lower"));
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("alpha"), QStringLiteral("alias")),
              QStringLiteral("\"lower\""));
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("Alpha"), QStringLiteral("alias")),
              QStringLiteral("\"upper\""));
}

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

TEST_F(DisplayTest, secondDocumentDropsEarlierAssaysChecksAndUnsavedEditsAndKeepsTheSearch)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(R"({"Old": {}, "Older": {}})");
    setChecked(dialog, QStringLiteral("Older"), false);
    typeInto(displayName(dialog), QStringLiteral("unsaved"));
    search(dialog)->setText(QStringLiteral("2"));

    dialog.setDisplayData(R"({"New 1": {"alias": "one"}, "New 2": {"alias": "two"}})");
    EXPECT_EQ(search(dialog)->text(), QStringLiteral("2"));
    EXPECT_EQ(listedAssays(dialog), QStringList{QStringLiteral("New 2")});
    EXPECT_EQ(selectedAssays(dialog), QStringList{QStringLiteral("New 2")}) << "the first row of the list as filtered";
    EXPECT_EQ(editorState(dialog), QStringLiteral("name=New 2 alias=two uncertainty=0 count=0 values=0 arithmetic"));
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
    EXPECT_EQ(QString::fromUtf8(written).toUtf8(), written) << "valid UTF-8";
    EXPECT_TRUE(written.contains(R"("a\ud800": {)"));
    EXPECT_TRUE(written.contains(R"("alias": "\udc00")"));
    EXPECT_TRUE(written.contains("\"\xf0\x9f\xa7\xaa\": {"));
}

// Qt's reader orders names written as they are by code point and names written with an escape by
// UTF-16 unit: beside a character beyond the Basic Multilingual Plane, a ligature (U+FB01) sorts
// before it one way and after it the other, and a lookup by name missed one of the two members.
struct MixedNamesCase
{
    const char *name;
    QByteArray document;
};

class DisplayMixedNames : public DisplayTest, public ::testing::WithParamInterface<MixedNamesCase>
{
};

TEST_P(DisplayMixedNames, rawAndEscapedNamesBesideEachOtherKeepEverySetting)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(GetParam().document);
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
    [](const ::testing::TestParamInfo<MixedNamesCase> &info) { return std::string(info.param.name); });

// displayData() writes a lone surrogate as an escape and every other name as it is: the document
// that a script hands on from one dialog to the next mixes both kinds.
TEST_F(DisplayTest, ownDocumentWithALoneSurrogateNameComesBackUnchangedWhenGivenAgain)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(R"({"\udc00": {"alias": "a"}, "\ud83d\ude00": {"alias": "kept", "selected": false}})");
    const QByteArray written = dialog.displayData();
    ASSERT_TRUE(written.contains(R"("\udc00": {)"));
    dialog.setDisplayData(written);
    EXPECT_EQ(dialog.displayData(), written);
    EXPECT_EQ(checkedAssays(dialog), QStringList{QString(QChar(0xDC00))});
}

struct UncertaintyCase
{
    const char *name;
    std::optional<QByteArray> documentValue; // the JSON text of the value; none: the key is absent
    const char *typed;                       // typed into the field after loading; null: nothing typed
    const char *shown;                       // the field's text once the document is loaded
    const char *written;                     // the value's text in the document after OK
    const char *shownAgain;                  // the field's text when the stored value is loaded again
};

void PrintTo(const UncertaintyCase &c, std::ostream *out)
{
    *out << c.name;
}

// In each user locale: the field shows C-locale text whatever the locale.
class DisplayUncertainty : public DisplayTestInLocale<UncertaintyCase>
{
};

TEST_P(DisplayUncertainty, documentValueToEditorToStoredValueToWrittenText)
{
    const UncertaintyCase &c = std::get<0>(GetParam());
    const QByteArray settings = c.documentValue ? "{\"default_uncertainty\": " + *c.documentValue + "}" : "{}";
    TollvaneDisplay dialog;
    dialog.setDisplayData("{\"A\": " + settings + ", \"B\": {}}");
    EXPECT_EQ(uncertainty(dialog)->text(), QString::fromLatin1(c.shown));
    if (c.typed)
        typeInto(uncertainty(dialog), QString::fromLatin1(c.typed));

    clickOk(dialog);
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("A"), QStringLiteral("default_uncertainty")),
              QString::fromLatin1(c.written));

    selectRow(dialog, QStringLiteral("B"));
    selectRow(dialog, QStringLiteral("A"));
    EXPECT_EQ(uncertainty(dialog)->text(), QString::fromLatin1(c.shownAgain));
}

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
    [](const ::testing::TestParamInfo<std::tuple<UncertaintyCase, const char *>> &info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
    });

// A display name is kept whole, however long: a line edit takes 32,767 characters by default.
class DisplayLongAlias : public DisplayTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(DisplayLongAlias, aliasComesBackWholeAfterOk)
{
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
    EXPECT_EQ(
        QJsonDocument::fromJson(written).object().value(QStringLiteral("A")).toObject().value(QStringLiteral("alias")),
        QJsonValue(alias));
    selectRow(dialog, QStringLiteral("B"));
    selectRow(dialog, QStringLiteral("A"));
    EXPECT_EQ(displayName(dialog)->text(), alias) << "shown whole again";
    typeInto(displayName(dialog), QStringLiteral("typed"));
    EXPECT_EQ(displayName(dialog)->text(), QStringLiteral("typed"));
}

INSTANTIATE_TEST_SUITE_P(Lengths, DisplayLongAlias, ::testing::Values(32768, 40000, 200000),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return "of" + std::to_string(info.param) + "Characters";
                         });

struct FactorCase
{
    const char *name;
    QByteArray documentValue;
    bool geometric;
};

void PrintTo(const FactorCase &c, std::ostream *out)
{
    *out << c.name;
}

class DisplayFactor : public DisplayTest, public ::testing::WithParamInterface<FactorCase>
{
};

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
                         [](const ::testing::TestParamInfo<FactorCase> &info) { return std::string(info.param.name); });

TEST_F(DisplayTest, savedAssayHasExactlyTheFiveKeysPlusSelected)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(R"({"A": {"alias": 7, "include_count": "yes", "extra": [1], "selected": false}})");
    EXPECT_EQ(editorState(dialog), QStringLiteral("name=A alias=7 uncertainty=0 count=1 values=0 arithmetic"));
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
