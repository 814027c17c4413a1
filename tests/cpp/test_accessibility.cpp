// What a screen reader is told about the three dialogs: every input has a name of its own, in the
// dialog's language, and the selection tree's hidden header does not read as its "1".

#include "dialogs/progress_dialog.h"
#include "dialogs/tollvane_display.h"
#include "dialogs/tollvane_selection.h"
#include "qt_test.h"
#include "shown_texts.h"
#include "translated_test.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <QTranslator>
#include <QVariantMap>

#include <memory>
#include <string>

namespace {

std::unique_ptr<QDialog> filledDialog(Dialog which)
{
    switch (which) {
    case Dialog::Progress:
        return std::make_unique<ProgressDialog>();
    case Dialog::Display: {
        auto dialog = std::make_unique<TollvaneDisplay>();
        dialog->setDisplayData(R"({"IC50": {"alias": "pIC50"}, "LogD": {"selected": false}})");
        return dialog;
    }
    case Dialog::Selection: {
        auto dialog = std::make_unique<TollvaneSelection>();
        dialog->setAvailableItems(QVariantMap{{QStringLiteral("Kinases"), QStringList{QStringLiteral("KP-001")}}});
        return dialog;
    }
    }
    return nullptr;
}

QString accessibleName(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no accessible interface>");
}

// The widgets a person can reach or operate: those that take focus, and the group boxes that
// name a choice of radio buttons. Qt's own parts of a widget (a view's viewport, its scroll bars)
// are that widget's business.
QList<QWidget *> inputsOf(const QDialog &dialog)
{
    QList<QWidget *> inputs;
    for (QWidget *widget : dialog.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&dialog) || widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (widget->focusPolicy() != Qt::NoFocus || widget->inherits("QGroupBox"))
            inputs.append(widget);
    }
    return inputs;
}

using Translated = TranslatedTest<::testing::Test>;

struct DialogCase : NamedCase<DialogCase>
{
    Dialog dialog;
};

class EveryInput : public Translated, public ::testing::WithParamInterface<std::tuple<DialogCase, Language>>
{
};

TEST_P(EveryInput, hasANameOfItsOwn)
{
    install(std::get<1>(GetParam()));
    const std::unique_ptr<QDialog> dialog = filledDialog(std::get<0>(GetParam()).dialog);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QStringList names;
    for (QWidget *input : inputsOf(*dialog)) {
        const QString name = accessibleName(input);
        EXPECT_FALSE(name.isEmpty()) << input->objectName().toStdString();
        EXPECT_FALSE(names.contains(name))
            << input->objectName().toStdString() << " is named like another input: " << name.toStdString();
        names.append(name);
    }
    EXPECT_FALSE(names.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, EveryInput,
                         ::testing::Combine(::testing::Values(DialogCase{"progress", Dialog::Progress},
                                                              DialogCase{"display", Dialog::Display},
                                                              DialogCase{"selection", Dialog::Selection}),
                                            Languages),
                         CaseName());

// The names set on the inputs (where a label stands beside an input, the name holds its words).
struct NameCase : NamedCase<NameCase>
{
    Dialog dialog;
    const char *object;
    const char *original;
};

class InputName : public Translated, public ::testing::WithParamInterface<std::tuple<NameCase, Language>>
{
};

TEST_P(InputName, isTheTranslatedName)
{
    const NameCase &c = std::get<0>(GetParam());
    const Language &language = std::get<1>(GetParam());
    install(language);
    const std::unique_ptr<QDialog> dialog = filledDialog(c.dialog);
    QObject *object = dialog->findChild<QObject *>(QString::fromLatin1(c.object));
    ASSERT_NE(object, nullptr);
    // The German names are kept in the translation file alone.
    const QString german = m_translator.translate(contextOf(c.dialog), c.original);
    if (language.german) {
        ASSERT_FALSE(german.isEmpty()) << "no finished German translation of " << c.original;
    }
    EXPECT_EQ(accessibleName(object), language.german ? german : QString::fromUtf8(c.original));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, InputName,
    ::testing::Combine(
        ::testing::Values(NameCase{"search", Dialog::Display, "lineEditSearch", "Search available assays"},
                          NameCase{"assayList", Dialog::Display, "listView", "Available assays"},
                          NameCase{"displayName", Dialog::Display, "lineEditDisplayName", "Display name"},
                          NameCase{"uncertainty", Dialog::Display, "lineEditUncertainty", "Default uncertainty"},
                          NameCase{"displayAggregation", Dialog::Display, "groupBox_2", "Aggregation"},
                          NameCase{"libraryTree", Dialog::Selection, "treeWidget", "Libraries"},
                          NameCase{"selectionAggregation", Dialog::Selection, "groupBox", "Aggregation"}),
        Languages),
    CaseName());

// What a screen reader says matches what a person sees: an input with a label beside it is named
// with the label's words (without its colon), in either language.
class LabelledInput : public Translated, public ::testing::WithParamInterface<std::tuple<DialogCase, Language>>
{
};

TEST_P(LabelledInput, isNamedWithTheWordsOfItsLabel)
{
    install(std::get<1>(GetParam()));
    const std::unique_ptr<QDialog> dialog = filledDialog(std::get<0>(GetParam()).dialog);
    int labelled = 0;
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (!label->buddy())
            continue;
        ++labelled;
        QString words = label->text().trimmed();
        if (words.endsWith(QLatin1Char(':')))
            words.chop(1);
        const QString name = accessibleName(label->buddy());
        EXPECT_TRUE(name.contains(words, Qt::CaseInsensitive))
            << label->buddy()->objectName().toStdString() << " is named \"" << name.toStdString()
            << "\" beside the label \"" << label->text().toStdString() << "\"";
    }
    EXPECT_GT(labelled, 0);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, LabelledInput,
                         ::testing::Combine(::testing::Values(DialogCase{"display", Dialog::Display},
                                                              DialogCase{"selection", Dialog::Selection}),
                                            Languages),
                         CaseName());

TEST(Accessibility, labelsBesideTheirFieldsAreTheirBuddies)
{
    TollvaneDisplay display;
    TollvaneSelection selection;
    const std::pair<QWidget *, const char *> pairs[] = {
        {&display, "label"}, {&display, "label_2"}, {&display, "label_3"}, {&selection, "label"}};
    const char *fields[] = {"lineEditSearch", "lineEditDisplayName", "lineEditUncertainty", "treeWidget"};
    for (int i = 0; i < 4; ++i) {
        auto *label = pairs[i].first->findChild<QLabel *>(QString::fromLatin1(pairs[i].second));
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->buddy(), nullptr) << pairs[i].second;
        EXPECT_EQ(label->buddy()->objectName(), QString::fromLatin1(fields[i]));
    }
}

TEST(Accessibility, selectionTreeListsItsRowsAndItsHiddenHeaderAsInvisibleAndNamed)
{
    TollvaneSelection dialog;
    dialog.setAvailableItems(QVariantMap{{QStringLiteral("Kinases"), QStringList{QStringLiteral("KP-001")}}});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QAccessibleInterface *tree =
        QAccessible::queryAccessibleInterface(dialog.findChild<QWidget *>(QStringLiteral("treeWidget")));
    ASSERT_NE(tree, nullptr);
    QStringList rows;
    for (int i = 0; i < tree->childCount(); ++i) {
        QAccessibleInterface *child = tree->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_NE(child->text(QAccessible::Name), QStringLiteral("1")) << "the header's column-count text";
        if (child->role() == QAccessible::TreeItem) {
            rows.append(child->text(QAccessible::Name));
        } else {
            // Qt's accessible tree lists the header's cell whether the header is shown or not,
            // and numbers the rows after it in its own events.
            EXPECT_EQ(child->role(), QAccessible::ColumnHeader);
            EXPECT_TRUE(child->state().invisible);
            EXPECT_EQ(child->text(QAccessible::Name), QStringLiteral("Libraries"));
        }
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Kinases"), QStringLiteral("KP-001")}));
}

} // namespace

// The assay name label shows the name cut to its width; a screen reader reads it whole.
TEST(Accessibility, assayNameLabelReadsTheWholeNameWhileItShowsItCut)
{
    const QString name = QStringLiteral("Kinetic solubility in phosphate buffer at pH 7.4, 24 hours, shake flask");
    TollvaneDisplay dialog;
    dialog.setDisplayData(QStringLiteral(R"({"%1": {}})").arg(name).toUtf8());
    dialog.resize(400, dialog.height());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("assayNameLabel"));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->text(), name) << "the label is wide enough to show the name whole";
    EXPECT_EQ(accessibleName(label), name);
}
