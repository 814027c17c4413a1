// TollvaneDisplay: Select all and Clear, and who hears of the boxes they set.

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

struct SelectAllCase : NamedCase<SelectAllCase>
{
    QString search;
    QStringList selectedAfter;
    QString shownAfter;
    QStringList savedAfter; // before OK
};

using DisplaySelectAll = DisplayTestOver<SelectAllCase>;

// Select all checks Beta, Delta and Gamma, in that order, each selected in turn if shown.
TEST_P(DisplaySelectAll, checksEveryAssayAndLeavesTheLastNewlyCheckedOneSelectedIfShown)
{
    const SelectAllCase &c = GetParam();
    TollvaneDisplay dialog;
    const ModelTesters testers(dialog);
    dialog.setDisplayData(FiveAssays);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    search(dialog)->setText(c.search);
    child<QPushButton>(dialog, "selectButton")->click();
    EXPECT_EQ(checkedAssays(dialog), names({"Alpha", "Beta", "Delta", "Epsilon", "Gamma"}));
    EXPECT_EQ(selectedAssays(dialog), c.selectedAfter);
    EXPECT_EQ(shownAssay(dialog), c.shownAfter);
    EXPECT_EQ(savedAssays(dialog), c.savedAfter);
    button(dialog, QDialogButtonBox::Ok)->click();
    QStringList savedAfterOk = c.savedAfter;
    if (!savedAfterOk.contains(c.shownAfter))
        savedAfterOk.append(c.shownAfter);
    savedAfterOk.sort();
    EXPECT_EQ(savedAssays(dialog), savedAfterOk) << "OK saves the assay shown last";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplaySelectAll,
    ::testing::Values(SelectAllCase{"noSearch", QString(), names({"Gamma"}), QStringLiteral("Gamma"),
                                    names({"Alpha", "Beta", "Delta"})},
                      // "E" hides Alpha and Gamma: checking Gamma, hidden, only clears the selection, which saves
                      // Delta; Delta stays current and shown.
                      SelectAllCase{"searchHidesTheLastNewlyChecked", QStringLiteral("E"), QStringList(),
                                    QStringLiteral("Delta"), names({"Alpha", "Beta", "Delta"})},
                      // "ma" shows Gamma only: Beta and Delta are checked hidden, Gamma is selected.
                      SelectAllCase{"searchShowsOnlyTheLastNewlyChecked", QStringLiteral("ma"), names({"Gamma"}),
                                    QStringLiteral("Gamma"), names({"Alpha"})}),
    CaseName());

TEST_F(DisplayTest, selectAllWithEverythingCheckedChangesNeitherSelectionNorEditor)
{
    TollvaneDisplay dialog;
    const ModelTesters testers(dialog);
    dialog.setDisplayData(R"({"A": {"tag": 1}, "B": {"tag": 2}})");
    typeInto(displayName(dialog), QStringLiteral("typed"));
    child<QPushButton>(dialog, "selectButton")->click();
    EXPECT_EQ(selectedAssays(dialog), names({"A"}));
    EXPECT_EQ(displayName(dialog)->text(), QStringLiteral("typed"));
    EXPECT_EQ(dialog.displayData(), QByteArray(R"({
    "A": {
        "selected": true,
        "tag": 1
    },
    "B": {
        "selected": true,
        "tag": 2
    }
}
)"));
}

// Select all checks each assay it changes in turn, and each becomes current; an assay it passed
// over keeps what the person types into it once they select it, also after a Clear.
TEST_F(DisplayTest, editAfterClearThenSelectAllIsStoredWhenAnotherAssayIsSelected)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(R"({"A": {"alias": "a0"}, "B": {"alias": "b0"}, "C": {}})");
    dialog.show();
    child<QPushButton>(dialog, "clearButton")->click();
    child<QPushButton>(dialog, "selectButton")->click();
    selectRow(dialog, QStringLiteral("B"));
    typeInto(displayName(dialog), QStringLiteral("NEW"));
    selectRow(dialog, QStringLiteral("C"));
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("B"), QStringLiteral("alias")),
              QStringLiteral("\"NEW\""));
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("A"), QStringLiteral("alias")),
              QStringLiteral("\"a0\""));
}

TEST_F(DisplayTest, clearUnchecksHiddenAssaysTooAndLeavesSelectionCurrentAndEditor)
{
    TollvaneDisplay dialog;
    const ModelTesters testers(dialog);
    dialog.setDisplayData(FiveAssays);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    search(dialog)->setText(QStringLiteral("a"));
    ASSERT_EQ(listedAssays(dialog), names({"Alpha", "Beta", "Delta", "Gamma"}));
    typeInto(displayName(dialog), QStringLiteral("typed"));
    child<QPushButton>(dialog, "clearButton")->click();
    EXPECT_TRUE(checkedAssays(dialog).isEmpty()) << "Epsilon, hidden, too";
    EXPECT_EQ(selectedAssays(dialog), names({"Alpha"}));
    EXPECT_EQ(displayName(dialog)->text(), QStringLiteral("typed"));
    EXPECT_TRUE(savedAssays(dialog).isEmpty());
    button(dialog, QDialogButtonBox::Ok)->click();
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("Alpha"), QStringLiteral("alias")),
              QStringLiteral("\"typed\""));
}

// Who hears of the boxes that Select all and Clear set, besides the dialog and the list: nobody,
// a script's slot on the model's itemChanged, one on its dataChanged, or one on itemChanged that
// connects one to dataChanged at the first box it hears of.
enum class Listener { Nobody, ItemChanged, DataChanged, ConnectsOneMidway };

struct CheckAllHeardCase : NamedCase<CheckAllHeardCase>
{
    const char *button;
    Listener listener;
};

using DisplayCheckAllHeard = DisplayTestOver<CheckAllHeardCase>;

// The boxes as a script may leave them (checked as a number or as a Qt::CheckState, unchecked,
// without a check state at all), under a search that hides one. Select all and Clear end as
// setting each box in turn with QStandardItem::setData does: the same boxes, selection, editor
// and document; a script hears of the same boxes in the same order, each as setData reports it;
// and the list hears of every changed box it shows.
TEST_P(DisplayCheckAllHeard, endAndReportAsSettingEachBoxInTurn)
{
    const CheckAllHeardCase &c = GetParam();
    const int state = QByteArray(c.button) == "selectButton" ? Qt::Checked : Qt::Unchecked;
    const auto prepareBoxes = [](TollvaneDisplay &d) {
        d.setDisplayData(FiveAssays);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        itemOf(d, QStringLiteral("Alpha"))->setData(QVariant::fromValue(Qt::Checked), Qt::CheckStateRole);
        itemOf(d, QStringLiteral("Gamma"))->setData(QVariant(), Qt::CheckStateRole);
        search(d)->setText(QStringLiteral("a"));
        typeInto(displayName(d), QStringLiteral("unsaved"));
    };
    const auto nameOf = [](const QModelIndex &index) { return index.data(Qt::UserRole).toString(); };

    TollvaneDisplay expected;
    prepareBoxes(expected);
    QStringList expectedHeard;
    QObject::connect(model(expected), &QStandardItemModel::itemChanged, &expected,
                     [&](QStandardItem *item) { expectedHeard.append(nameOf(item->index())); });
    for (int row = 0; row < model(expected)->rowCount(); ++row)
        model(expected)->item(row)->setData(state, Qt::CheckStateRole);
    ASSERT_FALSE(expectedHeard.isEmpty());

    TollvaneDisplay dialog;
    prepareBoxes(dialog);
    QObject script;
    QStringList heard;
    QStringList heardByDataChanged;
    const auto hearDataChanged = [&](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
            heardByDataChanged.append(nameOf(model(dialog)->index(row, 0)));
    };
    const auto hearItem = [&](QStandardItem *item) {
        if (heard.isEmpty() && c.listener == Listener::ConnectsOneMidway)
            QObject::connect(model(dialog), &QAbstractItemModel::dataChanged, &script, hearDataChanged);
        heard.append(nameOf(item->index()));
    };
    if (c.listener == Listener::ItemChanged || c.listener == Listener::ConnectsOneMidway)
        QObject::connect(model(dialog), &QStandardItemModel::itemChanged, &script, hearItem);
    if (c.listener == Listener::DataChanged)
        QObject::connect(model(dialog), &QAbstractItemModel::dataChanged, &script, hearDataChanged);
    QSet<QString> toldTheList;
    QObject::connect(listView(dialog)->model(), &QAbstractItemModel::dataChanged, &script,
                     [&](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                         for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                             toldTheList.insert(nameOf(topLeft.siblingAtRow(row)));
                     });
    click(dialog, c.button);

    EXPECT_EQ(checkedAssays(dialog), checkedAssays(expected));
    EXPECT_EQ(selectedAssays(dialog), selectedAssays(expected));
    EXPECT_EQ(shownAssay(dialog), shownAssay(expected));
    EXPECT_EQ(editorState(dialog), editorState(expected));
    EXPECT_EQ(dialog.displayData(), expected.displayData());
    switch (c.listener) {
    case Listener::Nobody:
        break;
    case Listener::ItemChanged:
        EXPECT_EQ(heard, expectedHeard);
        break;
    case Listener::DataChanged:
        EXPECT_EQ(heardByDataChanged, expectedHeard);
        break;
    case Listener::ConnectsOneMidway:
        EXPECT_EQ(heard, expectedHeard);
        EXPECT_EQ(heardByDataChanged, expectedHeard.mid(1)) << "from the box after the one it connected at";
        break;
    }
    for (const QString &assay : std::as_const(expectedHeard)) {
        if (listedAssays(dialog).contains(assay)) {
            EXPECT_TRUE(toldTheList.contains(assay)) << assay.toStdString();
        }
    }
    EXPECT_TRUE(listView(dialog)->updatesEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayCheckAllHeard,
    ::testing::Values(CheckAllHeardCase{"selectAllHeardByNobody", "selectButton", Listener::Nobody},
                      CheckAllHeardCase{"selectAllHeardOnItemChanged", "selectButton", Listener::ItemChanged},
                      CheckAllHeardCase{"selectAllHeardOnDataChanged", "selectButton", Listener::DataChanged},
                      CheckAllHeardCase{"selectAllHeardFromMidway", "selectButton", Listener::ConnectsOneMidway},
                      CheckAllHeardCase{"clearHeardByNobody", "clearButton", Listener::Nobody},
                      CheckAllHeardCase{"clearHeardOnItemChanged", "clearButton", Listener::ItemChanged},
                      CheckAllHeardCase{"clearHeardOnDataChanged", "clearButton", Listener::DataChanged},
                      CheckAllHeardCase{"clearHeardFromMidway", "clearButton", Listener::ConnectsOneMidway}),
    CaseName());

// Select all saves each assay it makes current as checking the boxes one by one does, values that
// the editor shows otherwise than the document has them included: an alias longer than a line
// edit takes by default, an uncertainty that the field shows with six significant digits, and
// uncertainties that no float holds, which are kept as the document has them. Heard by a model
// tester, the boxes are set one by one; heard by nobody, with the model silent.
class DisplaySelectAllSaves : public DisplayTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(DisplaySelectAllSaves, whatCheckingTheBoxesOneByOneSaves)
{
    const bool heard = GetParam();
    const QByteArray document = "{\"A\": {}, \"B\": {\"selected\": false, \"alias\": \"" + QByteArray(40000, 'x') +
                                "\", \"default_uncertainty\": 0.123456789, \"factor\": true},"
                                " \"C\": {\"selected\": false, \"include_values\": true},"
                                " \"D\": {\"selected\": false, \"default_uncertainty\": 1e39},"
                                " \"E\": {\"selected\": false, \"default_uncertainty\": 1e-50}}";
    TollvaneDisplay oneByOne;
    oneByOne.setDisplayData(document);
    for (const char *assay : {"B", "C", "D", "E"})
        setChecked(oneByOne, QString::fromLatin1(assay), true);

    TollvaneDisplay selectAll;
    const std::unique_ptr<ModelTesters> testers(heard ? new ModelTesters(selectAll) : nullptr);
    selectAll.setDisplayData(document);
    child<QPushButton>(selectAll, "selectButton")->click();

    EXPECT_EQ(selectAll.displayData(), oneByOne.displayData());
    EXPECT_EQ(editorState(selectAll), editorState(oneByOne));
    EXPECT_EQ(displayName(selectAll)->text(), displayName(oneByOne)->text());
    EXPECT_TRUE(selectAll.displayData().contains("\"alias\": \"" + QByteArray(40000, 'x') + "\""));
    button(selectAll, QDialogButtonBox::Ok)->click();
    const QByteArray written = selectAll.displayData();
    EXPECT_EQ(writtenValue(written, QStringLiteral("D"), QStringLiteral("default_uncertainty")),
              QStringLiteral("1e+39"));
    EXPECT_EQ(writtenValue(written, QStringLiteral("E"), QStringLiteral("default_uncertainty")),
              QStringLiteral("1e-50"));
}

INSTANTIATE_TEST_SUITE_P(Listeners, DisplaySelectAllSaves, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "heardByATester" : "heardByNobody");
                         });
