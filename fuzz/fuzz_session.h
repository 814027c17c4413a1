#pragma once

// What the session fuzz targets share beyond the session programs: the application, a count of
// the actions run, and one input's session.

#include "fuzz/fuzz_application.h"
#include "tests/sessions/session_program.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

// Actions run over the whole fuzzing run, printed when it ends (beside libFuzzer's own stat::
// lines, in their form), and then each of the rarer script actions counted by name.
inline unsigned long long &sessionActions()
{
    static unsigned long long count = 0;
    return count;
}

inline void startSessionFuzzing()
{
    startFuzzApplication();
    std::atexit([] {
        std::fprintf(stderr, "stat::number_of_actions: %llu\n", sessionActions());
        for (const auto &[name, count] : sessionActionCounts())
            std::fprintf(stderr, "stat::actions_%s: %llu\n", name.c_str(), count);
    });
}

// One input's session: the dialog made in the input's locale and shown, as run() shows it, then
// each action of the program with the invariants checked before the first and after each.
// `Session` makes its own dialog and has checkInvariants(); `run(session, program)` runs one
// action.
template <class Session, class Run> int runSession(const uint8_t *data, size_t size, Run run)
{
    SessionProgram program(data, size);
    chooseLocale(program, data, size);
    Session session;
    session.dialog.show();
    QCoreApplication::processEvents();
    session.checkInvariants();
    while (!program.atEnd()) {
        run(session, program);
        ++sessionActions();
        session.checkInvariants();
    }
    return 0;
}

// One input's session compared with the plain rendering after every action: `Session` runs an
// action on the dialog and on the rendering (see tests/sessions/session_replay.h). The first
// divergence ends the run, with what differs and the session that led to it.
template <class Session> int runComparedSession(const uint8_t *data, size_t size)
{
    SessionProgram program(data, size);
    chooseLocale(program, data, size);
    Session session;
    session.start();
    QString divergence = session.divergence();
    while (divergence.isEmpty() && !program.atEnd()) {
        session.run(program);
        ++sessionActions();
        divergence = session.divergence();
    }
    if (!divergence.isEmpty()) {
        std::fprintf(stderr, "divergence from the plain rendering: %s\nafter the session:\n  %s\n",
                     qPrintable(divergence), qPrintable(session.trace().join(u"\n  ")));
        std::abort();
    }
    return 0;
}
