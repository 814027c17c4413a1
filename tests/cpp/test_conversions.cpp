/*
 * Checks the conversions between the standard library's strings, lists and maps and their Qt
 * counterparts, in both directions. The cases concentrate on where text could be lost or changed:
 * empty strings, zero bytes, malformed UTF-8, variants without a text form, and keys that become
 * equal once encoded.
 */
#include "module/conversions.h"
#include "qt_test.h"

#include <gtest/gtest.h>

using namespace morvath::python_wrapper;
using namespace std::string_literals;

TEST(Conversions, emptyInputsGiveEmptyResults)
{
    EXPECT_TRUE(toQStringList({}).isEmpty());
    EXPECT_TRUE(toQVariantList({}).isEmpty());
    EXPECT_TRUE(toQVariantMap({}).isEmpty());
    EXPECT_TRUE(toStdStringList({}).empty());
    EXPECT_TRUE(toStdStringMap({}).empty());
}

TEST(Conversions, listKeepsOrderAndEmptyElements)
{
    const QStringList list = toQStringList({"a", "", "\xc3\xa9"});
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0], QStringLiteral("a"));
    EXPECT_TRUE(list[1].isEmpty());
    EXPECT_EQ(list[2], QString(QChar(0x00e9)));

    const QVariantList variants = toQVariantList({"b", "", "b"});
    ASSERT_EQ(variants.size(), 3);
    // The type is checked as well as the text, because toString() would also succeed on a variant
    // holding, say, a number or a byte array.
    for (const QVariant &v : variants)
        EXPECT_EQ(v.metaType(), QMetaType::fromType<QString>());
    EXPECT_EQ(variants[2].toString(), QStringLiteral("b"));
}

// An empty name from Python is a name like any other: never the null string, which not every
// Qt lookup takes for an empty one.
TEST(Conversions, emptyTextIsAnEmptyStringNotANullOne)
{
    EXPECT_FALSE(toQString(std::string()).isNull());
    EXPECT_FALSE(toQStringList({""}).at(0).isNull());
    EXPECT_FALSE(toQVariantMap({{"", ""}}).firstKey().isNull());
    EXPECT_FALSE(toQVariantMap({{"", ""}}).first().toString().isNull());
}

TEST(Conversions, nonAsciiTextRoundTripsBytewise)
{
    // Holds UTF-8 sequences of two, three and four bytes; the last becomes a surrogate pair in
    // QString, so it covers text beyond one UTF-16 unit.
    const std::string text = "Kinase \xce\xb1/\xce\xb2 \xe2\x80\x94 \xf0\x9f\xa7\xaa";
    EXPECT_EQ(toStdString(toQString(text)), text);
    EXPECT_EQ(toStdStringList(toQStringList({text, ""})), (std::vector<std::string>{text, ""}));
}

TEST(Conversions, zeroByteSurvivesAsNulCharacter)
{
    // The s suffix makes a std::string of three bytes; a plain literal would end at the zero byte
    // and convert to "a" alone.
    const QString converted = toQString("a\0b"s);
    ASSERT_EQ(converted.size(), 3);
    EXPECT_EQ(converted[1], QChar(0));
    EXPECT_EQ(toStdString(converted), "a\0b"s);
}

TEST(Conversions, malformedUtf8BecomesReplacementCharacter)
{
    // The byte 0xff cannot occur in UTF-8. It turns into one replacement character and the "a"
    // before it is kept.
    EXPECT_EQ(toQString("a\xff"), QStringLiteral("a") + QChar(QChar::ReplacementCharacter));
}

TEST(Conversions, variantMapHoldsStringsInKeyOrder)
{
    const QVariantMap map = toQVariantMap({{"b", "2"}, {"B", "1"}, {"a", ""}});
    // QMap sorts by code unit, not alphabetically: "B" is 0x42, "a" 0x61 and "b" 0x62.
    EXPECT_EQ(map.keys(), (QStringList{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(map.value(QStringLiteral("b")).metaType(), QMetaType::fromType<QString>());
    EXPECT_EQ(map.value(QStringLiteral("b")).toString(), QStringLiteral("2"));
}

TEST(Conversions, stdStringMapTakesTextOfEveryVariant)
{
    QVariantMap map;
    map.insert(QStringLiteral("int"), 5);
    map.insert(QStringLiteral("bool"), true);
    map.insert(QStringLiteral("nested"), QVariantMap{{QStringLiteral("x"), 1}});
    map.insert(QStringLiteral("invalid"), QVariant());
    map.insert(QStringLiteral("text"), QStringLiteral("\u00e9 x"));
    // A nested map and an invalid variant have no text form, so their keys stay with an empty
    // value instead of being left out.
    const std::map<std::string, std::string> expected{
        {"bool", "true"}, {"int", "5"}, {"invalid", ""}, {"nested", ""}, {"text", "\xc3\xa9 x"}};
    EXPECT_EQ(toStdStringMap(map), expected);
}

TEST(Conversions, laterKeyWinsWhenTwoKeysEncodeAlike)
{
    // Two different lone surrogates both encode as the replacement character.
    QVariantMap map;
    map.insert(QString(QChar(0xd800)), QStringLiteral("first"));
    // "Later" means later in the map's key order: 0xd800 is visited before 0xd801, so "second" is
    // the value that stays.
    map.insert(QString(QChar(0xd801)), QStringLiteral("second"));
    const auto result = toStdStringMap(map);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result.begin()->second, "second");
}
