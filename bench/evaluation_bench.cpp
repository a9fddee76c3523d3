// Calculate with the model-wide sensitivity pass on generated models of 10, 100,
// 1,000, 3,000 and 10,000 inputs. Equations stay within the parser's limits: at most
// 10 inputs each, nested (1,000 inputs are 10 equations of 10 equations of 10
// quantities; 3,000 are 10 x 10 x 10 equations of 3). Every quantity has two
// sources. Times per evaluation:
//   EditCalculatePass  one input edited, Calculate and the sensitivity pass (what the
//                      program does after each change)
//   CalculateOnly      one input edited and Calculate
//   ...TextRoute       the same on formula texts (the reference route)
//   Cold               nothing remembered or compiled before
//   FromScratch        a tree just built, as a record just opened: no result in its
//                      cells, nothing calculated, compiled or remembered before; only
//                      Calculate and the pass are timed
//   FromScratchSingle  the same, one evaluation a repetition: the fastest single
//                      evaluation, beside the peer's fastest single run, of as many
//                      single runs as the peer takes (SingleRuns)
//   FromScratchBesidePeer  rounds of the peer and of FromScratchSingle, each run as a
//                      process of its own, one after the other: the ratio of the two
//                      taken side by side (the label)
//   Peer               the Python package "uncertainties" (Debian's python3-uncertainties)
//                      on the same model: the inputs as ufloats, the nested equations
//                      evaluated, u and the derivative by every input read; run in the
//                      same process run as a child, the fastest of its single runs
//                      (a mean would carry the collector's pauses). Skipped when
//                      python3 or the package is missing.
// The models of 3,000 and 10,000 inputs have more than 2,000 quantities: the pass gives
// no coefficients there and says so (the message is answered here).
// Run with --benchmark_repetitions=5 and read the "_min" rows.
// The evaluation runs as in the program, whose source list takes its distribution texts
// from the string table (when the list is read: a report or a listing; after an
// evaluation nothing reads them): run the benchmark where the build put it, beside the build's
// Strings folder (elsewhere it stops with a message).

#include "bench/generated_model.h"
#include "bench/silent_dialogs.h"
#include "core/common_vars.h"
#include "core/services.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "engine/compiled_equation.h"
#include "engine/evaluation.h"
#include "richtext/report_texts.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace orvek;

enum class Start { Cold, AfterEdit, Unchanged };

// One evaluation of the loop, kept out of line so that a profiler can count its
// instructions alone (valgrind --tool=callgrind --toggle-collect='*EvaluateOnce*').
[[gnu::noinline]] void EvaluateOnce(TCell& root, TSensitivityRoute route, bool pass)
{
    CalculationAborted = 0;
    root.Calculate();
    if (pass)
        root.ComputeSensitivityByDifference(route, TPassStart::JustCalculated);
}

// The evaluation as the program runs it: the distribution column of the source list
// filled by the program's own service, from the string table of this build (looked up
// as the program does, its file checked once per turn of the event loop), and no
// message waiting for an answer. False when the string table is missing.
bool SetUpAsTheProgram()
{
    int argc = 0;
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, nullptr);
    (void)app;
    static const bool once = [] {
        AppDir = ProgramFolder();
        CheckStringTableOncePerTurn(true);
        return true;
    }();
    (void)once;
    static SilentDialogs dialogs;
    SetDialogHandler(&dialogs);
    static DistributionTextProvider distributions;
    SetDistributionTextService(&distributions);
    SensitivityPassEnabled = true;
    return !GetString(931).isEmpty();
}

constexpr const char* kNoStringTable = "no string table beside the benchmark: the source list would lack its texts";

void Evaluate(benchmark::State& state, TSensitivityRoute route, Start start, bool pass = true, bool numeric = true)
{
    if (!SetUpAsTheProgram()) {
        state.SkipWithError(kNoStringTable);
        return;
    }
    NumericEvaluation = numeric;
    auto root = bench::GeneratedModel(int(state.range(0)));
    root->Calculate();
    if (root->FCombinedUncertainty.isEmpty())
        state.SkipWithError("the generated model does not evaluate");
    std::vector<TCell*> quantities;
    bench::CollectQuantities(*root, quantities);
    size_t edit = 0;
    for (auto _ : state) {
        if (start == Start::Cold) {
            ForgetRememberedResults();
            ForgetCompiledEquations();
        } else if (start == Start::AfterEdit) {
            TCell* q = quantities[edit++ % quantities.size()];
            // Every edit gives the quantity a value other than the one it holds: 997 is
            // prime, so no number of inputs makes a quantity meet its own value again
            // (with 1000 a model of 10 or 100 inputs got its values back after 1,000
            // edits, and from then on most iterations had nothing to calculate).
            q->SetValue(QString::number(1.5 + (edit % 997) * 0.001, 'g', 10));
        }
        EvaluateOnce(*root, route, pass);
        benchmark::DoNotOptimize(root->FCombinedUncertainty);
    }
    NumericEvaluation = true;
    state.SetLabel(root->FCombinedUncertainty.toStdString());
}

void BM_FromScratch(benchmark::State& state)
{
    if (!SetUpAsTheProgram()) {
        state.SkipWithError(kNoStringTable);
        return;
    }
    // Timed by hand around the evaluation alone: pausing the benchmark's clocks reads
    // the process's CPU time, a system call that on some virtual machines costs
    // microseconds, as much as a whole evaluation of the smallest model.
    std::unique_ptr<TCell> root;
    for (auto _ : state) {
        root.reset();
        root = bench::GeneratedModel(int(state.range(0)));
        ForgetRememberedResults();
        ForgetCompiledEquations();
        const auto begin = std::chrono::steady_clock::now();
        EvaluateOnce(*root, TSensitivityRoute::Path, true);
        benchmark::DoNotOptimize(root->FCombinedUncertainty);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    if (root->FCombinedUncertainty.isEmpty())
        state.SkipWithError("the generated model does not evaluate");
    state.SetLabel(root->FCombinedUncertainty.toStdString());
}

void BM_EditCalculatePass(benchmark::State& state)
{
    Evaluate(state, TSensitivityRoute::Path, Start::AfterEdit);
}
void BM_CalculateOnly(benchmark::State& state)
{
    Evaluate(state, TSensitivityRoute::Path, Start::AfterEdit, false);
}
void BM_EditCalculatePassTextRoute(benchmark::State& state)
{
    Evaluate(state, TSensitivityRoute::Path, Start::AfterEdit, true, false);
}
void BM_CalculateOnlyTextRoute(benchmark::State& state)
{
    Evaluate(state, TSensitivityRoute::Path, Start::AfterEdit, false, false);
}
void BM_Cold(benchmark::State& state)
{
    Evaluate(state, TSensitivityRoute::Path, Start::Cold);
}
void BM_WholeTreeCold(benchmark::State& state)
{
    Evaluate(state, TSensitivityRoute::WholeTree, Start::Cold);
}

// How many single runs each side takes its fastest of, on Inputs inputs (the peer's
// script is told): the more the shorter a run, since the fastest of a few short runs
// may all fall in one slow moment of a shared machine.
constexpr int SingleRuns(int inputs)
{
    return 5 * std::max(6, 2000 / inputs);
}

// The same model for the Python package: the structure and values of Model().
const char* const kPeerScript = R"(
import sys, time
from uncertainties import ufloat
n = int(sys.argv[1])
runs = int(sys.argv[2])
u = (0.01 ** 2 + 0.02 ** 2) ** 0.5
def equation(xs):
    y = xs[0]
    for i in range(1, len(xs)):
        t = xs[i] ** 2 if i % 3 == 2 else xs[i]
        y = y + (t if i % 2 else 0.5 * t)
    return y
def fill(inputs, counter, leaves):
    if inputs <= 10:
        xs = []
        for i in range(inputs):
            k = counter[0]; counter[0] += 1
            x = ufloat(1.0 + (k % 17) * 0.37, u)
            leaves.append(x); xs.append(x)
        return equation(xs)
    subs = []
    for i in range(10):
        counter[0] += 1
        subs.append(fill(inputs // 10, counter, leaves))
    return equation(subs)
def run():
    leaves = []
    y = fill(n, [0], leaves)
    s = y.std_dev
    d = y.derivatives
    return s, [d[x] for x in leaves]
best = float('inf')
for r in range(runs):
    t0 = time.perf_counter()
    run()
    best = min(best, time.perf_counter() - t0)
print(repr(best), run()[0])
)";

// The fastest repetition ("_min"): on a shared machine the mean carries the other loads.
double Fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

// The peer's fastest single run on the model of Inputs inputs, in seconds (its label
// in Label); False when python3 or the package is missing.
bool RunPeer(int inputs, double& seconds, std::string& label)
{
    // Debian's interpreter, where Debian's package is installed, before any other.
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                  : QStringLiteral("python3");
    QProcess python;
    python.start(interpreter,
        { QStringLiteral("-c"), QString::fromUtf8(kPeerScript), QString::number(inputs),
            QString::number(SingleRuns(inputs)) });
    bool ok = python.waitForFinished(600000) && python.exitCode() == 0;
    const QStringList out = QString::fromUtf8(python.readAllStandardOutput()).split(' ');
    seconds = ok && !out.isEmpty() ? out[0].toDouble(&ok) : 0;
    label = out.size() > 1 ? out[1].trimmed().toStdString() : std::string();
    return ok;
}

constexpr const char* kNoPeer = "python3 with the package uncertainties is not installed";

void BM_Peer(benchmark::State& state)
{
    double seconds = 0;
    std::string label;
    if (!RunPeer(int(state.range(0)), seconds, label)) {
        state.SkipWithError(kNoPeer);
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(seconds);
    state.SetLabel(label);
}

// The fastest single evaluation from scratch of this program, run once more as a
// process of its own for BM_FromScratchSingle on Inputs inputs, in seconds; False
// when it gives none.
bool RunFromScratchSingle(int inputs, double& seconds)
{
    QProcess child;
    const QString name = QStringLiteral("BM_FromScratchSingle/%1/").arg(inputs);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--benchmark_filter=") + name, QStringLiteral("--benchmark_format=csv") });
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return false;
    // The row of the fastest repetition: name, iterations, real time (ms), ...
    for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() > 4 && fields[0].contains(name) && fields[0].contains(QLatin1String("_min"))
            && fields[4] == QLatin1String("ms")) {
            bool ok = false;
            seconds = fields[2].toDouble(&ok) / 1000;
            return ok;
        }
    }
    return false;
}

// Rounds of the peer and of BM_FromScratchSingle one after the other, each in a
// process of its own as the peer always is: on a shared machine whose speed drifts
// from minute to minute, only figures taken side by side compare. The time is our
// fastest single evaluation of all rounds; the label gives the peer's fastest, the
// ratio of the two and the median of the rounds' ratios.
void BM_FromScratchBesidePeer(benchmark::State& state)
{
    if (!SetUpAsTheProgram()) {
        state.SkipWithError(kNoStringTable);
        return;
    }
    const int inputs = int(state.range(0));
    constexpr int kRounds = 10;
    std::vector<double> peer, ours, ratios;
    for (int round = 0; round < kRounds; ++round) {
        double p = 0, o = 0;
        std::string label;
        if (!RunPeer(inputs, p, label)) {
            state.SkipWithError(kNoPeer);
            return;
        }
        if (!RunFromScratchSingle(inputs, o) || o <= 0) {
            state.SkipWithError("the evaluation from scratch in a process of its own gave no time");
            return;
        }
        peer.push_back(p);
        ours.push_back(o);
        ratios.push_back(p / o);
    }
    const double fastestPeer = Fastest(peer), fastestOurs = Fastest(ours);
    std::sort(ratios.begin(), ratios.end());
    const double median = (ratios[kRounds / 2 - 1] + ratios[kRounds / 2]) / 2;
    for (auto _ : state)
        state.SetIterationTime(fastestOurs);
    char label[160];
    std::snprintf(label, sizeof label, "peer %.3f ms, %.2fx; median of %d rounds %.2fx", fastestPeer * 1000,
        fastestPeer / fastestOurs, kRounds, median);
    state.SetLabel(label);
}

// Every size up to Largest, timed in milliseconds, with the fastest repetition.
void Sizes(benchmark::internal::Benchmark* b, int largest)
{
    for (int inputs : { 10, 100, 1000, 3000, 10000 })
        if (inputs <= largest)
            b->Arg(inputs);
    b->ComputeStatistics("min", Fastest)->Unit(benchmark::kMillisecond);
}
void AllSizes(benchmark::internal::Benchmark* b)
{
    Sizes(b, 10000);
}
void UpTo1000(benchmark::internal::Benchmark* b)
{
    Sizes(b, 1000);
}
void UpTo100(benchmark::internal::Benchmark* b)
{
    Sizes(b, 100);
}

} // namespace

BENCHMARK(BM_EditCalculatePass)->Apply(AllSizes);
BENCHMARK(BM_CalculateOnly)->Apply(AllSizes);
BENCHMARK(BM_Peer)->Apply(AllSizes)->UseManualTime()->Iterations(1);
BENCHMARK(BM_EditCalculatePassTextRoute)->Apply(UpTo1000);
BENCHMARK(BM_CalculateOnlyTextRoute)->Apply(UpTo1000);
BENCHMARK(BM_FromScratch)->Apply(AllSizes)->UseManualTime();
// The same, one evaluation a repetition: its "_min" row is the fastest single evaluation,
// which reads beside the peer's fastest single run without the mean's share of other loads.
// Repetitions are fixed by registration, so each size is registered on its own.
const bool g_singleRunsRegistered = [] {
    for (int inputs : { 10, 100, 1000 })
        benchmark::RegisterBenchmark("BM_FromScratchSingle", BM_FromScratch)
            ->Arg(inputs)
            ->Repetitions(SingleRuns(inputs))
            ->ComputeStatistics("min", Fastest)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    return true;
}();
BENCHMARK(BM_FromScratchBesidePeer)->Apply(UpTo1000)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Cold)->Apply(UpTo1000);
BENCHMARK(BM_WholeTreeCold)->Apply(UpTo100);
