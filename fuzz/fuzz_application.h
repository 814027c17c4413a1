#pragma once

#include <QApplication>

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
