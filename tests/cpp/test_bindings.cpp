// The module seen from both sides: a script's calls made in an embedded interpreter, and what
// they did to the dialog read in C++, where the widgets can be seen. A binding that drops or
// mangles its argument, or that keeps the dialog alive after the script let go of it, fails here.
#include "dialogs/progress_dialog.h"
#include "dialogs/tollvane_display.h"
#include "dialogs/tollvane_selection.h"
#include "module/dialog_casters.h"
#include "qt_test.h"

#include <gtest/gtest.h>

#include <pybind11/eval.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace {

// One interpreter for the whole executable, finalized before the QApplication goes, which
// imports the module from the build's library file (the one this executable is linked with) by
// Python's standard finder, as an installed copy is imported. Started and finalized as the host
// does it: pybind11's scoped_interpreter would also delete the module's pybind11 internals at the
// end and so leave the type objects they hold unreachable (LeakSanitizer reports them).
class PythonEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        PyConfig config;
        PyConfig_InitIsolatedConfig(&config);
        PyStatus status = PyConfig_SetBytesString(&config, &config.home, TOLLVANE_PYTHON_HOME);
        if (!PyStatus_Exception(status))
            status = Py_InitializeFromConfig(&config);
        PyConfig_Clear(&config);
        ASSERT_FALSE(PyStatus_Exception(status)) << (status.err_msg ? status.err_msg : "");
        py::module_::import("sys").attr("path").attr("insert")(0, TOLLVANE_MODULE_DIRECTORY);
    }

    void TearDown() override { EXPECT_EQ(Py_FinalizeEx(), 0); }
};

const auto *const pythonEnvironment = ::testing::AddGlobalTestEnvironment(new PythonEnvironment);

// Runs `code` with the module imported as TollvaneWidgets; returns the variable `dialog`.
py::object runScript(const char *code)
{
    py::dict scope;
    scope["TollvaneWidgets"] = py::module_::import("TollvaneWidgets");
    py::exec(code, scope);
    return scope["dialog"];
}

using Tree = std::vector<std::pair<QString, QStringList>>;

Tree treeOf(const TollvaneSelection &dialog)
{
    const auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    Tree result;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        const QTreeWidgetItem *group = tree->topLevelItem(g);
        QStringList libraries;
        for (int l = 0; l < group->childCount(); ++l)
            libraries.append(group->child(l)->text(0));
        result.emplace_back(group->text(0), libraries);
    }
    return result;
}

QString megabyte()
{
    return QString(512 * 1024, QChar(0xe9)); // 1 MiB of UTF-8
}

struct ItemsCase : NamedCase<ItemsCase>
{
    const char *items; // a Python expression
    Tree tree;
};

class SetAvailableItemsFromPython : public ::testing::TestWithParam<ItemsCase>
{
};

} // namespace

TEST_P(SetAvailableItemsFromPython, fillsTheTreeWithTheScriptsGroupsAndLibraries)
{
    const std::string code = std::string("dialog = TollvaneWidgets.TollvaneSelection()\n"
                                         "dialog.setAvailableItems(") +
                             GetParam().items + ")\n";
    const py::object dialog = runScript(code.c_str());
    EXPECT_EQ(treeOf(dialog.cast<const TollvaneSelection &>()), GetParam().tree);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetAvailableItemsFromPython,
    ::testing::Values(
        ItemsCase{"emptyDict", "{}", {}},
        ItemsCase{"listsInKeyOrder",
                  R"({"Kinase panel": ["KP-001", "KP-002"], "Fragments": []})",
                  {{QStringLiteral("Fragments"), {}},
                   {QStringLiteral("Kinase panel"), {QStringLiteral("KP-001"), QStringLiteral("KP-002")}}}},
        ItemsCase{"tupleValue",
                  R"({"Tuple": ("a", "b")})",
                  {{QStringLiteral("Tuple"), {QStringLiteral("a"), QStringLiteral("b")}}}},
        ItemsCase{
            "nonAsciiAndEmptyNames",
            R"({"Gruppe \u00c4": ["\u00e9-1", "\u65e5\u672c-2", "\U0001f600"], "": [""]})",
            {{QString(), {QString()}},
             {QString::fromUtf8("Gruppe \u00c4"),
              {QString::fromUtf8("\u00e9-1"), QString::fromUtf8("\u65e5\u672c-2"), QString::fromUtf8("\U0001f600")}}}},
        ItemsCase{"duplicateLibraries",
                  R"({"G": ["a", "a"]})",
                  {{QStringLiteral("G"), {QStringLiteral("a"), QStringLiteral("a")}}}},
        ItemsCase{"bytesKeysBesideStrKeys",
                  R"({b"G": ["a"], "H": [b"b"], b"dup": [], "dup2": []})",
                  {{QStringLiteral("G"), {QStringLiteral("a")}},
                   {QStringLiteral("H"), {QStringLiteral("b")}},
                   {QStringLiteral("dup"), {}},
                   {QStringLiteral("dup2"), {}}}},
        ItemsCase{"megabyteNames", R"({"\u00e9" * 524288: ["\u00e9" * 524288]})", {{megabyte(), {megabyte()}}}}),
    CaseName());

TEST(SetAvailableItemsWithKeysNamingOneGroup, raisesTypeErrorAndLeavesTheTreeAsItWas)
{
    const py::object dialog = runScript("dialog = TollvaneWidgets.TollvaneSelection()\n"
                                        "dialog.setAvailableItems({'Kept': ['K-1']})\n"
                                        "try:\n"
                                        "    dialog.setAvailableItems({'A': ['a'], 'dup': ['s'], b'dup': ['b']})\n"
                                        "except TypeError:\n"
                                        "    pass\n"
                                        "else:\n"
                                        "    raise AssertionError('no TypeError')\n");
    EXPECT_EQ(treeOf(dialog.cast<const TollvaneSelection &>()),
              (Tree{{QStringLiteral("Kept"), {QStringLiteral("K-1")}}}));
}

namespace {

struct TextCase : NamedCase<TextCase>
{
    const char *text; // a Python expression
    QString expected;
};

class ProgressTextsFromPython : public ::testing::TestWithParam<TextCase>
{
};

} // namespace

TEST_P(ProgressTextsFromPython, setMessageAndSetWindowTitleShowTheWholeText)
{
    const std::string code = std::string("dialog = TollvaneWidgets.ProgressDialog()\n"
                                         "dialog.setMessage(") +
                             GetParam().text + ")\ndialog.setWindowTitle(" + GetParam().text + ")\n";
    const py::object dialog = runScript(code.c_str());
    const auto &progress = dialog.cast<const ProgressDialog &>();
    // A text too wide for the screen is shown cut, and whole in the label's tooltip.
    const QLabel *label = progress.findChild<QLabel *>(QStringLiteral("label"));
    EXPECT_EQ(label->toolTip().isEmpty() ? label->text() : label->toolTip(), GetParam().expected);
    EXPECT_EQ(progress.windowTitle(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressTextsFromPython,
                         ::testing::Values(TextCase{"ascii", R"("Fetching")", QStringLiteral("Fetching")},
                                           TextCase{"nonAscii", R"("Abfrage \u00e4 \u65e5\u672c \U0001f600")",
                                                    QString::fromUtf8("Abfrage \u00e4 \u65e5\u672c \U0001f600")},
                                           TextCase{"empty", R"("")", QString()},
                                           TextCase{"megabyte", R"("\u00e9" * 524288)", megabyte()}),
                         CaseName());

namespace {

struct LifetimeCase : NamedCase<LifetimeCase>
{
    std::function<QDialog *(py::handle)> dialogOf;
};

// Each class, with the way to its dialog from its Python object.
const LifetimeCase ProgressCase{"ProgressDialog", [](py::handle d) -> QDialog * { return d.cast<ProgressDialog *>(); }};
const LifetimeCase DisplayCase{"TollvaneDisplay",
                               [](py::handle d) -> QDialog * { return d.cast<TollvaneDisplay *>(); }};
const LifetimeCase SelectionCase{"TollvaneSelection",
                                 [](py::handle d) -> QDialog * { return d.cast<TollvaneSelection *>(); }};

class DialogLifetimeFromPython : public ::testing::TestWithParam<LifetimeCase>
{
};

} // namespace

TEST_P(DialogLifetimeFromPython, deleteThenDropDestroysTheDialog)
{
    const std::string code = std::string("dialog = TollvaneWidgets.") + GetParam().name + "()\ndialog.delete()\n";
    py::object dialog = runScript(code.c_str());
    const QPointer<QDialog> alive = GetParam().dialogOf(dialog);
    ASSERT_FALSE(alive.isNull());
    dialog = py::none(); // the script's last reference
    py::module_::import("gc").attr("collect")();
    EXPECT_TRUE(alive.isNull());
}

// A dialog that went under its Python object, deleted by other code (as PyQt6's sip.delete does):
// each later call raises RuntimeError saying so, and dropping the object after it deletes nothing
// a second time. (The end of the QApplication, the other way a dialog goes, is tested in the
// applications that the PyQt6 host tests make and destroy.)
TEST_P(DialogLifetimeFromPython, everyCallOnADialogDeletedByOtherCodeRaisesRuntimeError)
{
    const std::string code = std::string("dialog = TollvaneWidgets.") + GetParam().name + "()\n";
    py::dict scope;
    scope["TollvaneWidgets"] = py::module_::import("TollvaneWidgets");
    py::exec(code.c_str(), scope);
    delete GetParam().dialogOf(scope["dialog"]);
    py::exec(R"(
messages = []
method = {"ProgressDialog": "show", "TollvaneDisplay": "displayData", "TollvaneSelection": "selectedItems"}
for call in (getattr(dialog, method[type(dialog).__name__]), dialog.delete):
    try:
        call()
        messages.append("no error")
    except RuntimeError as error:
        messages.append(str(error))
dialog = None
)",
             scope);
    py::module_::import("gc").attr("collect")();
    const std::string expected = std::string("TollvaneWidgets.") + GetParam().name +
                                 " dialog no longer exists: it was deleted by other code (such as sip.delete or "
                                 "deleteLater)";
    EXPECT_EQ(scope["messages"].cast<std::vector<std::string>>(), std::vector<std::string>(2, expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogLifetimeFromPython, ::testing::Values(ProgressCase, DisplayCase, SelectionCase),
                         CaseName());

namespace {

class OneSetOfDialogClasses : public ::testing::TestWithParam<LifetimeCase>
{
};

} // namespace

// This program links the dialogs' library and imports the module, which carries the dialogs too:
// the dynamic loader binds the module's uses of the exported classes to the library loaded first,
// so a dialog a script makes is of the library's class, meta-object and all (qobject_cast and
// findChild by class see it), never of a second copy.
TEST_P(OneSetOfDialogClasses, aDialogTheScriptMakesIsOfTheLinkedLibrarysClass)
{
    const std::string code = std::string("dialog = TollvaneWidgets.") + GetParam().name + "()\n";
    const py::object dialog = runScript(code.c_str());
    const QDialog *made = GetParam().dialogOf(dialog);
    const QMetaObject *linked = GetParam().name == std::string("ProgressDialog") ? &ProgressDialog::staticMetaObject
                                : GetParam().name == std::string("TollvaneDisplay")
                                    ? &TollvaneDisplay::staticMetaObject
                                    : &TollvaneSelection::staticMetaObject;
    EXPECT_EQ(made->metaObject(), linked);
    EXPECT_EQ(linked->cast(made), made); // what qobject_cast asks
}

INSTANTIATE_TEST_SUITE_P(Cases, OneSetOfDialogClasses, ::testing::Values(ProgressCase, DisplayCase, SelectionCase),
                         CaseName());

namespace {

// The calls a script can make on each class, as Python statements, each in one line.
struct ThreadCase : NamedCase<ThreadCase>
{
    std::vector<std::pair<const char *, const char *>> calls; // the member named, the statement
    std::function<void(py::handle)> expectUntouched;
};

class DialogsOffTheGuiThread : public ::testing::TestWithParam<ThreadCase>
{
};

} // namespace

// Python lets any thread call a method; a worker of the script's calling one must neither touch
// the widgets (the GUI thread may be painting them) nor run a modal loop that would never get
// its events. Each call raises before it reaches Qt, and the dialog is as it was.
TEST_P(DialogsOffTheGuiThread, everyMethodAndPropertyRaisesRuntimeErrorNamingIt)
{
    py::dict scope;
    scope["TollvaneWidgets"] = py::module_::import("TollvaneWidgets");
    py::exec((std::string("dialog = TollvaneWidgets.") + GetParam().name + "()\n").c_str(), scope);
    py::list statements;
    for (const auto &call : GetParam().calls)
        statements.append(call.second);
    scope["statements"] = statements;
    py::exec(R"(
import threading
messages = []
def worker():
    for statement in statements:
        try:
            exec(statement, {"dialog": dialog})
            messages.append("no error")
        except RuntimeError as error:
            messages.append(str(error))
thread = threading.Thread(target=worker)
thread.start()
thread.join()
)",
             scope);
    std::vector<std::string> expected;
    for (const auto &call : GetParam().calls)
        expected.push_back(std::string("TollvaneWidgets.") + GetParam().name + "." + call.first +
                           " was called from another thread: the dialogs can only be used on the GUI thread, the "
                           "one that created the QApplication");
    EXPECT_EQ(scope["messages"].cast<std::vector<std::string>>(), expected);
    GetParam().expectUntouched(scope["dialog"]);
    scope.clear();
    py::module_::import("gc").attr("collect")(); // the tracebacks' frames held the dialog
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialogsOffTheGuiThread,
    ::testing::Values(ThreadCase{"ProgressDialog",
                                 {{"reject", "dialog.reject()"},
                                  {"cancelled", "dialog.cancelled()"},
                                  {"setMessage", "dialog.setMessage('Fetching')"},
                                  {"tick", "dialog.tick()"},
                                  {"setWindowTitle", "dialog.setWindowTitle('Fetching')"},
                                  {"modal", "dialog.modal"},
                                  {"modal", "dialog.modal = True"},
                                  {"show", "dialog.show()"},
                                  {"hide", "dialog.hide()"},
                                  {"delete", "dialog.delete()"}},
                                 [](py::handle d) {
                                     const auto &dialog = d.cast<const ProgressDialog &>();
                                     EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("label"))->text(),
                                               QStringLiteral("TextLabel"));
                                     EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Query Progress"));
                                     EXPECT_FALSE(dialog.cancelled());
                                     EXPECT_FALSE(dialog.isModal());
                                     EXPECT_FALSE(dialog.isVisible());
                                 }},
                      ThreadCase{"TollvaneDisplay",
                                 {{"run", "dialog.run()"},
                                  {"setDisplayData", "dialog.setDisplayData('{\"IC50\": {}}')"},
                                  {"displayData", "dialog.displayData()"},
                                  {"delete", "dialog.delete()"}},
                                 [](py::handle d) {
                                     auto &dialog = d.cast<TollvaneDisplay &>();
                                     EXPECT_FALSE(dialog.isVisible());
                                     EXPECT_EQ(dialog.displayData(), QByteArray("{\n}\n"));
                                 }},
                      ThreadCase{"TollvaneSelection",
                                 {{"run", "dialog.run()"},
                                  {"setAvailableItems", "dialog.setAvailableItems({'GPCR': ['GP-101']})"},
                                  {"selectedItems", "dialog.selectedItems()"},
                                  {"aggregationMode", "dialog.aggregationMode()"},
                                  {"delete", "dialog.delete()"}},
                                 [](py::handle d) {
                                     const auto &dialog = d.cast<const TollvaneSelection &>();
                                     EXPECT_FALSE(dialog.isVisible());
                                     EXPECT_TRUE(treeOf(dialog).empty());
                                 }}),
    CaseName());

namespace {

struct DropCase : NamedCase<DropCase>
{
    const char *drop; // Python statements that let go of `dialog` on a worker thread
};

class DialogDroppedOnAWorker : public ::testing::TestWithParam<std::tuple<LifetimeCase, DropCase>>
{
};

} // namespace

// Python's collector runs on whichever thread allocates, and a worker may hold the last reference:
// the dialog is then deleted on the GUI thread, at its next turn of the event loop, and its window
// goes with it; nothing of Qt runs on the worker.
TEST_P(DialogDroppedOnAWorker, isDeletedOnTheGuiThreadAtItsNextTurn)
{
    const auto &[dialogCase, dropCase] = GetParam();
    py::dict scope;
    scope["TollvaneWidgets"] = py::module_::import("TollvaneWidgets");
    py::exec((std::string("dialog = TollvaneWidgets.") + dialogCase.name + "()\n").c_str(), scope);
    QPointer<QDialog> alive = dialogCase.dialogOf(scope["dialog"]);
    alive->show();
    const QThread *deletedOn = nullptr;
    QObject::connect(alive, &QObject::destroyed, [&deletedOn] { deletedOn = QThread::currentThread(); });

    py::exec(dropCase.drop, scope);
    EXPECT_FALSE(alive.isNull()) << "deleted before the GUI thread's next turn";
    QCoreApplication::processEvents();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(deletedOn, QThread::currentThread());
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogDroppedOnAWorker,
                         ::testing::Combine(::testing::Values(ProgressCase, DisplayCase, SelectionCase),
                                            ::testing::Values(DropCase{"cycleCollectedOnAWorker", R"(
import gc, threading
class Owner:
    def __init__(self, dialog):
        self.dialog = dialog
        self.callback = self.refresh
    def refresh(self):
        pass
gc.disable()
owner = Owner(dialog)
dialog = owner = None
collector = threading.Thread(target=gc.collect)
collector.start()
collector.join()
gc.enable()
)"},
                                                              DropCase{"lastReferenceDroppedOnAWorker", R"(
import threading
held = [dialog]
dialog = None
dropper = threading.Thread(target=held.clear)
dropper.start()
dropper.join()
)"})),
                         CaseName());

namespace {

class InterruptedRun : public ::testing::TestWithParam<LifetimeCase>
{
};

} // namespace

// Ctrl-C while run() waits for the person: the dialog is rejected and hidden, and run() raises
// KeyboardInterrupt, as a blocking Python call does.
TEST_P(InterruptedRun, ctrlCRejectsTheDialogAndRaisesKeyboardInterrupt)
{
    py::dict scope;
    scope["TollvaneWidgets"] = py::module_::import("TollvaneWidgets");
    py::exec((std::string("import signal\n"
                          "previous = signal.signal(signal.SIGINT, signal.default_int_handler)\n"
                          "dialog = TollvaneWidgets.") +
              GetParam().name + "()\n")
                 .c_str(),
             scope);
    QPointer<QDialog> dialog = GetParam().dialogOf(scope["dialog"]);
    bool shownWhenInterrupted = false;
    QTimer::singleShot(100, dialog, [&] {
        shownWhenInterrupted = dialog->isVisible();
        std::raise(SIGINT);
    });
    py::exec(R"(
try:
    outcome = dialog.run()
except KeyboardInterrupt:
    outcome = "KeyboardInterrupt"
finally:
    signal.signal(signal.SIGINT, previous)
)",
             scope);
    EXPECT_TRUE(shownWhenInterrupted);
    EXPECT_EQ(py::str(scope["outcome"]).cast<std::string>(), "KeyboardInterrupt");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

INSTANTIATE_TEST_SUITE_P(Cases, InterruptedRun, ::testing::Values(DisplayCase, SelectionCase), CaseName());

namespace {

struct DeletedPartCase : NamedCase<DeletedPartCase>
{
    const char *create; // Python statements that make `dialog` and fill it
    const char *part;   // the object name of the part deleted from outside
    const char *call;   // a Python expression that needs the part
    const char *member; // the member named in the error
};

class DeletedPartFromPython : public ::testing::TestWithParam<DeletedPartCase>
{
};

// The message a call gives once a part of the dialog was deleted by other code (a PyQt6 script's
// sip.delete), or "no error". Runs in a child process: what the dialog itself does afterwards
// (its destructor included) is the dialog's own concern, tested with the dialogs.
std::string messageAfterDeleting(const DeletedPartCase &row)
{
    py::dict scope;
    scope["TollvaneWidgets"] = py::module_::import("TollvaneWidgets");
    py::exec(row.create, scope);
    const std::string className = py::str(py::type::of(scope["dialog"]).attr("__name__"));
    QDialog *dialog = nullptr;
    for (const LifetimeCase &dialogCase : {ProgressCase, DisplayCase, SelectionCase}) {
        if (className == dialogCase.name)
            dialog = dialogCase.dialogOf(scope["dialog"]);
    }
    QObject *part = dialog ? dialog->findChild<QObject *>(QString::fromUtf8(row.part)) : nullptr;
    if (!part)
        return std::string("no part ") + row.part + " in " + className;
    delete part;
    scope["call"] = py::eval(std::string("lambda: ") + row.call, scope);
    py::exec(R"(
try:
    call()
    message = "no error"
except RuntimeError as error:
    message = str(error)
)",
             scope);
    return scope["message"].cast<std::string>();
}

} // namespace

// The next call that needs a part deleted from outside raises RuntimeError naming the member and
// the part, before it reaches the dialog.
TEST_P(DeletedPartFromPython, theCallThatNeedsItRaisesRuntimeErrorNamingIt)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const DeletedPartCase &row = GetParam();
    const std::string className = std::string(row.create).substr(std::strlen("dialog = TollvaneWidgets."));
    const std::string expected = "TollvaneWidgets." + className.substr(0, className.find('(')) + "." + row.member +
                                 ": the dialog's " + row.part + " was deleted";
    EXPECT_EXIT(
        {
            const std::string message = messageAfterDeleting(row);
            std::fprintf(stderr, "message: %s\n", message.c_str());
            std::fflush(stderr);
            std::_Exit(message == expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "message: ")
        << expected;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeletedPartFromPython,
    ::testing::Values(
        DeletedPartCase{"progressLabelSetMessage", "dialog = TollvaneWidgets.ProgressDialog()", "label",
                        "dialog.setMessage('Fetching')", "setMessage"},
        DeletedPartCase{"progressLabelTick", "dialog = TollvaneWidgets.ProgressDialog()", "label", "dialog.tick()",
                        "tick"},
        DeletedPartCase{"progressLayoutTick", "dialog = TollvaneWidgets.ProgressDialog()", "verticalLayout",
                        "dialog.tick()", "tick"},
        DeletedPartCase{"selectionTreeSelectedItems",
                        "dialog = TollvaneWidgets.TollvaneSelection()\ndialog.setAvailableItems({'G': ['a']})",
                        "treeWidget", "dialog.selectedItems()", "selectedItems"},
        DeletedPartCase{"selectionTreeSetAvailableItems", "dialog = TollvaneWidgets.TollvaneSelection()", "treeWidget",
                        "dialog.setAvailableItems({'G': ['a']})", "setAvailableItems"},
        DeletedPartCase{"selectionTreeRun", "dialog = TollvaneWidgets.TollvaneSelection()", "treeWidget",
                        "dialog.run()", "run"},
        DeletedPartCase{"selectionButtonsRun", "dialog = TollvaneWidgets.TollvaneSelection()", "buttonBox",
                        "dialog.run()", "run"},
        DeletedPartCase{"selectionCompoundAggregationMode", "dialog = TollvaneWidgets.TollvaneSelection()",
                        "rbCompound", "dialog.aggregationMode()", "aggregationMode"},
        DeletedPartCase{"displayListSetDisplayData", "dialog = TollvaneWidgets.TollvaneDisplay()", "listView",
                        "dialog.setDisplayData('{\"IC50\": {}}')", "setDisplayData"},
        DeletedPartCase{"displayNameLabelSetDisplayData", "dialog = TollvaneWidgets.TollvaneDisplay()",
                        "assayNameLabel", "dialog.setDisplayData('{\"IC50\": {}}')", "setDisplayData"},
        DeletedPartCase{"displayAliasSetDisplayData", "dialog = TollvaneWidgets.TollvaneDisplay()",
                        "lineEditDisplayName", "dialog.setDisplayData('{\"IC50\": {}}')", "setDisplayData"},
        DeletedPartCase{"displayUncertaintyRun", "dialog = TollvaneWidgets.TollvaneDisplay()", "lineEditUncertainty",
                        "dialog.run()", "run"},
        DeletedPartCase{"displayCountBoxRun", "dialog = TollvaneWidgets.TollvaneDisplay()", "cbDisplayCount",
                        "dialog.run()", "run"},
        DeletedPartCase{"displayModelDisplayData",
                        "dialog = TollvaneWidgets.TollvaneDisplay()\ndialog.setDisplayData('{\"IC50\": {}}')",
                        "assayModel", "dialog.displayData()", "displayData"},
        DeletedPartCase{"displayGeometricSetDisplayData", "dialog = TollvaneWidgets.TollvaneDisplay()", "rbgeometric",
                        "dialog.setDisplayData('{}')", "setDisplayData"}),
    CaseName());
