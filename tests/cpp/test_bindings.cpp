// The module seen from both sides: a script's calls made in an embedded interpreter, and what
// they did to the dialog read in C++, where the widgets can be seen. A binding that drops or
// mangles its argument, or that keeps the dialog alive after the script let go of it, fails here.
#include "module/progress_dialog_caster.h"
#include "module/tollvane_display_caster.h"
#include "module/tollvane_selection_caster.h"
#include "qt_test.h"

#include <gtest/gtest.h>

#include <pybind11/eval.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <QLabel>
#include <QPointer>
#include <QTreeWidget>

#include <functional>
#include <string>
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

struct ItemsCase
{
    const char *name;
    const char *items; // a Python expression
    Tree tree;
};

void PrintTo(const ItemsCase &c, std::ostream *out)
{
    *out << c.name;
}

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
        ItemsCase{"megabyteNames", R"({"\u00e9" * 524288: ["\u00e9" * 524288]})", {{megabyte(), {megabyte()}}}}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

struct TextCase
{
    const char *name;
    const char *text; // a Python expression
    QString expected;
};

void PrintTo(const TextCase &c, std::ostream *out)
{
    *out << c.name;
}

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
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

struct LifetimeCase
{
    const char *name;
    std::function<QDialog *(py::handle)> dialogOf;
};

void PrintTo(const LifetimeCase &c, std::ostream *out)
{
    *out << c.name;
}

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

// A dialog that went under its Python object (as at the end of the QApplication, which deletes
// every dialog still owned): each later call raises RuntimeError, and dropping the object after
// it deletes nothing a second time.
TEST_P(DialogLifetimeFromPython, everyCallOnADialogThatIsGoneRaisesRuntimeError)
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
                                 " dialog no longer exists: it was deleted when its QApplication was destroyed";
    EXPECT_EQ(scope["messages"].cast<std::vector<std::string>>(), std::vector<std::string>(2, expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialogLifetimeFromPython,
    ::testing::Values(
        LifetimeCase{"ProgressDialog", [](py::handle d) -> QDialog * { return d.cast<ProgressDialog *>(); }},
        LifetimeCase{"TollvaneDisplay", [](py::handle d) -> QDialog * { return d.cast<TollvaneDisplay *>(); }},
        LifetimeCase{"TollvaneSelection", [](py::handle d) -> QDialog * { return d.cast<TollvaneSelection *>(); }}),
    [](const auto &info) { return std::string(info.param.name); });
