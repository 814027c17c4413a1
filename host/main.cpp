// tollvane-host: a stand-in for the desktop application that the module is made for. It creates
// the QApplication first, embeds Python 3.13 and runs a script on the GUI thread with the GIL
// held, with the built library importable as the module TollvaneWidgets:
//
//   tollvane-host SCRIPT [ARGS...]     run SCRIPT as __main__
//   tollvane-host -m MODULE [ARGS...]  run a module (tollvane-host -m pytest tests/python)
//   tollvane-host -c CODE [ARGS...]    run CODE
//
// The command line is read as python3.13 reads it. The exit status is the script's.
//
// For tests, TOLLVANE_HOST_DISMISS_MODAL=accept (or reject) answers every modal dialog as soon
// as it is shown, so that a script can run dialogs without a person: accept presses OK, as a
// person would, and where OK cannot be pressed (disabled or hidden) it warns and rejects the
// dialog instead; reject rejects it. Any other value ends the host at once with status 2.
// Without it, on Qt's offscreen platform, the first modal dialog shown says on stderr that
// nobody can answer it and names the variable.
//
// TOLLVANE_WIDGETS_LIBRARY=FILE loads the module from FILE instead of the build's library; set
// empty, the module is found on sys.path as any other (an installed copy, say).
//
// As a localised Qt application does, the host installs Qt's own translations for the user's
// locale (LANG, LC_ALL, LC_MESSAGES) from Qt's translations folder, and the module's from the
// build's translations folder. TOLLVANE_HOST_TRANSLATIONS=FILE.qm installs that file instead of
// the module's; a file that does not load ends the host at once.
//
// The project's virtual environment (TOLLVANE_HOST_SITE_PACKAGES) comes before the base
// interpreter's site-packages on sys.path, as in the environment's own python. pytest-qt, which
// the environment has for the PyQt6 example, is left out of pytest runs while no Qt binding for
// Python can be imported: it would refuse to load.
#include <Python.h>

#include "host_translations.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QPushButton>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes TollvaneWidgets importable from the library file (the standard finder only looks for
// files named after the module) and puts the project's virtual environment on sys.path.
const char *const SetupCode = R"PY(
import importlib.machinery, importlib.util, os, site, sys

def _venv_first():
    before = list(sys.path)
    site.addsitedir(os.environ.get("TOLLVANE_HOST_SITE_PACKAGES", ""))
    added = [entry for entry in sys.path if entry not in before]
    packages = [i for i, entry in enumerate(before) if entry.endswith(("site-packages", "dist-packages"))]
    at = packages[0] if packages else len(before)
    sys.path[:] = before[:at] + added + before[at:]

_venv_first()
del _venv_first

if not any(importlib.util.find_spec(binding) for binding in ("PyQt6", "PySide6", "PyQt5")):
    os.environ["PYTEST_ADDOPTS"] = (os.environ.get("PYTEST_ADDOPTS", "") + " -p no:pytest-qt").strip()

class _TollvaneWidgetsFinder:
    path = os.environ.get("TOLLVANE_WIDGETS_LIBRARY", "")

    @classmethod
    def find_spec(cls, name, path=None, target=None):
        if name != "TollvaneWidgets" or not cls.path:
            return None
        loader = importlib.machinery.ExtensionFileLoader(name, cls.path)
        return importlib.util.spec_from_file_location(name, cls.path, loader=loader)

sys.meta_path.insert(0, _TollvaneWidgetsFinder)
del _TollvaneWidgetsFinder
)PY";

class ModalDismisser : public QObject
{
public:
    explicit ModalDismisser(bool accept)
        : m_accept(accept)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (event->type() == QEvent::Show && dialog && dialog->isModal()) {
            // Once the dialog is shown: answered now, it would be hidden before its loop runs.
            const auto answerShown = [this, dialog] { answer(dialog); };
            QMetaObject::invokeMethod(dialog, answerShown, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void answer(QDialog *dialog) const
    {
        if (!m_accept) {
            dialog->reject();
            return;
        }
        const auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QPushButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        if (!ok) {
            dialog->accept();
        } else if (ok->isVisible() && ok->isEnabled()) {
            ok->click();
        } else {
            std::fprintf(stderr,
                         "tollvane-host: TOLLVANE_HOST_DISMISS_MODAL=accept, but OK of %s cannot be pressed (%s); "
                         "the dialog is rejected\n",
                         dialog->metaObject()->className(), ok->isVisible() ? "disabled" : "hidden");
            dialog->reject();
        }
    }

    bool m_accept;
};

// Says once that a modal dialog is waiting where nobody can see it (Qt's offscreen platform), so
// that a script author whose run() never returns learns why.
class OffscreenModalNotice : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *dialog = qobject_cast<QDialog *>(watched);
        if (event->type() == QEvent::Show && dialog && dialog->isModal()) {
            std::fprintf(stderr,
                         "tollvane-host: a modal %s is shown on Qt's offscreen platform, where nobody can answer it; "
                         "set TOLLVANE_HOST_DISMISS_MODAL=accept or reject to answer every modal dialog, or run "
                         "the script with a display\n",
                         dialog->metaObject()->className());
            QCoreApplication::instance()->removeEventFilter(this);
        }
        return false;
    }
};

void setDefault(const char *name, const char *value)
{
    if (!std::getenv(name))
        setenv(name, value, 0);
}

bool hasDisplay()
{
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

int fail(PyStatus status, PyConfig *config)
{
    PyConfig_Clear(config);
    if (PyStatus_IsExit(status))
        return status.exitcode;
    Py_ExitStatusException(status);
}

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM") && !hasDisplay()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::fputs("tollvane-host: no display, using Qt's offscreen platform\n", stderr);
    }
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        // Qt wants a private runtime directory and warns on every start without one.
        const std::string runtime = "/tmp/runtime-" + std::to_string(getuid());
        if (mkdir(runtime.c_str(), 0700) == 0 || errno == EEXIST)
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        else
            std::fprintf(stderr, "tollvane-host: cannot create %s (%s); Qt picks a runtime directory itself\n",
                         runtime.c_str(), std::strerror(errno));
    }
    setDefault("TOLLVANE_WIDGETS_LIBRARY", TOLLVANE_HOST_MODULE_PATH);
    setDefault("TOLLVANE_HOST_SITE_PACKAGES", TOLLVANE_HOST_SITE_PACKAGES);

    // Qt gets the program name only: every other argument belongs to the script.
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    int status;
    {
        QApplication app(qtArgc, qtArgv);
        const QByteArray dismiss = qgetenv("TOLLVANE_HOST_DISMISS_MODAL");
        if (!dismiss.isEmpty() && dismiss != "accept" && dismiss != "reject") {
            std::fprintf(stderr, "tollvane-host: TOLLVANE_HOST_DISMISS_MODAL is \"%s\"; it must be accept or reject\n",
                         dismiss.constData());
            return 2;
        }
        ModalDismisser dismisser(dismiss == "accept");
        OffscreenModalNotice offscreenNotice;
        if (!dismiss.isEmpty())
            app.installEventFilter(&dismisser);
        else if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            app.installEventFilter(&offscreenNotice);

        HostTranslations translations;
        QString unloadable;
        if (!translations.install(app, QStringLiteral(TOLLVANE_HOST_TRANSLATIONS_DIR),
                                  qEnvironmentVariable("TOLLVANE_HOST_TRANSLATIONS"), &unloadable)) {
            std::fprintf(stderr, "tollvane-host: cannot load the translations in %s\n", qPrintable(unloadable));
            return 1;
        }

        PyConfig config;
        PyConfig_InitPythonConfig(&config);
        PyStatus result = PyConfig_SetBytesString(&config, &config.home, TOLLVANE_HOST_PYTHON_HOME);
        if (PyStatus_Exception(result))
            return fail(result, &config);
        result = PyConfig_SetBytesArgv(&config, argc, argv);
        if (PyStatus_Exception(result))
            return fail(result, &config);
        result = Py_InitializeFromConfig(&config);
        if (PyStatus_Exception(result))
            return fail(result, &config);
        PyConfig_Clear(&config);

        if (PyRun_SimpleString(SetupCode) != 0) {
            Py_FinalizeEx();
            return 1;
        }
        // Runs the script, module or code, prints an uncaught exception, honours SystemExit
        // and finalizes Python, so that every dialog is gone before the QApplication is.
        status = Py_RunMain();
    }
    return status;
}
