#include "qt_test.h"
#include "tests/sessions/progress_session.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <tuple>
#include <vector>

namespace {

struct Outcome
{
    std::optional<ProgressSession::Divergence> divergence;
    QString trace;
    qsizetype actions = 0;
};

// One program on a dialog shown as a script shows it, compared after every action; it stops at
// the first difference.
Outcome runProgram(const QByteArray &bytes)
{
    ProgressSession session;
    session.show();
    Outcome outcome;
    outcome.divergence = session.compare();
    SessionProgram program(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    while (!outcome.divergence && !program.atEnd()) {
        session.act(program);
        outcome.divergence = session.compare();
    }
    outcome.trace = session.trace();
    outcome.actions = session.actionCount();
    return outcome;
}

// The program with chunks dropped, from halves down to single bytes, as long as the same
// observable still differs.
QByteArray reduced(QByteArray program, const QString &observable)
{
    for (qsizetype chunk = std::max<qsizetype>(1, program.size() / 2); chunk >= 1; chunk /= 2) {
        for (qsizetype at = 0; at < program.size();) {
            QByteArray shorter = program;
            shorter.remove(at, chunk);
            const Outcome outcome = runProgram(shorter);
            if (outcome.divergence && outcome.divergence->observable == observable)
                program = shorter;
            else
                at += chunk;
        }
    }
    return program;
}

// A program's bytes as text: the printable ones as they are, the others as \x escapes.
std::string printed(const QByteArray &program)
{
    std::string text;
    for (const char c : program) {
        if (c >= 0x20 && c < 0x7f && c != '\\')
            text += c;
        else
            text += QStringLiteral("\\x%1").arg(uint(uint8_t(c)), 2, 16, QLatin1Char('0')).toStdString();
    }
    return text;
}

// While it lives, the font database's notice that a font of this machine cannot shape a
// script (raw bytes give any script) is dropped; every other message goes on to the test main's
// handler, which fails the test on a warning.
class FontNoticesDropped
{
public:
    FontNoticesDropped() { s_next = qInstallMessageHandler(&dropFontNotice); }
    FontNoticesDropped(const FontNoticesDropped &) = delete;
    FontNoticesDropped &operator=(const FontNoticesDropped &) = delete;
    ~FontNoticesDropped() { qInstallMessageHandler(s_next); }

private:
    static void dropFontNotice(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (!message.trimmed().startsWith(QStringLiteral("OpenType support missing for ")))
            s_next(type, context, message);
    }

    static inline QtMessageHandler s_next = nullptr;
};

} // namespace

// Random programs from fixed seeds, each on a new dialog, until some hundred thousand actions
// have been compared. Every observable that differs is reported once, with the first program
// that showed it reduced.
TEST(ProgressSessions, randomSessionsFollowThePlainRendering)
{
    constexpr qsizetype WantedActions = 100'000;
    const FontNoticesDropped fontNotices;
    qsizetype actions = 0;
    QStringList reported;
    const auto start = std::chrono::steady_clock::now();
    for (std::uint32_t seed = 1; actions < WantedActions; ++seed) {
        std::mt19937 random(seed);
        QByteArray program(qsizetype(std::uniform_int_distribution<int>(1, 300)(random)), '\0');
        for (char &b : program)
            b = char(std::uniform_int_distribution<int>(0, 255)(random));
        const Outcome outcome = runProgram(program);
        actions += outcome.actions;
        if (!outcome.divergence || reported.contains(outcome.divergence->observable))
            continue;
        reported.append(outcome.divergence->observable);
        const QByteArray shortest = reduced(program, outcome.divergence->observable);
        const Outcome shortOutcome = runProgram(shortest);
        ADD_FAILURE() << "seed " << seed << ": " << outcome.divergence->text().toStdString() << "\nreduced program \""
                      << printed(shortest) << "\": "
                      << (shortOutcome.divergence ? shortOutcome.divergence->text().toStdString() : std::string())
                      << "\nafter:\n"
                      << shortOutcome.trace.toStdString();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%lld actions compared in %.1f s (%.0f per second)\n", static_cast<long long>(actions), seconds,
                double(actions) / seconds);
}

namespace {

// A deliberate difference in one observable of the plain rendering.
struct DifferenceCase : NamedCase<DifferenceCase>
{
    std::function<void(ProgressSession &)> change;
    const char *observable;
};

class ProgressSessionComparison : public ::testing::TestWithParam<DifferenceCase>
{
};

} // namespace

// The comparison is no formality: each observable it reads tells a difference in it apart.
TEST_P(ProgressSessionComparison, reportsTheObservableThatDiffers)
{
    ProgressSession session;
    session.show();
    ASSERT_FALSE(session.compare()) << session.compare()->text().toStdString();
    GetParam().change(session);
    const std::optional<ProgressSession::Divergence> divergence = session.compare();
    ASSERT_TRUE(divergence);
    EXPECT_EQ(divergence->observable, QString::fromLatin1(GetParam().observable));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressSessionComparison,
    ::testing::Values(
        DifferenceCase{"labelText", [](ProgressSession &s) { s.plain.labelText += QLatin1Char('.'); }, "label text"},
        DifferenceCase{"cancelled", [](ProgressSession &s) { s.plain.cancelledFlag = true; }, "cancelled()"},
        DifferenceCase{"visibility", [](ProgressSession &s) { s.plain.visible = false; }, "shown"},
        DifferenceCase{"modality", [](ProgressSession &s) { s.plain.modal = true; }, "modal"},
        DifferenceCase{"windowTitle", [](ProgressSession &s) { s.plain.windowTitle.clear(); }, "window title"},
        DifferenceCase{"result", [](ProgressSession &s) { s.plain.result = QDialog::Accepted; }, "result"},
        // The slot armed on rejected (y and byte 0), and run by the plain rendering alone.
        DifferenceCase{"whatTheSlotRead",
                       [](ProgressSession &s) {
                           const uint8_t arm[] = {'y', 0};
                           SessionProgram program(arm, sizeof arm);
                           s.act(program);
                           s.plain.signalled(PlainProgress::Signal::Rejected);
                       },
                       "what the script's slot read"}),
    CaseName());

// A pinned program: the slot armed on rejected is run by the Cancel click, and a second
// rejection after the dialog is shown again; the session compares what the slots read.
TEST(ProgressSessions, slotReadsAreComparedAcrossASession)
{
    // M and byte 1 set "Querying"; y and a byte arm the slot (0: on rejected, 1: on finished).
    // The close of the hidden dialog rejects nothing, so the last slot stays armed.
    const QByteArray program = QByteArray("M\x01y") + '\0' + "xwy\x01rty" + '\0' + "c";
    const Outcome outcome = runProgram(program);
    EXPECT_FALSE(outcome.divergence) << outcome.divergence->text().toStdString() << "\n" << outcome.trace.toStdString();
    EXPECT_EQ(outcome.actions, 10);
}

// What a script's slot on rejected or finished reads: QDialog::reject() runs first and emits
// both (hidden, result Rejected), and only then is the rejection remembered, so the slot reads
// cancelled() False, as the plain procedure has it.

namespace {

QPushButton *cancelOf(ProgressDialog &dialog)
{
    return dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Cancel);
}

void pressOnFocused(ProgressDialog &dialog, Qt::Key key)
{
    ASSERT_EQ(dialog.focusWidget(), cancelOf(dialog));
    QTest::keyClick(dialog.focusWidget(), key);
}

struct RejectionCase : NamedCase<RejectionCase>
{
    std::function<void(ProgressDialog &)> reject;
    std::function<void(PlainProgress &)> plainReject;
};

struct SignalCase : NamedCase<SignalCase>
{
    bool rejected;
};

struct Read
{
    bool cancelled;
    bool visible;
    int result;
    int count;
};

class ProgressRejectOrder : public ::testing::TestWithParam<std::tuple<RejectionCase, SignalCase>>
{
};

const auto Rejections = ::testing::Values(
    RejectionCase{"cancelClick",
                  [](ProgressDialog &d) {
                      QTest::mouseClick(cancelOf(d), Qt::LeftButton, Qt::NoModifier, cancelOf(d)->rect().center());
                  },
                  [](PlainProgress &p) { p.reject(); }},
    RejectionCase{"escapeKey", [](ProgressDialog &d) { pressOnFocused(d, Qt::Key_Escape); },
                  [](PlainProgress &p) { p.reject(); }},
    RejectionCase{"returnKey", [](ProgressDialog &d) { pressOnFocused(d, Qt::Key_Return); },
                  [](PlainProgress &p) { p.reject(); }},
    RejectionCase{"spaceKey", [](ProgressDialog &d) { pressOnFocused(d, Qt::Key_Space); },
                  [](PlainProgress &p) { p.reject(); }},
    RejectionCase{"closingTheWindow", [](ProgressDialog &d) { d.close(); }, [](PlainProgress &p) { p.close(); }},
    RejectionCase{"rejectCall", [](ProgressDialog &d) { d.reject(); }, [](PlainProgress &p) { p.reject(); }});

const auto Signals = ::testing::Values(SignalCase{"onRejected", true}, SignalCase{"onFinished", false});

} // namespace

TEST_P(ProgressRejectOrder, slotReadsNotCancelledYetOnAHiddenRejectedDialog)
{
    const auto &[rejection, signal] = GetParam();
    ProgressDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Read read{};
    const auto record = [&] { read = {dialog.cancelled(), dialog.isVisible(), dialog.result(), read.count + 1}; };
    if (signal.rejected)
        QObject::connect(&dialog, &QDialog::rejected, &dialog, record);
    else
        QObject::connect(&dialog, &QDialog::finished, &dialog, record);
    rejection.reject(dialog);
    ASSERT_EQ(read.count, 1);
    EXPECT_FALSE(read.cancelled) << "the rejection is remembered only after the signals";
    EXPECT_FALSE(read.visible);
    EXPECT_EQ(read.result, QDialog::Rejected);
    EXPECT_TRUE(dialog.cancelled());

    // The plain procedure reads the same.
    PlainProgress plain;
    plain.show();
    Read plainRead{};
    const PlainProgress::Signal wanted =
        signal.rejected ? PlainProgress::Signal::Rejected : PlainProgress::Signal::Finished;
    plain.signalled = [&](PlainProgress::Signal s) {
        if (s == wanted)
            plainRead = {plain.cancelled(), plain.visible, plain.result, plainRead.count + 1};
    };
    rejection.plainReject(plain);
    EXPECT_EQ(std::tie(plainRead.cancelled, plainRead.visible, plainRead.result, plainRead.count),
              std::tie(read.cancelled, read.visible, read.result, read.count));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressRejectOrder, ::testing::Combine(Rejections, Signals), CaseName());

// Nothing clears the flag: a slot run by a later rejection reads True.
TEST(ProgressRejectOrder, slotOnALaterRejectionReadsCancelled)
{
    ProgressDialog dialog;
    dialog.reject();
    std::vector<bool> reads;
    QObject::connect(&dialog, &QDialog::rejected, &dialog, [&] { reads.push_back(dialog.cancelled()); });
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&] { reads.push_back(dialog.cancelled()); });
    dialog.show();
    dialog.reject();
    EXPECT_EQ(reads, (std::vector<bool>{true, true}));
}
