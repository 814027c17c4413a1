// NameIndex against a plain list of the names: after any sequence of fills, insertions, removals
// and renames (enough of them that the text is packed again), each row's name is the row's text,
// ASCII names in lower case.

#include "dialogs/name_index.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <random>

namespace {

bool isAscii(const QString &text)
{
    // An empty text counts as ASCII, since all_of holds for an empty range.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// The text the index should give back: "IC507" becomes "ic507", while "Ärger7" keeps its capital,
// as one character beyond ASCII leaves the whole name as it is.
QString asHeld(const QString &text)
{
    return isAscii(text) ? text.toLower() : text;
}

NameIndex::RowTexts textsOf(const QStringList &names)
{
    NameIndex::RowTexts texts;
    texts.reserve(names.size());
    for (const QString &name : names)
        texts.append(name);
    return texts;
}

void expectSame(NameIndex &index, const QStringList &plain)
{
    // A fatal check, so a wrong size ends the comparison before a row is asked for that the index
    // may not have.
    ASSERT_EQ(index.size(), plain.size());
    for (qsizetype row = 0; row < plain.size(); ++row) {
        const NameIndex::Name &name = index.name(row);
        EXPECT_EQ(index.textOf(name).toString(), asHeld(plain.at(row))) << row;
        EXPECT_EQ(name.ascii, isAscii(plain.at(row))) << row;
    }
}

} // namespace

TEST(NameIndex, holdsEveryRowsNameThroughRandomChanges)
{
    // The fixed seed repeats the same numbers on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    const QStringList words = {QStringLiteral("Alpha"), QStringLiteral("\u00c4rger"), QStringLiteral("IC50"),
                               QStringLiteral(""), QStringLiteral("Long name of an assay 0123456789")};
    // The number keeps a name from being empty even for the empty word. Only 500 names are
    // possible, so rows may share one.
    const auto word = [&] { return words.at(qsizetype(random() % words.size())) + QString::number(random() % 100); };
    QStringList plain;
    for (int i = 0; i < 200; ++i)
        plain.append(word());
    NameIndex index;
    EXPECT_FALSE(index.isValid());
    index.fill(textsOf(plain));
    EXPECT_TRUE(index.isValid());
    expectSame(index, plain);
    for (int step = 0; step < 3000; ++step) {
        const int choice = int(random() % 3);
        // An empty list always gets an insertion: the other two branches take a remainder by its
        // size, which must not be zero.
        if (choice == 0 || plain.isEmpty()) {
            // One more than the size, so that rows can also be added after the last one.
            const qsizetype row = qsizetype(random() % (plain.size() + 1));
            const QStringList added = {word(), word()};
            index.insert(row, textsOf(added));
            // The second name goes in first and the first one then pushes it down: for row 5 they
            // end up at 5 and 6, in the order of `added`.
            plain.insert(row, added.at(1));
            plain.insert(row, added.at(0));
        } else if (choice == 1) {
            const qsizetype first = qsizetype(random() % plain.size());
            // The last row is included and cut to the list's end: with 10 rows, first 8 and a draw
            // of 2, rows 8 to 9 go, a count of 2.
            const qsizetype last = std::min(plain.size() - 1, first + qsizetype(random() % 3));
            index.remove(first, last);
            plain.remove(first, last - first + 1);
        } else {
            const qsizetype row = qsizetype(random() % plain.size());
            plain[row] = word();
            index.rename(row, plain.at(row));
        }
    }
    expectSame(index, plain);
    index.clear();
    EXPECT_FALSE(index.isValid());
    EXPECT_EQ(index.size(), 0);
}
