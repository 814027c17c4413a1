#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Without --alternate_out this is Google Benchmark's own main: each benchmark runs its
// repetitions back to back. With --alternate_out=FILE the benchmarks of one action, ours (`X/args`)
// and its twins (`X_Floor/args`, `X_Bare/args`) at every size, run one repetition each in turn,
// round after round, so that a change in the machine's load falls on all of them alike, and every repetition goes into
// FILE as Google Benchmark's JSON would hold it. Memory benchmarks run once each, in a process of their own, so that no
// earlier benchmark's freed pages hide what they add to the resident set. An action with a first argument of 1,000,000
// or more runs fewer rounds (--large_rounds). After its rounds an action runs whole rounds more (up to --extra_rounds)
// until two rounds in a row have left the fastest repetition of each of its benchmarks within 5% of what it was: on a
// loaded machine the fastest of a few repetitions may still carry the load, and the verdict would move with it.

namespace {

const char *const Twins[] = {"", "_Floor", "_Bare"};

// Google Benchmark 1.8 renamed a run's error flag (`skipped`) and wants a unit on
// --benchmark_min_time, where 1.7 takes a bare number of seconds.
template <typename Run, typename = void> constexpr bool NamesErrorsSkipped = false;
template <typename Run>
constexpr bool NamesErrorsSkipped<Run, std::void_t<decltype(std::declval<Run>().skipped)>> = true;
constexpr bool MinTimeHasUnit = NamesErrorsSkipped<benchmark::BenchmarkReporter::Run>;

template <typename Run> bool failed(const Run &run)
{
    if constexpr (NamesErrorsSkipped<Run>)
        return run.skipped != decltype(run.skipped){};
    else
        return run.error_occurred;
}

struct Options
{
    QString out;
    // Rounds of each action with a first argument below 1,000,000, and of those from 1,000,000 up.
    int rounds = 5;
    int largeRounds = 3;
    // Rounds at most that an action runs after its own, while its fastest repetitions still drop.
    int extraRounds = 3;
};

// Takes this runner's own flags out of argv, before Google Benchmark reads the rest; --min_seconds=S
// becomes Google Benchmark's --benchmark_min_time in the form its version reads.
Options takeOptions(int &argc, char **argv)
{
    static std::string minTime;
    Options options;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--min_seconds="))) {
            minTime =
                "--benchmark_min_time=" + arg.section(QLatin1Char('='), 1).toStdString() + (MinTimeHasUnit ? "s" : "");
            argv[kept++] = minTime.data();
        } else if (arg.startsWith(QLatin1String("--alternate_out=")))
            options.out = arg.section(QLatin1Char('='), 1);
        else if (arg.startsWith(QLatin1String("--rounds=")))
            options.rounds = arg.section(QLatin1Char('='), 1).toInt();
        else if (arg.startsWith(QLatin1String("--large_rounds=")))
            options.largeRounds = arg.section(QLatin1Char('='), 1).toInt();
        else if (arg.startsWith(QLatin1String("--extra_rounds=")))
            options.extraRounds = arg.section(QLatin1Char('='), 1).toInt();
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return options;
}

// Prints each repetition as the console reporter does, its header once, and keeps each one.
class CollectingReporter : public benchmark::ConsoleReporter
{
public:
    bool ReportContext(const Context &context) override
    {
        if (m_contextShown)
            return true;
        m_contextShown = true;
        const bool shown = ConsoleReporter::ReportContext(context);
        // Later runs are of other benchmarks, with names of other lengths, under the same header.
        name_field_width_ = std::max<std::size_t>(name_field_width_, 56);
        return shown;
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || failed(run))
                continue;
            QJsonObject entry;
            entry.insert(QStringLiteral("name"), QString::fromStdString(run.benchmark_name()));
            entry.insert(QStringLiteral("run_name"), QString::fromStdString(run.run_name.str()));
            entry.insert(QStringLiteral("run_type"), QStringLiteral("iteration"));
            entry.insert(QStringLiteral("iterations"), qint64(run.iterations));
            entry.insert(QStringLiteral("real_time"), run.GetAdjustedRealTime());
            entry.insert(QStringLiteral("cpu_time"), run.GetAdjustedCPUTime());
            entry.insert(QStringLiteral("time_unit"), QString::fromLatin1(benchmark::GetTimeUnitString(run.time_unit)));
            for (const auto &[name, counter] : run.counters)
                entry.insert(QString::fromStdString(name), counter.value);
            m_entries.append(entry);
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const auto [fastest, first] = m_fastest.try_emplace(run.run_name.str(), seconds);
            if (!first)
                fastest->second = std::min(fastest->second, seconds);
        }
    }

    // The fastest repetition of the benchmark `name` so far, in seconds; 0 before its first.
    double fastest(const QString &name) const
    {
        const auto found = m_fastest.find(name.toStdString());
        return found == m_fastest.end() ? 0 : found->second;
    }

    void add(const QJsonObject &entry) { m_entries.append(entry); }
    const QJsonArray &entries() const { return m_entries; }

private:
    bool m_contextShown = false;
    QJsonArray m_entries;
    std::map<std::string, double> m_fastest;
};

// This program's output for `arguments`, run as a process of its own in its plain mode.
QByteArray runSelf(const QStringList &arguments)
{
    QProcess self;
    self.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    self.start(QCoreApplication::applicationFilePath(), arguments);
    self.waitForFinished(-1);
    return self.readAllStandardOutput();
}

QString exactly(const QString &name)
{
    // Benchmark names hold only letters, digits, '_', '/' and ':', none of them special in a regex.
    return QLatin1Char('^') + name + QLatin1Char('$');
}

int runAlternated(const Options &options)
{
    const QString filter = QString::fromStdString(benchmark::GetBenchmarkFilter());
    const QStringList names = QString::fromLocal8Bit(runSelf({QStringLiteral("--benchmark_list_tests=true"),
                                                              QStringLiteral("--benchmark_filter=") + filter}))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Each action with all its benchmarks: ours and its twins at every size, so that the growth of
    // ours from one size to the next is measured in turn as well. Each member with its rounds.
    QMap<QString, std::vector<std::pair<QString, int>>> groups;
    QStringList memory;
    for (const QString &name : names) {
        QStringList parts = name.split(QLatin1Char('/'));
        const QString action = parts.takeFirst();
        if (action.endsWith(QLatin1String("Memory")) || action.endsWith(QLatin1String("Memory_Bare"))) {
            memory.append(name);
            continue;
        }
        QString base = action;
        for (const char *twin : Twins)
            if (*twin && action.endsWith(QLatin1String(twin)))
                base.chop(int(std::strlen(twin)));
        const bool large = !parts.isEmpty() && parts.first().toLongLong() >= 1000000;
        groups[base].emplace_back(name, large ? options.largeRounds : options.rounds);
    }
    CollectingReporter reporter;
    for (const auto &members : std::as_const(groups)) {
        const int rounds = std::max_element(members.begin(), members.end(), [](const auto &a, const auto &b) {
                               return a.second < b.second;
                           })->second;
        const auto fastestOfEach = [&] {
            std::vector<double> times;
            for (const auto &member : members)
                times.push_back(reporter.fastest(member.first));
            return times;
        };
        // One repetition of each member whose rounds are not done, each round starting with the
        // next member, so that none always runs first after a setup; in the extra rounds, of
        // every member.
        int unchangedRounds = 0;
        const auto more = [&](int round) {
            return round < rounds || (unchangedRounds < 2 && round < rounds + options.extraRounds);
        };
        for (int round = 0; more(round); ++round) {
            const std::vector<double> before = fastestOfEach();
            for (std::size_t i = 0; i < members.size(); ++i) {
                const auto &[name, memberRounds] = members[(std::size_t(round) + i) % members.size()];
                if (round < memberRounds || round >= rounds)
                    benchmark::RunSpecifiedBenchmarks(&reporter, exactly(name).toStdString());
            }
            const std::vector<double> after = fastestOfEach();
            bool dropped = false;
            for (std::size_t i = 0; i < members.size(); ++i)
                dropped = dropped || before[i] == 0 || after[i] < 0.95 * before[i];
            unchangedRounds = dropped ? 0 : unchangedRounds + 1;
        }
    }
    for (const QString &name : std::as_const(memory)) {
        const QJsonObject result =
            QJsonDocument::fromJson(runSelf({QStringLiteral("--benchmark_format=json"),
                                             QStringLiteral("--benchmark_filter=") + exactly(name)}))
                .object();
        for (const QJsonValue &entry : result.value(QStringLiteral("benchmarks")).toArray()) {
            const QJsonObject run = entry.toObject();
            std::printf("%-60s heap %8.1f MiB  rss %8.1f MiB\n", qPrintable(name),
                        run.value(QStringLiteral("heap_MiB")).toDouble(),
                        run.value(QStringLiteral("rss_MiB")).toDouble());
            reporter.add(run);
        }
    }
    QFile out(options.out);
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(options.out));
        return 1;
    }
    QJsonObject document;
    document.insert(QStringLiteral("benchmarks"), reporter.entries());
    out.write(QJsonDocument(document).toJson());
    return 0;
}

} // namespace

// The dialogs are measured shown, on Qt's offscreen platform, inside a QApplication.
int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const Options options = takeOptions(argc, argv);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // The display dialog's debug line per show and resize, and the offscreen platform's notes,
    // would bury the results.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg && type != QtInfoMsg && type != QtWarningMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int status = options.out.isEmpty() ? (benchmark::RunSpecifiedBenchmarks(), 0) : runAlternated(options);
    benchmark::Shutdown();
    return status;
}
