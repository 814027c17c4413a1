// TollvaneDisplay: checking and unchecking assays, and the selection and the editor that follow.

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

// Alpha is the assay on show after loading, so one check has three effects here: the selection
// moves to Delta, the editor fills with Delta's values, and Alpha is stored on the way out. Delta
// itself is not among the saved names, because being shown does not count as being saved.
TEST_F(DisplayTest, checkingAnAssaySelectsItAndShowsItsDetails)
{
    TollvaneDisplay dialog;
    const ModelTesters testers(dialog);
    dialog.setDisplayData(FiveAssays);
    setChecked(dialog, QStringLiteral("Delta"), true);
    EXPECT_EQ(selectedAssays(dialog), names({"Delta"}));
    EXPECT_EQ(editorState(dialog), QStringLiteral("name=Delta alias=d uncertainty=0 count=0 values=0 arithmetic"));
    EXPECT_EQ(savedAssays(dialog), names({"Alpha"})) << "the assay shown until then is saved";
}

TEST_F(DisplayTest, uncheckingLeavesSelectionAndEditorAlone)
{
    TollvaneDisplay dialog;
    const ModelTesters testers(dialog);
    dialog.setDisplayData(FiveAssays);
    // The typed text stands for an unsaved edit. Had unchecking moved the selection or reloaded
    // the editor, the stored alias would have replaced it.
    typeInto(displayName(dialog), QStringLiteral("typed"));
    setChecked(dialog, QStringLiteral("Epsilon"), false);
    // Alpha is the assay on show, so the case covers unchecking the current one as well as
    // another.
    setChecked(dialog, QStringLiteral("Alpha"), false);
    EXPECT_EQ(selectedAssays(dialog), names({"Alpha"}));
    EXPECT_EQ(displayName(dialog)->text(), QStringLiteral("typed"));
    EXPECT_TRUE(savedAssays(dialog).isEmpty());
    EXPECT_EQ(checkedAssays(dialog), QStringList());
}

TEST_F(DisplayTest, checkingUnderASearchSelectsThatAssayNotTheRowAtItsUnfilteredPosition)
{
    TollvaneDisplay dialog;
    const ModelTesters testers(dialog);
    dialog.setDisplayData(FiveAssays);
    search(dialog)->setText(QStringLiteral("E"));
    // The filter ignores case and matches anywhere in the name: "E" keeps Beta and Delta for their
    // lower-case e.
    ASSERT_EQ(listedAssays(dialog), names({"Beta", "Delta", "Epsilon"}));
    // Row 1 counts the filtered rows, Beta being 0 and Delta 1. Using that 1 as a row of the
    // unfiltered list would select another assay.
    proxy(dialog)->setData(proxy(dialog)->index(1, 0), int(Qt::Checked), Qt::CheckStateRole);
    EXPECT_EQ(selectedAssays(dialog), names({"Delta"}));
    EXPECT_EQ(shownAssay(dialog), QStringLiteral("Delta"));
}

TEST_F(DisplayTest, switchingAssaysStoresTheEditsOfTheOneLeft)
{
    TollvaneDisplay dialog;
    const ModelTesters testers(dialog);
    dialog.setDisplayData(FiveAssays);
    typeInto(displayName(dialog), QStringLiteral("Alpha column"));
    typeInto(uncertainty(dialog), QStringLiteral("0.5"));
    selectRow(dialog, QStringLiteral("Epsilon"));
    // The document is read after the editor has moved on to Epsilon, so Alpha's new values must
    // come from what was stored on the switch.
    const QByteArray document = dialog.displayData();
    EXPECT_EQ(writtenValue(document, QStringLiteral("Alpha"), QStringLiteral("alias")),
              QStringLiteral("\"Alpha column\""));
    // The values are compared as JSON text: the alias carries its quotes, while the uncertainty
    // has to be the bare number 0.5 and not a string.
    EXPECT_EQ(writtenValue(document, QStringLiteral("Alpha"), QStringLiteral("default_uncertainty")),
              QStringLiteral("0.5"));
    EXPECT_EQ(editorState(dialog), QStringLiteral("name=Epsilon alias=e uncertainty=0 count=0 values=0 arithmetic"));
}

TEST_F(DisplayTest, emptySelectionKeepsTheLastAssayCurrentForLaterSaves)
{
    TollvaneDisplay dialog;
    const ModelTesters testers(dialog);
    dialog.setDisplayData(FiveAssays);
    search(dialog)->setText(QStringLiteral("Alp"));
    ASSERT_EQ(selectedAssays(dialog), names({"Alpha"}));
    setChecked(dialog, QStringLiteral("Gamma"), true); // hidden: the selection only clears
    EXPECT_TRUE(selectedAssays(dialog).isEmpty());
    EXPECT_EQ(shownAssay(dialog), QStringLiteral("Alpha"));
    EXPECT_EQ(savedAssays(dialog), names({"Alpha"})) << "the clearing is a selection change";
    // Nothing is selected in the list now, so Ok can store this text only if the dialog remembers
    // Alpha apart from the selection.
    typeInto(displayName(dialog), QStringLiteral("still Alpha"));
    button(dialog, QDialogButtonBox::Ok)->click();
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("Alpha"), QStringLiteral("alias")),
              QStringLiteral("\"still Alpha\""));
    EXPECT_EQ(savedAssays(dialog), names({"Alpha"}));
}

TEST_F(DisplayTest, listNeverOpensAnEditorButItsBoxesToggle)
{
    TollvaneDisplay dialog;
    const ModelTesters testers(dialog);
    dialog.setDisplayData(FiveAssays);
    dialog.show();
    // The row's rectangle and the mouse events need a window that is laid out and on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QListView *list = listView(dialog);
    const QPoint beta = list->visualRect(rowOf(dialog, QStringLiteral("Beta"))).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, beta);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, beta);
    // A double click, F2 and a typed character are the usual ways to start editing in an item
    // view. No assay starts with X, so the list's keyboard search leaves Beta current.
    QTest::keyClick(list, Qt::Key_F2);
    QTest::keyClick(list, Qt::Key_X);
    EXPECT_EQ(list->viewport()->findChild<QWidget *>(), nullptr) << "no editor was opened";
    // Space toggles the current item, which is Beta after the clicks.
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(checkedAssays(dialog), names({"Alpha", "Beta", "Epsilon"}));
    EXPECT_EQ(itemOf(dialog, QStringLiteral("Beta"))->text(), QStringLiteral("Beta"));
}
