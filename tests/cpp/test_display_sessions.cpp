// The display dialog against its plain rendering over long random sessions of a person's and a
// script's actions (the session fuzzer's programs, from fixed seeds): every observable is compared
// after every action, and a divergence is reported with the reduced session that leads to it.

#include "qt_test.h"
#include "tests/sessions/display_session.h"
#include "tests/sessions/session_replay.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// How often a person (or a script) does each thing, by the program's letter for it, and how many
// operand bytes follow it ("D" is followed by a document, written below).
struct Weighted
{
    char letter;
    int weight;
    int operands;
};
const Weighted Actions[] = {{'D', 3, 0}, {'J', 1, 0}, {'R', 1, 0}, {'s', 6, 1}, {'S', 4, 0}, {'k', 5, 1}, {'m', 10, 1},
                            {'M', 8, 1}, {'n', 6, 1}, {'a', 5, 0}, {'c', 5, 0}, {'t', 8, 1}, {'T', 3, 0}, {'u', 6, 1},
                            {'U', 3, 0}, {'b', 5, 1}, {'z', 2, 2}, {'h', 1, 0}, {'w', 3, 0}, {'i', 1, 0}, {'o', 1, 0},
                            {'x', 1, 0}, {'X', 1, 0}, {'y', 2, 1}, {'g', 2, 2}, {'e', 2, 1}, {'f', 1, 1}};

class ProgramWriter
{
public:
    explicit ProgramWriter(unsigned seed)
        : m_random(seed)
    {
        for (const Weighted &action : Actions)
            m_weights.push_back(action.weight);
    }

    // A session of `actions` actions, each a letter and its operands.
    QByteArray session(int actions)
    {
        QByteArray program;
        std::discrete_distribution<int> pick(m_weights.begin(), m_weights.end());
        for (int n = 0; n < actions; ++n) {
            const Weighted &action = Actions[pick(m_random)];
            program += action.letter;
            for (int operand = 0; operand < action.operands; ++operand)
                program += byte();
            if (action.letter == 'D')
                program += document();
            else if (action.letter == 'J')
                program += QByteArray(1, '\x02') + "{}";
            else if (action.letter == 'y' && uint8_t(program.back()) % 4 == 0)
                program += document();
        }
        return program;
    }

private:
    std::mt19937 m_random;
    std::vector<int> m_weights;

    char byte() { return char(std::uniform_int_distribution<int>(0, 255)(m_random)); }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    // The bytes generatedDocument reads: a head (one to seven members, mostly undamaged), then per
    // member a name and a value byte and, for an object, two bytes per key.
    QByteArray document()
    {
        const int members = 1 + below(7);
        QByteArray text(1, char(members + 8 * (below(4) == 0 ? below(32) : 0)));
        for (int member = 0; member < members; ++member) {
            text += byte();
            const char value = byte();
            text += value;
            if (uint8_t(value) % 16 < 12)
                for (int key = (uint8_t(value) / 16) % 6; key > 0; --key) {
                    text += byte();
                    text += byte();
                }
        }
        return text;
    }
};

// Enough sessions to find an edit lost after a particular order of Clear, Select all, a click and
// typing, within a few seconds; SESSIONS and SESSION_SEED run others, as many as asked.
constexpr int ActionsPerSession = 300;

unsigned long fromEnvironment(const char *name, unsigned long fallback)
{
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? fallback : value.toULong();
}

} // namespace

TEST(DisplaySessions, everyActionLeavesTheDialogAsThePlainRenderingHasIt)
{
    ProgramWriter writer(unsigned(fromEnvironment("SESSION_SEED", 20270104)));
    const unsigned long sessions = fromEnvironment("SESSIONS", 300);
    long long actions = 0;
    for (unsigned long session = 0; session < sessions; ++session) {
        const QByteArray program = writer.session(ActionsPerSession);
        const session_replay::Outcome outcome = session_replay::replay<display_session::DisplaySession>(program);
        actions += outcome.actions;
        if (!outcome.divergence.isEmpty())
            FAIL() << "session " << session << " diverges after " << actions << " actions in all: "
                   << session_replay::report<display_session::DisplaySession>(program).toStdString();
    }
    RecordProperty("actions", std::to_string(actions));
}
