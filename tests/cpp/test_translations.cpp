/*
 * Runs one table, ShownTexts, against freshly made dialogs, first without a translator and then
 * with the German one installed. shownText builds the dialog and reads a single property from it,
 * while readMessages turns a Qt Linguist file into a lookup. Both sides meet in the "Context:
 * source" key, which keyOf builds for a table entry and readMessages for a file entry, so the two
 * must keep the same format. The last test uses these keys to compare the table with the
 * translation template in both directions.
 */
#include "dialogs/progress_dialog.h"
#include "dialogs/tollvane_display.h"
#include "dialogs/tollvane_selection.h"
#include "qt_test.h"
#include "shown_texts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTranslator>
#include <QXmlStreamReader>

#include <iterator>
#include <memory>

namespace {

std::unique_ptr<QDialog> newDialog(Dialog dialog)
{
    switch (dialog) {
    case Dialog::Progress:
        return std::make_unique<ProgressDialog>();
    case Dialog::Display:
        return std::make_unique<TollvaneDisplay>();
    case Dialog::Selection:
        return std::make_unique<TollvaneSelection>();
    }
    return nullptr;
}

// The text that a freshly made dialog shows at the place `text` names.
QString shownText(const ShownText &text)
{
    // The dialog is made inside the call, so a translator installed beforehand is already active
    // while its constructor runs.
    const std::unique_ptr<QDialog> dialog = newDialog(text.dialog);
    const QString objectName = QString::fromLatin1(text.object);
    // An empty object name stands for the dialog itself; any other name is searched for among all
    // its descendants.
    QObject *object = objectName.isEmpty() ? dialog.get() : dialog->findChild<QObject *>(objectName);
    if (!object)
        return QStringLiteral("<no object %1>").arg(objectName);
    // An unknown property yields an invalid QVariant. Like a missing object, it becomes a
    // bracketed marker, so the comparison fails with a readable reason.
    const QVariant value = object->property(text.property);
    if (!value.isValid())
        return QStringLiteral("<no property %1>").arg(QString::fromLatin1(text.property));
    return value.toString();
}

// The messages of a Qt Linguist file, keyed "Context: source", with their translation (empty
// where the file has none or marks it unfinished).
QHash<QString, QString> readMessages(const char *path)
{
    QHash<QString, QString> messages;
    QFile file(QString::fromUtf8(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"source") {
            source = context + QStringLiteral(": ") + xml.readElementText();
            // Entered as empty first, so a message without a translation element still has its
            // key.
            messages.insert(source, QString());
        } else if (xml.name() == u"translation") {
            // The attribute has to be read before readElementText, which moves the reader on to
            // the end tag.
            const bool unfinished = xml.attributes().value(QStringLiteral("type")) == QStringLiteral("unfinished");
            const QString translation = xml.readElementText();
            messages.insert(source, unfinished ? QString() : translation);
        }
    }
    EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
    return messages;
}

QString keyOf(const ShownText &text)
{
    return QString::fromLatin1(contextOf(text.dialog)) + QStringLiteral(": ") + QString::fromUtf8(text.original);
}

using DialogTexts = ::testing::TestWithParam<ShownText>;

class GermanDialogTexts : public DialogTexts
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body.
        ASSERT_TRUE(m_translator.load(QStringLiteral(TOLLVANE_GERMAN_TRANSLATION)))
            << "cannot load " << TOLLVANE_GERMAN_TRANSLATION;
        ASSERT_TRUE(QCoreApplication::installTranslator(&m_translator));
    }

    void TearDown() override
    {
        QCoreApplication::removeTranslator(&m_translator);
        DialogTexts::TearDown();
    }

    // Installing does not pass ownership, so the translator lives in the fixture for as long as it
    // is installed.
    QTranslator m_translator;
};

} // namespace

TEST_P(DialogTexts, showTheOriginalTextWithoutATranslator)
{
    EXPECT_EQ(shownText(GetParam()), QString::fromUtf8(GetParam().original));
}

// The static hash is parsed once and shared by all parameters.
TEST_P(GermanDialogTexts, showTheGermanTextWithTheTranslatorInstalledFirst)
{
    // The German texts are kept in the translation file alone: the dialog must show exactly its
    // finished translation, which lrelease compiled into the .qm.
    static const QHash<QString, QString> german = readMessages(TOLLVANE_GERMAN_SOURCE);
    const QString expected = german.value(keyOf(GetParam()));
    // value() gives an empty string for an absent key as well as an unfinished translation, so
    // this one check catches both.
    ASSERT_FALSE(expected.isEmpty()) << "no finished German translation of " << qPrintable(keyOf(GetParam()));
    EXPECT_EQ(shownText(GetParam()), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryText, DialogTexts, ::testing::ValuesIn(ShownTexts), CaseName());
INSTANTIATE_TEST_SUITE_P(EveryText, GermanDialogTexts, ::testing::ValuesIn(ShownTexts), CaseName());

// The table above checks every text that lupdate finds in the dialogs: a text added to a
// dialog and to the template must be added there too.
TEST(TranslationTemplate, holdsExactlyTheTextsThatTheTableChecks)
{
    const QList<QString> keys = readMessages(TOLLVANE_TRANSLATION_TEMPLATE).keys();
    const QSet<QString> inTemplate(keys.cbegin(), keys.cend());

    QSet<QString> inTable;
    for (const ShownText &text : ShownTexts)
        inTable.insert(keyOf(text));
    // subtract changes the set it is called on, hence the copies. With a template of {A, B} and a
    // table of {B, C}, unchecked is {A} and notInTemplate is {C}.
    const QStringList unchecked = QSet<QString>(inTemplate).subtract(inTable).values();
    const QStringList notInTemplate = QSet<QString>(inTable).subtract(inTemplate).values();
    EXPECT_TRUE(unchecked.isEmpty()) << "not checked: " << qPrintable(unchecked.join(QStringLiteral(", ")));
    EXPECT_TRUE(notInTemplate.isEmpty()) << "not in the template: "
                                         << qPrintable(notInTemplate.join(QStringLiteral(", ")));
    // The set merges equal keys: five entries with one repeated would give 4 against 5.
    EXPECT_EQ(inTable.size(), int(std::size(ShownTexts))) << "a text is in the table twice";
}
