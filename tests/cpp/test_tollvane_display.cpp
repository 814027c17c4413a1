// TollvaneDisplay: its meta-object, the interplay of search, check boxes, selection and editor,
// the quiet search filter, show and resize, elision and the modal run.

#include "tollvane_display_testing.h"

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

// Five assays, two of them unchecked; every one carries a key of its own, which a save drops.
const QByteArray FiveAssays = R"({
  "Alpha": {"alias": "a", "tag": 1},
  "Beta": {"alias": "b", "tag": 2, "selected": false},
  "Delta": {"alias": "d", "tag": 3, "selected": false},
  "Epsilon": {"alias": "e", "tag": 4},
  "Gamma": {"alias": "g", "tag": 5, "selected": false}
})";

// The assays whose settings were saved: their own key is gone.
QStringList savedAssays(const TollvaneDisplay &dialog)
{
    QStringList saved;
    const QByteArray document = dialog.displayData();
    for (const char *name : {"Alpha", "Beta", "Delta", "Epsilon", "Gamma"})
        if (writtenValue(document, QString::fromLatin1(name), QStringLiteral("tag")) == QStringLiteral("<absent>"))
            saved.append(QString::fromLatin1(name));
    return saved;
}

QStringList names(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *name : list)
        result.append(QString::fromLatin1(name));
    return result;
}

// Records every Qt message while it lives.
class MessageRecorder
{
public:
    MessageRecorder()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&MessageRecorder::record);
    }
    ~MessageRecorder() { qInstallMessageHandler(m_previous); }
    QStringList take() { return std::exchange(s_messages, {}); }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // The offscreen platform's own notice when a dialog is first shown; not the dialog's.
        if (type == QtWarningMsg && message == QStringLiteral("This plugin does not support propagateSizeHints()"))
            return;
        const QString kind = type == QtDebugMsg ? QStringLiteral("debug") : QStringLiteral("other");
        s_messages.append(QStringLiteral("%1 %2: %3").arg(kind, QString::fromLatin1(context.category), message));
    }
    static inline QStringList s_messages;
    QtMessageHandler m_previous;
};

QString expectedMessage(const char *verb, const TollvaneDisplay &dialog)
{
    // The debug stream's automatic spacing puts a space between the parts.
    return QStringLiteral("debug default: %1:  %2 ,  %3")
        .arg(QString::fromLatin1(verb))
        .arg(dialog.width())
        .arg(displayName(dialog)->width());
}

} // namespace

TEST_F(DisplayTest, metaObjectListsTheElevenSlotsInOrderAndNothingElse)
{
    const QMetaObject &meta = TollvaneDisplay::staticMetaObject;
    EXPECT_STREQ(meta.className(), "TollvaneDisplay");
    EXPECT_EQ(meta.superClass(), &QDialog::staticMetaObject);
    struct Slot
    {
        const char *signature;
        QMetaMethod::Access access;
    };
    const std::vector<Slot> expected = {
        {"run()", QMetaMethod::Public},
        {"setDisplayData(QByteArray)", QMetaMethod::Public},
        {"displayData()", QMetaMethod::Public},
        {"accept()", QMetaMethod::Protected},
        {"resizeEvent(QResizeEvent*)", QMetaMethod::Protected},
        {"showEvent(QShowEvent*)", QMetaMethod::Protected},
        {"selectionChangedSlot(QItemSelection,QItemSelection)", QMetaMethod::Private},
        {"saveDisplayData()", QMetaMethod::Private},
        {"clearSelectionSlot()", QMetaMethod::Private},
        {"selectAllSlot()", QMetaMethod::Private},
        {"selectOnCheck(QStandardItem*)", QMetaMethod::Private},
    };
    ASSERT_EQ(meta.methodCount() - meta.methodOffset(), int(expected.size()));
    for (int i = 0; i < int(expected.size()); ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        EXPECT_EQ(method.methodSignature(), QByteArray(expected[i].signature));
        EXPECT_EQ(method.methodType(), QMetaMethod::Slot) << expected[i].signature;
        EXPECT_EQ(method.access(), expected[i].access) << expected[i].signature;
    }
    EXPECT_EQ(meta.method(meta.indexOfSlot("run()")).typeName(), QByteArray("bool"));
    EXPECT_EQ(meta.method(meta.indexOfSlot("displayData()")).typeName(), QByteArray("QByteArray"));
    EXPECT_EQ(meta.propertyCount(), meta.propertyOffset());
    EXPECT_EQ(meta.enumeratorCount(), meta.enumeratorOffset());
}

TEST_F(DisplayTest, publicSlotsCanBeInvokedByName)
{
    TollvaneDisplay dialog;
    EXPECT_TRUE(QMetaObject::invokeMethod(&dialog, "setDisplayData", Q_ARG(QByteArray, QByteArray(R"({"A": {}})"))));
    QByteArray document;
    EXPECT_TRUE(QMetaObject::invokeMethod(&dialog, "displayData", Q_RETURN_ARG(QByteArray, document)));
    EXPECT_EQ(document, QByteArray("{\n    \"A\": {\n        \"selected\": true\n    }\n}\n"));
}

TEST_F(DisplayTest, newDialogIsEmptyWithValidatorAndModelsOwnedByIt)
{
    QPointer<QAbstractItemModel> proxyModel, sourceModel;
    QPointer<const QValidator> validator;
    {
        TollvaneDisplay dialog;
        proxyModel = proxy(dialog);
        sourceModel = model(dialog);
        validator = uncertainty(dialog)->validator();
        EXPECT_EQ(sourceModel->parent(), &dialog);
        EXPECT_EQ(proxyModel->parent(), &dialog);
        auto *doubles = qobject_cast<const QDoubleValidator *>(validator.data());
        ASSERT_NE(doubles, nullptr);
        EXPECT_EQ(doubles->bottom(), 0.0);
        EXPECT_EQ(listView(dialog)->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_EQ(sourceModel->rowCount(), 0);
        EXPECT_EQ(assayNameLabel(dialog)->text(), QStringLiteral("TextLabel"));
    }
    EXPECT_TRUE(proxyModel.isNull());
    EXPECT_TRUE(sourceModel.isNull());
    EXPECT_TRUE(validator.isNull());
}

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
    typeInto(displayName(dialog), QStringLiteral("typed"));
    setChecked(dialog, QStringLiteral("Epsilon"), false);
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
    ASSERT_EQ(listedAssays(dialog), names({"Beta", "Delta", "Epsilon"}));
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
    const QByteArray document = dialog.displayData();
    EXPECT_EQ(writtenValue(document, QStringLiteral("Alpha"), QStringLiteral("alias")),
              QStringLiteral("\"Alpha column\""));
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
    typeInto(displayName(dialog), QStringLiteral("still Alpha"));
    button(dialog, QDialogButtonBox::Ok)->click();
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("Alpha"), QStringLiteral("alias")),
              QStringLiteral("\"still Alpha\""));
    EXPECT_EQ(savedAssays(dialog), names({"Alpha"}));
}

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

namespace {

// What a script hands the dialog from inside a slot: one assay that has a name of the first
// document (whose saved settings must not come back), one with a key of its own, one unchecked.
const QByteArray NewDocument = R"({
  "Alpha": {"alias": "new alpha"},
  "Eta": {"alias": "eta", "default_uncertainty": 0.5, "tag": 6},
  "Omega": {"alias": "omega", "selected": false}
})";

// The first document, shown, with an edit standing in the editor of Alpha, the current assay.
void prepare(TollvaneDisplay &dialog)
{
    dialog.setDisplayData(FiveAssays);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    typeInto(displayName(dialog), QStringLiteral("unsaved"));
}

void click(TollvaneDisplay &dialog, const char *name)
{
    child<QPushButton>(dialog, name)->click();
}

// What a person and the script see of the dialog.
void expectSameDialog(const TollvaneDisplay &dialog, const TollvaneDisplay &expected)
{
    EXPECT_EQ(dialog.displayData(), expected.displayData());
    EXPECT_EQ(listedAssays(dialog), listedAssays(expected));
    EXPECT_EQ(checkedAssays(dialog), checkedAssays(expected));
    EXPECT_EQ(selectedAssays(dialog), selectedAssays(expected));
    EXPECT_EQ(editorState(dialog), editorState(expected));
    EXPECT_EQ(listView(dialog)->currentIndex().data(Qt::UserRole),
              listView(expected)->currentIndex().data(Qt::UserRole));
    EXPECT_TRUE(listView(dialog)->updatesEnabled()) << "the list is painted again";
}

} // namespace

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

// Rows that a script changed before Select all, heard by nobody: the dialog follows the model's
// rows and names, not the document's, and ends as setting each box in turn does.
struct ChangedRowsCase : NamedCase<ChangedRowsCase>
{
    std::function<void(QStandardItemModel &)> change;
};

using DisplaySelectAllOverChangedRows = DisplayTestOver<ChangedRowsCase>;

TEST_P(DisplaySelectAllOverChangedRows, endsAsSettingEachBoxInTurn)
{
    const ChangedRowsCase &c = GetParam();
    const auto prepareRows = [&c](TollvaneDisplay &d) {
        d.setDisplayData(FiveAssays);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        typeInto(displayName(d), QStringLiteral("unsaved"));
        c.change(*model(d));
    };
    TollvaneDisplay expected;
    prepareRows(expected);
    for (int row = 0; row < model(expected)->rowCount(); ++row)
        model(expected)->item(row)->setData(int(Qt::Checked), Qt::CheckStateRole);
    TollvaneDisplay dialog;
    prepareRows(dialog);
    click(dialog, "selectButton");
    EXPECT_EQ(checkedAssays(dialog), checkedAssays(expected));
    EXPECT_EQ(selectedAssays(dialog), selectedAssays(expected));
    EXPECT_EQ(shownAssay(dialog), shownAssay(expected));
    EXPECT_EQ(editorState(dialog), editorState(expected));
    EXPECT_EQ(dialog.displayData(), expected.displayData());
}

// The changes of a script to the rows that no box follows: a renamed assay, the rows in another
// order, a row added, one removed, an item replaced.
const auto ChangedRows = ::testing::Values(
    ChangedRowsCase{
        "renamed",
        [](QStandardItemModel &m) { m.item(2)->setData(QStringLiteral("Renamed"), Qt::UserRole); },
    },
    ChangedRowsCase{"sorted", [](QStandardItemModel &m) { m.sort(0, Qt::DescendingOrder); }},
    ChangedRowsCase{"rowInserted",
                    [](QStandardItemModel &m) {
                        auto *item = new QStandardItem(QStringLiteral("Added"));
                        item->setData(QStringLiteral("Added"), Qt::UserRole);
                        item->setCheckable(true);
                        m.insertRow(1, item);
                    }},
    ChangedRowsCase{"rowRemoved", [](QStandardItemModel &m) { m.removeRow(1); }},
    ChangedRowsCase{"itemReplaced", [](QStandardItemModel &m) {
                        auto *item = new QStandardItem(QStringLiteral("Replacement"));
                        item->setData(QStringLiteral("Replacement"), Qt::UserRole);
                        item->setCheckState(Qt::Unchecked);
                        m.setItem(3, item);
                    }});

INSTANTIATE_TEST_SUITE_P(Cases, DisplaySelectAllOverChangedRows, ChangedRows, CaseName());

// The document written after such a change has one member per row as the model holds it, each
// with its box, and the members of the rows left as they were, as written before the change.
using DisplayDataOverChangedRows = DisplayTestOver<ChangedRowsCase>;

TEST_P(DisplayDataOverChangedRows, holdsTheRowsAsTheModelHoldsThem)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(FiveAssays);
    const QJsonObject before = QJsonDocument::fromJson(dialog.displayData()).object();
    GetParam().change(*model(dialog));
    // Boxes cleared, which moves no selection (a checked box selects its row, and saves the one
    // the selection leaves).
    model(dialog)->item(0)->setCheckState(Qt::Unchecked);
    model(dialog)->item(model(dialog)->rowCount() - 1)->setCheckState(Qt::Unchecked);
    const QJsonObject written = QJsonDocument::fromJson(dialog.displayData()).object();
    QStringList names;
    for (int row = 0; row < model(dialog)->rowCount(); ++row) {
        const QStandardItem *item = model(dialog)->item(row);
        const QString name = item->data(Qt::UserRole).toString();
        names.append(name);
        QJsonObject member = written.value(name).toObject();
        EXPECT_EQ(member.take(QStringLiteral("selected")), QJsonValue(item->checkState() == Qt::Checked))
            << name.toStdString();
        if (before.contains(name)) {
            QJsonObject expected = before.value(name).toObject();
            expected.remove(QStringLiteral("selected"));
            EXPECT_EQ(member, expected) << name.toStdString();
        }
    }
    names.sort();
    EXPECT_EQ(written.keys(), names);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayDataOverChangedRows, ChangedRows, CaseName());

// A script's slot on the list model's itemChanged runs inside Select all and Clear, once for each
// box they change, and may refill or clear the dialog, or start Select all or Clear itself. The
// loop touches no item that is gone (the AddressSanitizer build checks it), and the dialog ends
// as the same calls, made one after another on their own, leave it: a refill leaves the new
// document with its first row selected and shown and nothing of the loop in it; a loop the slot
// starts goes on from where the running one is.
struct ReentryCase : NamedCase<ReentryCase>
{
    const char *button;  // the button clicked
    const char *firesOn; // the assay whose change sets the slot off
    std::function<void(TollvaneDisplay &)> script;
    // The same done without a loop: from the prepared dialog, the boxes that the loop changes
    // before the slot runs, the script's calls, and the changes that the loop makes afterwards.
    std::function<void(TollvaneDisplay &)> oneByOne;
};

using DisplayLoopReentry = DisplayTestOver<ReentryCase>;

TEST_P(DisplayLoopReentry, slotOnItemChangedThatRefillsOrLoopsLeavesTheDialogAsTheCallsOneByOne)
{
    const ReentryCase &c = GetParam();
    TollvaneDisplay expected;
    prepare(expected);
    c.oneByOne(expected);

    TollvaneDisplay dialog;
    // Only on the list: QAbstractItemModelTester, a later receiver of the item model's
    // dataChanged than the slot, would read the index of an item that the refill deleted.
    const QAbstractItemModelTester tester(listView(dialog)->model(),
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    prepare(dialog);
    QObject script;
    bool fired = false;
    QObject::connect(model(dialog), &QStandardItemModel::itemChanged, &script, [&](QStandardItem *item) {
        if (fired || item->data(Qt::UserRole).toString() != QString::fromLatin1(c.firesOn))
            return;
        fired = true;
        c.script(dialog);
    });
    click(dialog, c.button);
    ASSERT_TRUE(fired);
    expectSameDialog(dialog, expected);

    // Nothing of the loop is left behind: checking a box selects its assay, as it does outside one.
    const QStringList listed = listedAssays(dialog);
    if (listed.isEmpty())
        return;
    for (TollvaneDisplay *each : {&dialog, &expected}) {
        setChecked(*each, listed.last(), false);
        setChecked(*each, listed.last(), true);
    }
    EXPECT_EQ(selectedAssays(dialog), QStringList{listed.last()});
    expectSameDialog(dialog, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayLoopReentry,
    ::testing::Values(ReentryCase{"selectAllRefilledOnItsFirstNewlyChecked", "selectButton", "Beta",
                                  [](TollvaneDisplay &d) { d.setDisplayData(NewDocument); },
                                  [](TollvaneDisplay &d) {
                                      setChecked(d, QStringLiteral("Beta"), true);
                                      d.setDisplayData(NewDocument);
                                  }},
                      ReentryCase{"selectAllRefilledOnItsLastNewlyChecked", "selectButton", "Gamma",
                                  [](TollvaneDisplay &d) { d.setDisplayData(NewDocument); },
                                  [](TollvaneDisplay &d) {
                                      for (const char *assay : {"Beta", "Delta", "Gamma"})
                                          setChecked(d, QString::fromLatin1(assay), true);
                                      d.setDisplayData(NewDocument);
                                  }},
                      ReentryCase{"selectAllRefilledThenTheScriptChecksANewAssay", "selectButton", "Delta",
                                  [](TollvaneDisplay &d) {
                                      d.setDisplayData(NewDocument);
                                      setChecked(d, QStringLiteral("Omega"), true);
                                  },
                                  [](TollvaneDisplay &d) {
                                      setChecked(d, QStringLiteral("Beta"), true);
                                      setChecked(d, QStringLiteral("Delta"), true);
                                      d.setDisplayData(NewDocument);
                                      setChecked(d, QStringLiteral("Omega"), true);
                                  }},
                      // The editor keeps what it showed last: Delta, which the loop had made current.
                      ReentryCase{"selectAllClearedByAnEmptyDocument", "selectButton", "Delta",
                                  [](TollvaneDisplay &d) { d.setDisplayData(QByteArray()); },
                                  [](TollvaneDisplay &d) {
                                      setChecked(d, QStringLiteral("Beta"), true);
                                      setChecked(d, QStringLiteral("Delta"), true);
                                      d.setDisplayData(QByteArray());
                                  }},
                      ReentryCase{"clearRefilled", "clearButton", "Alpha",
                                  [](TollvaneDisplay &d) { d.setDisplayData(NewDocument); },
                                  [](TollvaneDisplay &d) {
                                      setChecked(d, QStringLiteral("Alpha"), false);
                                      d.setDisplayData(NewDocument);
                                  }},
                      ReentryCase{"selectAllStartedAgainByTheScript", "selectButton", "Beta",
                                  [](TollvaneDisplay &d) { click(d, "selectButton"); },
                                  [](TollvaneDisplay &d) { click(d, "selectButton"); }},
                      ReentryCase{"clearStartedByTheScriptInSelectAll", "selectButton", "Beta",
                                  [](TollvaneDisplay &d) { click(d, "clearButton"); },
                                  [](TollvaneDisplay &d) {
                                      setChecked(d, QStringLiteral("Beta"), true);
                                      click(d, "clearButton");
                                      for (const char *assay : {"Delta", "Epsilon", "Gamma"})
                                          setChecked(d, QString::fromLatin1(assay), true);
                                  }},
                      ReentryCase{"selectAllStartedByTheScriptInClear", "clearButton", "Alpha",
                                  [](TollvaneDisplay &d) { click(d, "selectButton"); },
                                  [](TollvaneDisplay &d) {
                                      setChecked(d, QStringLiteral("Alpha"), false);
                                      click(d, "selectButton");
                                      for (const char *assay : {"Beta", "Delta", "Epsilon", "Gamma"})
                                          setChecked(d, QString::fromLatin1(assay), false);
                                  }},
                      // A slot's choice of row while Select all runs is followed like the loop's own.
                      ReentryCase{"scriptSelectsARowInSelectAll", "selectButton", "Delta",
                                  [](TollvaneDisplay &d) { selectRow(d, QStringLiteral("Epsilon")); },
                                  [](TollvaneDisplay &d) {
                                      setChecked(d, QStringLiteral("Beta"), true);
                                      setChecked(d, QStringLiteral("Delta"), true);
                                      selectRow(d, QStringLiteral("Epsilon"));
                                      setChecked(d, QStringLiteral("Gamma"), true);
                                  }}),
    CaseName());

// A script's slot on a change of the search filter refills or clears the dialog while the search
// field's change runs; the search then leaves the list as the new document made it.
struct SearchReentryCase : NamedCase<SearchReentryCase>
{
    bool beforeTheRowsChange; // on layoutAboutToBeChanged rather than layoutChanged
    QByteArray document;
};

using DisplaySearchReentry = DisplayTestOver<SearchReentryCase>;

TEST_P(DisplaySearchReentry, slotOnTheFilterThatRefillsLeavesTheNewDocumentFiltered)
{
    const SearchReentryCase &c = GetParam();
    // A current row that the search keeps, held across the filter's change (as the top row is).
    const auto clickDelta = [](TollvaneDisplay &d) {
        QListView *list = listView(d);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(rowOf(d, QStringLiteral("Delta"))).center());
        ASSERT_EQ(list->currentIndex().data(Qt::UserRole).toString(), QStringLiteral("Delta"));
    };
    TollvaneDisplay expected;
    prepare(expected);
    clickDelta(expected);
    search(expected)->setText(QStringLiteral("e"));
    expected.setDisplayData(c.document);

    TollvaneDisplay dialog;
    const ModelTesters testers(dialog);
    prepare(dialog);
    clickDelta(dialog);
    QObject script;
    bool fired = false;
    const auto refill = [&] {
        if (std::exchange(fired, true))
            return;
        dialog.setDisplayData(c.document);
    };
    if (c.beforeTheRowsChange)
        QObject::connect(proxy(dialog), &QAbstractItemModel::layoutAboutToBeChanged, &script, refill);
    else
        QObject::connect(proxy(dialog), &QAbstractItemModel::layoutChanged, &script, refill);
    search(dialog)->setText(QStringLiteral("e"));
    ASSERT_TRUE(fired);
    expectSameDialog(dialog, expected);
    search(dialog)->clear();
    search(expected)->clear();
    expectSameDialog(dialog, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplaySearchReentry,
                         ::testing::Values(SearchReentryCase{"refilledAfterTheRowsChange", false, NewDocument},
                                           SearchReentryCase{"refilledBeforeTheRowsChange", true, NewDocument},
                                           SearchReentryCase{"clearedAfterTheRowsChange", false, QByteArray("{}")},
                                           SearchReentryCase{"clearedBeforeTheRowsChange", true, QByteArray("{}")}),
                         CaseName());

// Searching only hides rows: no save, no other current assay, no editor reload, no check change,
// and nothing is ever newly selected by it.
struct QuietSearchCase : NamedCase<QuietSearchCase>
{
    QString before;     // search text while the selection is made
    const char *select; // the assay selected before the change
    QString after;      // the new search text
    QStringList selectedAfter;
};

using DisplayQuietSearch = DisplayTestOver<QuietSearchCase>;

TEST_P(DisplayQuietSearch, searchChangeNeverSavesSwitchesOrSelects)
{
    const QuietSearchCase &c = GetParam();
    TollvaneDisplay dialog;
    const ModelTesters testers(dialog);
    dialog.setDisplayData(FiveAssays);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    search(dialog)->setText(c.before);
    selectRow(dialog, QString::fromLatin1(c.select));
    ASSERT_EQ(selectedAssays(dialog), names({c.select}));
    typeInto(displayName(dialog), QStringLiteral("unsaved"));
    const QString editorBefore = editorState(dialog);
    const QStringList savedBefore = savedAssays(dialog);
    const QStringList checkedBefore = checkedAssays(dialog);

    QSignalSpy selectionChanges(listView(dialog)->selectionModel(), &QItemSelectionModel::selectionChanged);
    search(dialog)->setText(c.after);
    for (const QList<QVariant> &change : selectionChanges)
        EXPECT_TRUE(change.at(0).value<QItemSelection>().isEmpty()) << "a row was newly selected";
    EXPECT_EQ(selectedAssays(dialog), c.selectedAfter);
    EXPECT_EQ(editorState(dialog), editorBefore);
    EXPECT_EQ(savedAssays(dialog), savedBefore);
    EXPECT_EQ(checkedAssays(dialog), checkedBefore);

    search(dialog)->clear();
    EXPECT_EQ(selectedAssays(dialog), names({c.select})) << "the current assay's row comes back selected";
    EXPECT_EQ(editorState(dialog), editorBefore);
    EXPECT_EQ(savedAssays(dialog), savedBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayQuietSearch,
    ::testing::Values(QuietSearchCase{"selectedRowHidden", QString(), "Beta", QStringLiteral("l"), {}},
                      QuietSearchCase{"firstRowHidden", QString(), "Alpha", QStringLiteral("E"), {}},
                      QuietSearchCase{"lastRowHidden", QString(), "Gamma", QStringLiteral("Alp"), {}},
                      QuietSearchCase{"rowsAboveHidden", QString(), "Delta", QStringLiteral("D"), names({"Delta"})},
                      QuietSearchCase{"rowsAboveShown", QStringLiteral("Eps"), "Epsilon", QStringLiteral("e"),
                                      names({"Epsilon"})},
                      QuietSearchCase{"everyRowHidden", QString(), "Beta", QStringLiteral("nothing matches"), {}}),
    CaseName());

TEST_F(DisplayTest, hidingAClickedRowMovesNothingToANeighbour)
{
    TollvaneDisplay dialog;
    const ModelTesters testers(dialog);
    dialog.setDisplayData(FiveAssays);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QListView *list = listView(dialog);
    const QRect beta = list->visualRect(rowOf(dialog, QStringLiteral("Beta")));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, beta.center());
    ASSERT_EQ(selectedAssays(dialog), names({"Beta"}));
    ASSERT_EQ(list->currentIndex().data(Qt::UserRole).toString(), QStringLiteral("Beta"));
    ASSERT_EQ(savedAssays(dialog), names({"Alpha"}));
    typeInto(displayName(dialog), QStringLiteral("unsaved"));
    const QString editorBefore = editorState(dialog);

    QSignalSpy selectionChanges(list->selectionModel(), &QItemSelectionModel::selectionChanged);
    search(dialog)->setText(QStringLiteral("l")); // Alpha, Delta, Epsilon
    for (const QList<QVariant> &change : selectionChanges)
        EXPECT_TRUE(change.at(0).value<QItemSelection>().isEmpty()) << "a neighbour was selected, if only in passing";
    EXPECT_TRUE(selectedAssays(dialog).isEmpty());
    EXPECT_FALSE(list->currentIndex().isValid());
    EXPECT_EQ(editorState(dialog), editorBefore);
    EXPECT_EQ(savedAssays(dialog), names({"Alpha"}));

    search(dialog)->clear();
    EXPECT_EQ(selectedAssays(dialog), names({"Beta"}));
    EXPECT_EQ(editorState(dialog), editorBefore);

    button(dialog, QDialogButtonBox::Ok)->click();
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("Beta"), QStringLiteral("alias")),
              QStringLiteral("\"unsaved\""))
        << "Beta stayed current";
}

TEST_F(DisplayTest, clickedRowThatStaysShownKeepsSelectionAndCurrentIndex)
{
    TollvaneDisplay dialog;
    const ModelTesters testers(dialog);
    dialog.setDisplayData(FiveAssays);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QListView *list = listView(dialog);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(rowOf(dialog, QStringLiteral("Gamma"))).center());
    search(dialog)->setText(QStringLiteral("m")); // Gamma only: every row above it goes
    EXPECT_EQ(selectedAssays(dialog), names({"Gamma"}));
    EXPECT_EQ(list->currentIndex().data(Qt::UserRole).toString(), QStringLiteral("Gamma"));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(checkedAssays(dialog), names({"Alpha", "Epsilon", "Gamma"})) << "space toggles the current row's box";
}

TEST_F(DisplayTest, listNeverOpensAnEditorButItsBoxesToggle)
{
    TollvaneDisplay dialog;
    const ModelTesters testers(dialog);
    dialog.setDisplayData(FiveAssays);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QListView *list = listView(dialog);
    const QPoint beta = list->visualRect(rowOf(dialog, QStringLiteral("Beta"))).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, beta);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, beta);
    QTest::keyClick(list, Qt::Key_F2);
    QTest::keyClick(list, Qt::Key_X);
    EXPECT_EQ(list->viewport()->findChild<QWidget *>(), nullptr) << "no editor was opened";
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(checkedAssays(dialog), names({"Alpha", "Beta", "Epsilon"}));
    EXPECT_EQ(itemOf(dialog, QStringLiteral("Beta"))->text(), QStringLiteral("Beta"));
}

TEST_F(DisplayTest, showAndResizeEachWriteOneMessageAndOnlyAShowReloadsTheEditor)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(R"({"A": {"alias": "stored", "default_uncertainty": 0.25}})");
    typeInto(displayName(dialog), QStringLiteral("typed"));
    typeInto(uncertainty(dialog), QStringLiteral("9"));
    MessageRecorder messages;

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QStringList shown = messages.take();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), expectedMessage("Showing", dialog));
    EXPECT_EQ(shown.filter(QStringLiteral("Showing")).size(), 1);
    for (const QString &message : shown)
        EXPECT_TRUE(message.startsWith(QStringLiteral("debug default: Resizing:  ")) ||
                    message.startsWith(QStringLiteral("debug default: Showing:  ")))
            << message.toStdString();
    EXPECT_EQ(displayName(dialog)->text(), QStringLiteral("stored"));
    EXPECT_EQ(uncertainty(dialog)->text(), QStringLiteral("0.25"));

    typeInto(displayName(dialog), QStringLiteral("typed again"));
    dialog.resize(900, 700);
    EXPECT_EQ(messages.take(), QStringList{expectedMessage("Resizing", dialog)});
    EXPECT_EQ(displayName(dialog)->text(), QStringLiteral("typed again"));

    dialog.hide();
    typeInto(displayName(dialog), QStringLiteral("typed while hidden"));
    dialog.show();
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
    EXPECT_EQ(editorState(dialog), QStringLiteral("name= alias= uncertainty=0 count=0 values=0 arithmetic"));
    EXPECT_EQ(assayNameLabel(dialog)->text(), QString());
    button(dialog, QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(dialog.isVisible());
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
    QStringList listed;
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
    QTest::keyClicks(search(dialog), QStringLiteral("zzz"));
    ASSERT_TRUE(listedAssays(dialog).isEmpty());
    button(dialog, QDialogButtonBox::Ok)->click();
    ASSERT_FALSE(dialog.isVisible()) << "OK accepts";

    dialog.setDisplayData(c.document);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.resize(dialog.width() + 10, dialog.height());
    EXPECT_EQ(editorState(dialog), c.editorAfterShow);
    search(dialog)->clear();
    EXPECT_EQ(listedAssays(dialog), c.listed);
    button(dialog, QDialogButtonBox::Ok)->click();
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
    EXPECT_GT(label->text().size(), narrow.size());
    EXPECT_LE(label->height(), 20);
}

TEST_F(DisplayTest, runReturnsTrueAfterOkWithTheEditorSaved)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(FiveAssays);
    QTimer::singleShot(0, &dialog, [&] {
        typeInto(displayName(dialog), QStringLiteral("from run"));
        button(dialog, QDialogButtonBox::Ok)->click();
    });
    EXPECT_TRUE(dialog.run());
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("Alpha"), QStringLiteral("alias")),
              QStringLiteral("\"from run\""));
}

// A caller's slot on accepted or finished reads the document the person confirmed: OK stores the
// editor before the dialog reports that it was accepted.
TEST_F(DisplayTest, okStoresTheEditorBeforeAcceptedAndFinishedAreEmitted)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(FiveAssays);
    dialog.show();
    typeInto(displayName(dialog), QStringLiteral("typed before OK"));
    QStringList heard;
    const auto aliasNow = [&](const char *signal) {
        heard.append(QString::fromLatin1(signal) + QLatin1Char('=') +
                     writtenValue(dialog.displayData(), QStringLiteral("Alpha"), QStringLiteral("alias")));
    };
    QObject::connect(&dialog, &QDialog::accepted, &dialog, [&] { aliasNow("accepted"); });
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&] { aliasNow("finished"); });
    button(dialog, QDialogButtonBox::Ok)->click();
    // (Qt emits the two in one order or the other, by its version.)
    heard.sort();
    EXPECT_EQ(heard, (QStringList{QStringLiteral("accepted=\"typed before OK\""),
                                  QStringLiteral("finished=\"typed before OK\"")}));
}

TEST_F(DisplayTest, runReturnsFalseAfterEscapeAndKeepsOnlyEarlierSaves)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(FiveAssays);
    QTimer::singleShot(0, &dialog, [&] {
        typeInto(displayName(dialog), QStringLiteral("left"));
        selectRow(dialog, QStringLiteral("Beta"));
        setChecked(dialog, QStringLiteral("Epsilon"), false);
        typeInto(displayName(dialog), QStringLiteral("dropped"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog.run());
    const QByteArray document = dialog.displayData();
    EXPECT_EQ(writtenValue(document, QStringLiteral("Alpha"), QStringLiteral("alias")), QStringLiteral("\"left\""));
    EXPECT_EQ(writtenValue(document, QStringLiteral("Beta"), QStringLiteral("alias")), QStringLiteral("\"b\""));
    EXPECT_EQ(writtenValue(document, QStringLiteral("Epsilon"), QStringLiteral("selected")), QStringLiteral("false"));

    // A second run starts from the state the first one left.
    QTimer::singleShot(0, &dialog, [&] { button(dialog, QDialogButtonBox::Ok)->click(); });
    EXPECT_TRUE(dialog.run());
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("Beta"), QStringLiteral("alias")),
              QStringLiteral("\"b\""));
    EXPECT_EQ(savedAssays(dialog), names({"Alpha", "Beta"}));
}

// However the modal loop of run() ends, the dialog is hidden when run() returns, and only OK
// gives true. (QCoreApplication::exit() ends every event loop, the dialog's too.)
struct RunEndCase : NamedCase<RunEndCase>
{
    std::function<void(TollvaneDisplay &)> end;
    bool accepted;
};

using DisplayRunEnd = DisplayTestOver<RunEndCase>;

// After QCoreApplication::exit(), every event loop returns at once until the application's own
// loop has run, as a host's does: it runs once here, and ends at once.
void runTheApplicationLoop()
{
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

TEST_P(DisplayRunEnd, runReturnsWithTheDialogHiddenAndCanRunAgain)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(FiveAssays);
    bool shownDuringRun = false;
    QTimer::singleShot(0, &dialog, [&] {
        shownDuringRun = dialog.isVisible();
        GetParam().end(dialog);
    });
    EXPECT_EQ(dialog.run(), GetParam().accepted);
    EXPECT_TRUE(shownDuringRun);
    EXPECT_FALSE(dialog.isVisible());

    runTheApplicationLoop();
    shownDuringRun = false;
    QTimer::singleShot(0, &dialog, [&] {
        shownDuringRun = dialog.isVisible();
        button(dialog, QDialogButtonBox::Ok)->click();
    });
    EXPECT_TRUE(dialog.run());
    EXPECT_TRUE(shownDuringRun);
    EXPECT_FALSE(dialog.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DisplayRunEnd,
    ::testing::Values(RunEndCase{"ok", [](TollvaneDisplay &d) { button(d, QDialogButtonBox::Ok)->click(); }, true},
                      RunEndCase{"anotherResult", [](TollvaneDisplay &d) { d.done(2); }, false},
                      RunEndCase{"applicationExit", [](TollvaneDisplay &) { QCoreApplication::exit(0); }, false},
                      RunEndCase{"applicationExitWithACode", [](TollvaneDisplay &) { QCoreApplication::exit(1); },
                                 false}),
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

// Typing into the uncertainty field and pressing Return (which accepts the dialog) in a user's
// locale: the field shows what is stored, and what is stored is what the field shows. The point is
// the decimal point everywhere; a comma is one too unless it groups digits as the locale groups
// them (test_uncertainty_validator.cpp has the commas' cases). A keystroke that would make a
// number no float holds is refused.
struct UncertaintyCase : NamedCase<UncertaintyCase>
{
    const char *typed;
    const char *shown;
    float stored;
};

// The document's text for a stored float, as QJsonDocument writes it.
QString writtenFloat(float value)
{
    const QByteArray object =
        QJsonDocument(QJsonObject{{QStringLiteral("v"), double(value)}}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(object.mid(5, object.size() - 6));
}

class DisplayUncertaintyTyping : public DisplayTestInLocale<UncertaintyCase>
{
};

TEST_P(DisplayUncertaintyTyping, fieldShowsAndStoresTheSameNumberInEveryLocale)
{
    const UncertaintyCase &c = std::get<0>(GetParam());
    TollvaneDisplay dialog;
    dialog.setDisplayData(R"({"A": {"default_uncertainty": 0.25}})");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    typeInto(uncertainty(dialog), QString::fromLatin1(c.typed));
    EXPECT_EQ(uncertainty(dialog)->text(), QString::fromLatin1(c.shown));
    QTest::keyClick(uncertainty(dialog), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(uncertainty(dialog)->text(), QString::fromLatin1(c.shown)) << "Return fixed the text up";
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("A"), QStringLiteral("default_uncertainty")),
              writtenFloat(c.stored));
}

// The same in every locale.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayUncertaintyTyping,
    ::testing::Combine(::testing::Values(UncertaintyCase{"pointHalf", "0.5", "0.5", 0.5f},
                                         UncertaintyCase{"pastDoubleRange", "1e400", "1e4", 1e4f},
                                         UncertaintyCase{"pastFloatMaximum", "3.5e38", "3.5e3", 3.5e3f},
                                         UncertaintyCase{"belowFloatMinimum", "1e-50", "1e-5", 1e-5f},
                                         UncertaintyCase{"floatMaximum", "3.4e38", "3.4e38", 3.4e38f},
                                         UncertaintyCase{"halfTypedExponent", "1e", "1e", 0.0f},
                                         UncertaintyCase{"lonePoint", ".", ".", 0.0f},
                                         UncertaintyCase{"minusRefused", "-2", "2", 2.0f},
                                         UncertaintyCase{"emptied", "", "", 0.0f},
                                         UncertaintyCase{"pointThree", "0.3", "0.3", 0.3f},
                                         // The point is the decimal point also where it groups digits.
                                         UncertaintyCase{"pointBeforeThreeDigits", "1.000", "1.000", 1.0f},
                                         UncertaintyCase{"spaceRefused", "12 500", "12500", 12500.0f}),
                       ::testing::Values("C", "en_US", "de_DE", "fr_FR")),
    CaseName());

// Where the decimal point is a comma, a comma typed is shown as typed and stored as the point.
INSTANTIATE_TEST_SUITE_P(
    CommaIsTheDecimalPoint, DisplayUncertaintyTyping,
    ::testing::Combine(::testing::Values(UncertaintyCase{"commaHalf", "0,5", "0,5", 0.5f},
                                         UncertaintyCase{"commaWithExponent", "1,5e-3", "1,5e-3", 1.5e-3f},
                                         UncertaintyCase{"commaOneAndAHalf", "1,5", "1,5", 1.5f},
                                         UncertaintyCase{"commaAfterFiveDigits", "12,500", "12,500", 12.5f},
                                         // The comma is the decimal point, so the later point is refused.
                                         UncertaintyCase{"groupedThousands", "1,000.5", "1,0005", 1.0005f}),
                       ::testing::Values("de_DE", "fr_FR")),
    CaseName());

// Where a comma groups digits (and in the C locale), a comma that groups them in threes groups
// them, and any other is the decimal point.
INSTANTIATE_TEST_SUITE_P(
    CommaGroupsDigits, DisplayUncertaintyTyping,
    ::testing::Combine(::testing::Values(UncertaintyCase{"commaHalf", "0,5", "0,5", 0.5f},
                                         UncertaintyCase{"commaWithExponent", "1,5e-3", "1,5e-3", 1.5e-3f},
                                         UncertaintyCase{"oneThousand", "1,000", "1,000", 1000.0f},
                                         UncertaintyCase{"twelveThousandFiveHundred", "12,500", "12,500", 12500.0f},
                                         UncertaintyCase{"groupedThousands", "1,000.5", "1,000.5", 1000.5f}),
                       ::testing::Values("C", "en_US")),
    CaseName());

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
    if (std::string(GetParam()) == "maximise")
        dialog.showMaximized();
    else
        dialog.resize(before.width() + 200, before.height() - 100);
    QTRY_VERIFY(dialog.size() != before);
    EXPECT_EQ(editorState(dialog), typed);
    button(dialog, QDialogButtonBox::Ok)->click();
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

namespace {

QByteArray numberedAssays(int count)
{
    QJsonObject document;
    for (int i = 0; i < count; ++i)
        document.insert(QStringLiteral("Assay %1").arg(i, 3, 10, QLatin1Char('0')), QJsonObject{});
    return QJsonDocument(document).toJson();
}

QString topRowOf(const QListView *list)
{
    return list->indexAt(QPoint(1, 1)).data(Qt::UserRole).toString();
}

} // namespace

// Scrolled down with a row at the top current, the person types into the search.
struct SearchScrollCase : NamedCase<SearchScrollCase>
{
    const char *typed;
    int scrolledTo; // the row at the top of the list before typing; -1 for the bottom
};

using DisplaySearchScroll = DisplayTestOver<SearchScrollCase>;

TEST_P(DisplaySearchScroll, typingNeverScrollsTheListToTheCurrentRow)
{
    TollvaneDisplay dialog;
    dialog.setDisplayData(numberedAssays(200));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QListView *list = listView(dialog);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(proxy(dialog)->index(0, 0)).center());
    ASSERT_EQ(list->currentIndex().row(), 0);
    QScrollBar *bar = list->verticalScrollBar();
    if (GetParam().scrolledTo < 0)
        bar->setValue(bar->maximum());
    else
        list->scrollTo(proxy(dialog)->index(GetParam().scrolledTo, 0), QAbstractItemView::PositionAtTop);
    ASSERT_GT(bar->value(), 0);
    const QString top = topRowOf(list);
    const QString bottom = list->indexAt(list->viewport()->rect().bottomLeft()).data(Qt::UserRole).toString();

    QTest::mouseClick(search(dialog), Qt::LeftButton);
    QTest::keyClicks(search(dialog), QString::fromLatin1(GetParam().typed));
    QCoreApplication::processEvents();
    EXPECT_GT(bar->value(), 0) << "the list jumped to the top";
    EXPECT_EQ(topRowOf(list), top);
    if (proxy(dialog)->rowCount() == 200) {
        EXPECT_EQ(list->indexAt(list->viewport()->rect().bottomLeft()).data(Qt::UserRole).toString(), bottom);
        EXPECT_EQ(list->currentIndex().data(Qt::UserRole).toString(), QStringLiteral("Assay 000"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplaySearchScroll,
                         ::testing::Values(SearchScrollCase{"letterThatHidesNothing", "a", -1},
                                           SearchScrollCase{"wordThatHidesNothing", "assay", -1},
                                           // Hides Assay 000, the current row, and most rows above.
                                           SearchScrollCase{"digitThatHidesRowsAboveTheTop", "1", 100}),
                         CaseName());

// The person selects an assay of a long list, then searches: while no row is selected, the
// search that shows the current assay's row again makes it the selected and current row again,
// in view, as quietly as the search itself (no save, no reload of the editor).
void clickRow(TollvaneDisplay &dialog, const QString &assay)
{
    QListView *list = listView(dialog);
    const QModelIndex row = rowOf(dialog, assay);
    list->scrollTo(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
}

struct PlaceCase : NamedCase<PlaceCase>
{
    std::function<void(TollvaneDisplay &)> steps; // after Assay 299 was clicked
    const char *selected;                         // the selected and current row after; "" for none
};

using DisplaySearchPlace = DisplayTestOver<PlaceCase>;

TEST_P(DisplaySearchPlace, currentAssaysRowShownAgainIsSelectedAndCurrentAgain)
{
    const PlaceCase &c = GetParam();
    TollvaneDisplay dialog;
    const ModelTesters testers(dialog);
    dialog.setDisplayData(numberedAssays(300));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QListView *list = listView(dialog);
    clickRow(dialog, QStringLiteral("Assay 299"));
    ASSERT_EQ(selectedAssays(dialog), QStringList{QStringLiteral("Assay 299")});
    typeInto(displayName(dialog), QStringLiteral("unsaved"));
    const QString editorBefore = editorState(dialog);

    c.steps(dialog);
    QCoreApplication::processEvents();
    const QString selected = QString::fromLatin1(c.selected);
    EXPECT_EQ(selectedAssays(dialog), selected.isEmpty() ? QStringList() : QStringList{selected});
    EXPECT_EQ(list->currentIndex().data(Qt::UserRole).toString(), selected);
    if (selected != QStringLiteral("Assay 299"))
        return;
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(rowOf(dialog, selected)))) << "the row is in view";
    EXPECT_EQ(editorState(dialog), editorBefore) << "the editor was not reloaded";
    button(dialog, QDialogButtonBox::Ok)->click();
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("Assay 299"), QStringLiteral("alias")),
              QStringLiteral("\"unsaved\""))
        << "the edit was saved once, into the assay shown";
    EXPECT_EQ(writtenValue(dialog.displayData(), QStringLiteral("Assay 000"), QStringLiteral("alias")),
              QStringLiteral("\"\""));
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplaySearchPlace,
                         ::testing::Values(
                             // "Assay 299" has no 1: the search hides it.
                             PlaceCase{"hiddenThenShownByClearingTheSearch",
                                       [](TollvaneDisplay &d) {
                                           search(d)->setText(QStringLiteral("1"));
                                           search(d)->clear();
                                       },
                                       "Assay 299"},
                             PlaceCase{"hiddenThenAnotherTextThatStillHidesIt",
                                       [](TollvaneDisplay &d) {
                                           search(d)->setText(QStringLiteral("1"));
                                           search(d)->setText(QStringLiteral("12"));
                                       },
                                       ""},
                             PlaceCase{"hiddenThenStillHiddenThenShown",
                                       [](TollvaneDisplay &d) {
                                           search(d)->setText(QStringLiteral("1"));
                                           search(d)->setText(QStringLiteral("12"));
                                           search(d)->setText(QStringLiteral("9"));
                                       },
                                       "Assay 299"},
                             PlaceCase{"hiddenThenShownAfterClear",
                                       [](TollvaneDisplay &d) {
                                           search(d)->setText(QStringLiteral("1"));
                                           child<QPushButton>(d, "clearButton")->click();
                                           search(d)->clear();
                                       },
                                       "Assay 299"},
                             PlaceCase{"hiddenThenShownByBackspace",
                                       [](TollvaneDisplay &d) {
                                           QTest::keyClicks(search(d), QStringLiteral("x1"));
                                           QTest::keyClick(search(d), Qt::Key_Backspace);
                                           QTest::keyClick(search(d), Qt::Key_Backspace);
                                       },
                                       "Assay 299"},
                             // The person chose another assay meanwhile: that one stays the selected row.
                             PlaceCase{"anotherAssaySelectedWhileHidden",
                                       [](TollvaneDisplay &d) {
                                           search(d)->setText(QStringLiteral("1"));
                                           clickRow(d, QStringLiteral("Assay 100"));
                                           search(d)->clear();
                                       },
                                       "Assay 100"}),
                         CaseName());

TEST_F(DisplayTest, nameLabelShrinksWithTheDialogAfterAWideningAndItsElisionFollows)
{
    // The width the dialog takes when asked for 450 pixels with a short name.
    TollvaneDisplay shortName;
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
    dialog.resize(1600, dialog.height());
    ASSERT_EQ(label->text(), elided());
    const int wideText = int(label->text().size());

    dialog.resize(450, dialog.height());
    EXPECT_EQ(dialog.width(), narrowest);
    EXPECT_EQ(label->text(), elided());
    EXPECT_LT(label->text().size(), wideText);
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width());
}

// Whatever the names and wherever the long one is, the list never scrolls sideways: a row is as
// wide as the list, and its name is elided in the middle, whole in its tooltip.
struct ListWidthCase : NamedCase<ListWidthCase>
{
    int longRow;
};

using DisplayListWidth = DisplayTestOver<ListWidthCase>;

TEST_P(DisplayListWidth, rowsAreAsWideAsTheListAndCarryTheirNameAsTooltip)
{
    const QString stem = QStringLiteral("Kinetic solubility in phosphate buffer after 24 h shaking, nephelometric "
                                        "read-out, compound from DMSO stock, ");
    QStringList assays;
    for (const char *end : {"pH 5.0", "pH 6.5", "pH 7.4", "pH 7.4 (repeat)"})
        assays.append(stem + QString::fromLatin1(end));
    QJsonObject document;
    for (int i = 0; i < 6; ++i)
        document.insert(QStringLiteral("%1 short").arg(i), QJsonObject{});
    for (const QString &assay : std::as_const(assays))
        document.insert(GetParam().longRow == 0 ? QStringLiteral("0") + assay : QStringLiteral("9") + assay,
                        QJsonObject{});
    TollvaneDisplay dialog;
    dialog.setDisplayData(QJsonDocument(document).toJson());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QListView *list = listView(dialog);
    EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);
    for (const int width : {dialog.width(), 500, 1400}) {
        dialog.resize(width, dialog.height());
        QCoreApplication::processEvents();
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << width;
        for (int row = 0; row < proxy(dialog)->rowCount(); ++row) {
            const QModelIndex index = proxy(dialog)->index(row, 0);
            EXPECT_EQ(list->visualRect(index).width(), list->viewport()->width()) << row << " at " << width;
            EXPECT_EQ(toolTipOver(list, index), index.data(Qt::UserRole).toString()) << row << " at " << width;
        }
    }
    QTRY_VERIFY(noToolTipWindow());
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayListWidth,
                         ::testing::Values(ListWidthCase{"longNamesFirst", 0}, ListWidthCase{"longNamesLast", 1}),
                         CaseName());
