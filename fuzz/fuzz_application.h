#pragma once

#include <QApplication>
#include <QLineEdit>

#include <sanitizer/lsan_interface.h>

#include <cstdio>
#include <cstdlib>

// The QApplication that the dialogs need, made once for the fuzzer's whole run.
inline void startFuzzApplication()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    // Never destroyed: torn down at exit, after Qt's own static data, it would crash.
    static QApplication *app = new QApplication(argc, argv);
    (void)app;
    // Qt 6.11 keeps per-thread font caches, made with the first text laid out, for the life of
    // the application, which the targets never destroy: made here, they are no leak of a run.
    {
        const __lsan::ScopedDisabler startUp;
        QLineEdit edit;
        edit.setText(QStringLiteral("Fonts"));
        edit.show();
        edit.repaint();
    }
    // The dialogs write one debug line per show and resize; nothing of it is of use here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "check failed: %s\n", #condition);                                                    \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)
