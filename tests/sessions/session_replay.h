#pragma once

// Replaying a session program on a fresh session, and reducing a program that diverges to a
// shorter one that still does. A Session has start(), run(SessionProgram &), divergence() (empty
// while it agrees with its plain rendering) and trace(), one line per action.

#include "tests/sessions/session_program.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace session_replay {

struct Outcome
{
    QString divergence;
    QStringList trace;
    long long actions = 0;
};

// Runs `program` from its start until the end or the first divergence.
template <class Session> Outcome replay(const QByteArray &program)
{
    const auto *data = reinterpret_cast<const uint8_t *>(program.constData());
    SessionProgram actions(data, std::size_t(program.size()));
    chooseLocale(actions, data, std::size_t(program.size()));
    Outcome outcome;
    Session session;
    session.start();
    outcome.divergence = session.divergence();
    while (outcome.divergence.isEmpty() && !actions.atEnd()) {
        session.run(actions);
        ++outcome.actions;
        outcome.divergence = session.divergence();
    }
    outcome.trace = session.trace();
    QLocale::setDefault(QLocale::c());
    return outcome;
}

// Delta debugging over the program's bytes: drops chunks, halving their size, while the program
// still diverges.
template <class Session> QByteArray reduce(QByteArray program)
{
    for (qsizetype chunk = program.size() / 2; chunk >= 1; chunk /= 2) {
        for (qsizetype at = 0; at < program.size();) {
            QByteArray shorter = program;
            shorter.remove(at, chunk);
            if (!replay<Session>(shorter).divergence.isEmpty())
                program = shorter;
            else
                at += chunk;
        }
    }
    return program;
}

// The report of a divergence: what differs, and the reduced session that leads to it.
template <class Session> QString report(const QByteArray &program)
{
    const QByteArray reduced = reduce<Session>(program);
    const Outcome outcome = replay<Session>(reduced);
    return QStringLiteral("%1\nafter the session (program %2):\n  %3")
        .arg(outcome.divergence, QString::fromLatin1(reduced.toPercentEncoding()), outcome.trace.join(u"\n  "));
}

} // namespace session_replay
