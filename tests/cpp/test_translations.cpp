#include "dialogs/progress_dialog.h"
#include "dialogs/tollvane_display.h"
#include "dialogs/tollvane_selection.h"
#include "qt_test.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTranslator>
#include <QXmlStreamReader>

#include <iterator>
#include <memory>
#include <ostream>

namespace {

enum class Dialog { Progress, Display, Selection };

// One user-visible text: where it is shown (an object of the dialog, or the dialog itself when
// object is empty), the property that shows it, the text as written and its German translation.
struct ShownText
{
    const char *name;
    Dialog dialog;
    const char *object;
    const char *property;
    const char *original;
    const char *german;
};

void PrintTo(const ShownText &text, std::ostream *out)
{
    *out << text.name;
}

const ShownText ShownTexts[] = {
    {"progressWindowTitle", Dialog::Progress, "", "windowTitle", "Query Progress", "Abfragefortschritt"},
    {"progressLabel", Dialog::Progress, "label", "text", "TextLabel", "Textfeld"},

    {"displayWindowTitle", Dialog::Display, "", "windowTitle", "Tollvane Data", "Tollvane-Daten"},
    {"displaySearchLabel", Dialog::Display, "label", "text", "Available assays", "Verfügbare Assays"},
    {"displaySearchToolTip", Dialog::Display, "lineEditSearch", "toolTip", "Enter text to search assay list",
     "Text eingeben, um die Assay-Liste zu durchsuchen"},
    {"displaySearchPlaceholder", Dialog::Display, "lineEditSearch", "placeholderText", "Type here to search assay list",
     "Hier tippen, um die Assay-Liste zu durchsuchen"},
    {"displaySelectAllToolTip", Dialog::Display, "selectButton", "toolTip", "Select all available assays",
     "Alle verfügbaren Assays auswählen"},
    {"displaySelectAllText", Dialog::Display, "selectButton", "text", "Select all", "Alle auswählen"},
    {"displayClearToolTip", Dialog::Display, "clearButton", "toolTip", "Clear all selections",
     "Alle Auswahlen aufheben"},
    {"displayClearText", Dialog::Display, "clearButton", "text", "Clear", "Aufheben"},
    {"displayDetailsTitle", Dialog::Display, "groupBox", "title", "Details:", "Details:"},
    {"displayDisplayNameLabel", Dialog::Display, "label_2", "text", "Display name:", "Anzeigename:"},
    {"displayUncertaintyLabel", Dialog::Display, "label_3", "text", "Default uncertainty:", "Standardunsicherheit:"},
    {"displayDisplayNameToolTip", Dialog::Display, "lineEditDisplayName", "toolTip",
     "Specify the column name for Pellmark to use for this assay",
     "Spaltenname, den Pellmark für diesen Assay verwenden soll"},
    {"displayAssayNameLabel", Dialog::Display, "label_4", "text", "Assay name:", "Assay-Name:"},
    {"displayUncertaintyToolTip", Dialog::Display, "lineEditUncertainty", "toolTip",
     "Specify a value to use for uncertainty when there are insufficient data to calculate a standard deviation",
     "Wert für die Unsicherheit, wenn die Daten für eine Standardabweichung nicht ausreichen"},
    {"displayUncertaintyPlaceholder", Dialog::Display, "lineEditUncertainty", "placeholderText", "0.0", "0.0"},
    {"displayAssayName", Dialog::Display, "assayNameLabel", "text", "TextLabel", "Textfeld"},
    {"displayCountCheckBox", Dialog::Display, "cbDisplayCount", "text",
     "Display count (n) of all individual values in separate column",
     "Anzahl (n) aller Einzelwerte in eigener Spalte anzeigen"},
    {"displayValuesCheckBox", Dialog::Display, "cbDisplayValues", "text",
     "Display all individual values in separate column", "Alle Einzelwerte in eigener Spalte anzeigen"},
    {"displayAggregationTitle", Dialog::Display, "groupBox_2", "title", "Aggregation:", "Aggregation:"},
    {"displayArithmeticToolTip", Dialog::Display, "rbArithmetic", "toolTip",
     "Calculate the arithmetic mean of all values when aggregating data",
     "Beim Aggregieren das arithmetische Mittel aller Werte berechnen"},
    {"displayArithmeticText", Dialog::Display, "rbArithmetic", "text", "Arithmetic mean", "Arithmetisches Mittel"},
    {"displayGeometricToolTip", Dialog::Display, "rbgeometric", "toolTip",
     "Calculate the geometric mean of all values when aggregating data",
     "Beim Aggregieren das geometrische Mittel aller Werte berechnen"},
    {"displayGeometricText", Dialog::Display, "rbgeometric", "text", "Geometric mean", "Geometrisches Mittel"},

    {"selectionWindowTitle", Dialog::Selection, "", "windowTitle", "Select Tollvane Libraries",
     "Tollvane-Bibliotheken auswählen"},
    {"selectionLibrariesLabel", Dialog::Selection, "label", "text", "Libraries:", "Bibliotheken:"},
    {"selectionAggregationTitle", Dialog::Selection, "groupBox", "title", "Aggregation:", "Aggregation:"},
    {"selectionCompoundText", Dialog::Selection, "rbCompound", "text", "Compound", "Verbindung"},
    {"selectionBatchText", Dialog::Selection, "rbBatch", "text", "Batch", "Charge"},
};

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

const char *contextOf(Dialog dialog)
{
    switch (dialog) {
    case Dialog::Progress:
        return "ProgressDialog";
    case Dialog::Display:
        return "TollvaneDisplay";
    case Dialog::Selection:
        return "TollvaneSelection";
    }
    return nullptr;
}

// The text that a freshly made dialog shows at the place `text` names.
QString shownText(const ShownText &text)
{
    const std::unique_ptr<QDialog> dialog = newDialog(text.dialog);
    const QString objectName = QString::fromLatin1(text.object);
    QObject *object = objectName.isEmpty() ? dialog.get() : dialog->findChild<QObject *>(objectName);
    if (!object)
        return QStringLiteral("<no object %1>").arg(objectName);
    const QVariant value = object->property(text.property);
    if (!value.isValid())
        return QStringLiteral("<no property %1>").arg(QString::fromLatin1(text.property));
    return value.toString();
}

using DialogTexts = ::testing::TestWithParam<ShownText>;

class GermanDialogTexts : public DialogTexts
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_translator.load(QStringLiteral(TOLLVANE_GERMAN_TRANSLATION)))
            << "cannot load " << TOLLVANE_GERMAN_TRANSLATION;
        ASSERT_TRUE(QCoreApplication::installTranslator(&m_translator));
    }

    void TearDown() override
    {
        QCoreApplication::removeTranslator(&m_translator);
        DialogTexts::TearDown();
    }

    QTranslator m_translator;
};

} // namespace

TEST_P(DialogTexts, showTheOriginalTextWithoutATranslator)
{
    EXPECT_EQ(shownText(GetParam()), QString::fromUtf8(GetParam().original));
}

TEST_P(GermanDialogTexts, showTheGermanTextWithTheTranslatorInstalledFirst)
{
    EXPECT_EQ(shownText(GetParam()), QString::fromUtf8(GetParam().german));
}

INSTANTIATE_TEST_SUITE_P(EveryText, DialogTexts, ::testing::ValuesIn(ShownTexts),
                         [](const auto &info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(EveryText, GermanDialogTexts, ::testing::ValuesIn(ShownTexts),
                         [](const auto &info) { return std::string(info.param.name); });

// The table above checks every text that lupdate finds in the dialogs: a text added to a
// dialog and to the template must be added there too.
TEST(TranslationTemplate, holdsExactlyTheTextsThatTheTableChecks)
{
    QFile file(QStringLiteral(TOLLVANE_TRANSLATION_TEMPLATE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << TOLLVANE_TRANSLATION_TEMPLATE;
    QSet<QString> inTemplate;
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name")
            context = xml.readElementText();
        else if (xml.name() == u"source")
            inTemplate.insert(context + QStringLiteral(": ") + xml.readElementText());
    }
    ASSERT_FALSE(xml.hasError()) << qPrintable(xml.errorString());

    QSet<QString> inTable;
    for (const ShownText &text : ShownTexts)
        inTable.insert(QString::fromLatin1(contextOf(text.dialog)) + QStringLiteral(": ") +
                       QString::fromUtf8(text.original));
    const QStringList unchecked = QSet<QString>(inTemplate).subtract(inTable).values();
    const QStringList notInTemplate = QSet<QString>(inTable).subtract(inTemplate).values();
    EXPECT_TRUE(unchecked.isEmpty()) << "not checked: " << qPrintable(unchecked.join(QStringLiteral(", ")));
    EXPECT_TRUE(notInTemplate.isEmpty()) << "not in the template: "
                                         << qPrintable(notInTemplate.join(QStringLiteral(", ")));
    EXPECT_EQ(inTable.size(), int(std::size(ShownTexts))) << "a text is in the table twice";
}
