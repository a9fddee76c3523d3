// The full report of generated models (125 to 1,000 inputs with one source each, and
// 495 and 990 inputs with two sources each: over 1,000 pages) from the
// evaluated model to the preview: the report text, its rendering into the report
// control, the pagination and the two pages the preview opens on, each timed on its
// own; then the recording of every other page, as printing does. The counters give the
// pages, the seconds of each stage and the times per page, whose ratio between the sizes
// shows whether a page costs more in a longer report.
//
// BM_FullReportPreview takes the path a user takes: the report output of a diagram
// window previews the full report on a preview printer set up as the program's, and the
// preview window opens and paints its first pages. One run previews the report of 495
// and of 990 inputs (about 500 and 1,000 pages); "growth" is the ratio of their seconds
// per page (1.0: a page costs the same in the longer report).

#include "bench/generated_model.h"
#include "bench/silent_dialogs.h"
#include "core/common_vars.h"
#include "engine/cell.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/report_output.h"
#include "richtext/report_texts.h"
#include "richtext/ui/preview_form.h"
#include "richtext/ui/preview_printer.h"
#include "richtext/ui/report_output.h"

#include <QApplication>
#include <QDir>
#include <QString>
#include <QTextDocument>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>

namespace {

using namespace orvek;

QApplication* MakeApplication()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "report_pages_bench";
    static char* argv[] = { name, nullptr };
    auto* app = new QApplication(argc, argv);
    const QString folder = QApplication::applicationDirPath() + QStringLiteral("/");
    if (QDir(folder + QStringLiteral("Strings")).exists())
        AppDir = folder;
    return app;
}
QApplication* const kApplication = MakeApplication();

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor time of this thread: on a loaded machine it shows the work without the
// waits for a core.
double ThreadSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The model "y" of equations of at most 45 quantities each, Inputs quantities in all,
// every quantity with Sources sources. At 990 inputs with two sources its list of sources
// has 1,980 rows, the longest report the tables' 2,000 rows allow with two sources per
// input (the nested generated models reach 900 inputs with two sources).
std::unique_ptr<TCell> FlatModel(int inputs, int sources)
{
    constexpr int kPerEquation = 45;
    auto root = std::make_unique<TCell>(nullptr, bench::EquationInfo("y", {}), 0, 0, nullptr);
    QStringList equations;
    for (int n = 0; n < inputs;) {
        const QString symbol = QStringLiteral("z%1").arg(equations.size());
        TCell* sub = root->AddChild(bench::EquationInfo(symbol, {}));
        QStringList names;
        for (; n < inputs && names.size() < kPerEquation; ++n) {
            names << QStringLiteral("x%1").arg(n);
            bench::AddQuantity(*sub, names.back(), n, sources);
        }
        const TPrenosInfoDoNovejBunky info = bench::EquationInfo(symbol, names);
        sub->SetEquation(info.Equation);
        equations << symbol;
    }
    const TPrenosInfoDoNovejBunky info = bench::EquationInfo("y", equations);
    root->SetEquation(info.Equation);
    return root;
}

// The settings the reports of these benchmarks are made with: two significant digits,
// 10-point text, the sections Sections; no dialog waits for an answer.
void SetUpReports(quint16 sections)
{
    static SilentDialogs dialogs;
    SetDialogHandler(&dialogs);
    SignificantDigits = 2;
    ReportFontSize = 10;
    ReportSections = sections;
    UpdateHeadingMarkup();
}

// Args: inputs, report sections (31: every section but the diagram, with a description
// of every cell; 27: without the descriptions, mostly long tables), sources per input,
// the model's shape (0: bench::GeneratedModel, 1: FlatModel).
void BM_FullReportToPages(benchmark::State& state)
{
    SetUpReports(quint16(state.range(1)));
    auto root = state.range(3) ? FlatModel(int(state.range(0)), int(state.range(2)))
                               : bench::GeneratedModel(int(state.range(0)), int(state.range(2)));
    root->Calculate();
    if (root->FCombinedUncertainty.isEmpty()) {
        state.SkipWithError("the generated model does not evaluate");
        return;
    }
    TPreviewPrinter printer;
    double text = 0, render = 0, paginate = 0, shown = 0, all = 0, bytes = 0, previewCpu = 0;
    int pages = 0;
    for (auto _ : state) {
        const double cpuStart = ThreadSeconds();
        auto start = std::chrono::steady_clock::now();
        const QString markup = FullReportMarkup({}, *root);
        text += Since(start);
        // As the program prints and previews the full report: rendered into a document
        // of its own, which the pagination takes.
        auto document = std::make_unique<QTextDocument>();
        start = std::chrono::steady_clock::now();
        RenderReport(*document, markup);
        render += Since(start);
        start = std::chrono::steady_clock::now();
        printer.PrintDocument(true, std::move(document));
        paginate += Since(start);
        pages = printer.PageCount();
        // The preview opens on two pages.
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < std::min(2, pages); ++i)
            benchmark::DoNotOptimize(printer.GetPage(i));
        shown += Since(start);
        previewCpu += ThreadSeconds() - cpuStart;
        // Printing records every page.
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < pages; ++i)
            benchmark::DoNotOptimize(printer.GetPage(i));
        all += Since(start);
        for (int i = 0; i < pages; ++i)
            bytes += double(printer.GetPage(i)->size());
    }
    const double n = double(state.iterations());
    state.counters["pages"] = pages;
    state.counters["text_s"] = text / n;
    state.counters["render_s"] = render / n;
    // Report to preview: the pagination and the two pages the preview opens on.
    state.counters["to_preview_s"] = (text + render + paginate + shown) / n;
    state.counters["to_preview_cpu_s"] = previewCpu / n;
    state.counters["paginate_s"] = paginate / n;
    state.counters["paginate_ms_per_page"] = pages ? 1000.0 * paginate / n / pages : 0.0;
    // The pages still to be recorded when the whole report is printed.
    state.counters["print_ms_per_page"] = pages ? 1000.0 * all / n / pages : 0.0;
    state.counters["page_kb"] = pages ? bytes / 1024 / n / pages : 0.0;
}
BENCHMARK(BM_FullReportToPages)
    ->ArgsProduct({ { 125, 250, 500, 1000 }, { 31, 27 }, { 1 }, { 0 } })
    ->Args({ 495, 31, 2, 1 })
    ->Args({ 990, 31, 2, 1 })
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// A text that opens with a long table: the budget section of the full report of
// FlatModel(990, 2), whose table of sources (1,980 rows) comes first. Its pagination (the
// preview printer's, up to the page cuts; no page is drawn) takes the document rendered
// for it whole when Arg is 0, as the report window prints, and a copy of an editor's
// document when Arg is 1, as an editor window prints. "paginate_s" is the seconds of
// one pagination, most of them the layout of the table.
void BM_TableFirstPagination(benchmark::State& state)
{
    SetUpReports(0x08);
    auto root = FlatModel(990, 2);
    root->Calculate();
    if (root->FCombinedUncertainty.isEmpty()) {
        state.SkipWithError("the generated model does not evaluate");
        return;
    }
    const QString markup = FullReportMarkup({}, *root);
    const bool copied = state.range(0) == 1;
    QWidget owner;
    TRichEdit98 editor(&owner);
    if (copied)
        RenderReport(*editor.document(), markup);
    TPreviewPrinter printer;
    double paginate = 0;
    int pages = 0;
    for (auto _ : state) {
        std::unique_ptr<QTextDocument> document;
        if (!copied) {
            document = std::make_unique<QTextDocument>();
            RenderReport(*document, markup);
        }
        const auto start = std::chrono::steady_clock::now();
        if (copied)
            printer.PrintRichEdit(true, editor);
        else
            printer.PrintDocument(true, std::move(document));
        paginate += Since(start);
        pages = printer.PageCount();
    }
    state.counters["pages"] = pages;
    state.counters["paginate_s"] = paginate / double(state.iterations());
}
BENCHMARK(BM_TableFirstPagination)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(3);

// The report output of a diagram window with the preview printer the program gives
// it, on the model Root.
struct PreviewWindow {
    explicit PreviewWindow(TCell& root)
    {
        printer.SetStoredDefaults();
        printer.TextOptions.PageNumAlign = taRightJustify;
        printer.TextOptions.FooterMargin = PreviewFooterMargin;
        printer.TextOptions.Footer = PreviewFooterText();
        TReportOutput::Hooks hooks;
        hooks.Root = [&root] { return &root; };
        hooks.FullHead = [] { return TemplateFullReportHead("Bench", "1.1.2026", "Generated model"); };
        hooks.PreviewHeader = [] { return QStringLiteral("Generated model"); };
        output = std::make_unique<TReportOutput>(&owner, &shortReport, &formulaPage, &printer, hooks);
    }
    QWidget owner;
    TRichEdit98 shortReport { &owner }, formulaPage { &owner };
    TPreviewPrinter printer { &owner };
    std::unique_ptr<TReportOutput> output;
};

// Previews the full report of Root and closes the preview window once it has painted
// its first pages. Returns the seconds and the thread's processor seconds from the
// command to the painted pages, and the pages.
struct PreviewTiming {
    double seconds = 0, cpuSeconds = 0;
    int pages = 0;
};
PreviewTiming PreviewOnce(TCell& root)
{
    PreviewWindow window(root);
    PreviewTiming timing;
    bool shown = false;
    const double cpuStart = ThreadSeconds();
    const auto start = std::chrono::steady_clock::now();
    // Polls for the preview window while the report is made; the timer goes with this
    // routine, so a preview that never opens leaves nothing behind.
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* form = qobject_cast<TPreviewForm*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible())
            return;
        poll.stop();
        // The window as it first appears: its page boxes painted.
        benchmark::DoNotOptimize(form->grab());
        timing.seconds = Since(start);
        timing.cpuSeconds = ThreadSeconds() - cpuStart;
        shown = true;
        form->reject();
    });
    poll.start();
    window.output->OutputFullReport(kReportPreview, QStringLiteral("Preview"));
    timing.pages = shown ? window.printer.PageCount() : 0;
    return timing;
}

void BM_FullReportPreview(benchmark::State& state)
{
    SetUpReports(31);
    auto small = FlatModel(495, 2), large = FlatModel(990, 2);
    for (TCell* root : { small.get(), large.get() }) {
        root->Calculate();
        if (root->FCombinedUncertainty.isEmpty()) {
            state.SkipWithError("the generated model does not evaluate");
            return;
        }
    }
    PreviewTiming a, b;
    for (auto _ : state) {
        a = PreviewOnce(*small);
        b = PreviewOnce(*large);
        if (!a.pages || !b.pages) {
            state.SkipWithError("the preview window did not open");
            return;
        }
    }
    state.counters["pages_500"] = a.pages;
    state.counters["s_500"] = a.seconds;
    state.counters["cpu_s_500"] = a.cpuSeconds;
    state.counters["pages_1000"] = b.pages;
    state.counters["s_1000"] = b.seconds;
    state.counters["cpu_s_1000"] = b.cpuSeconds;
    state.counters["growth"] = (b.seconds / b.pages) / (a.seconds / a.pages);
    state.counters["growth_cpu"] = (b.cpuSeconds / b.pages) / (a.cpuSeconds / a.pages);
}
BENCHMARK(BM_FullReportPreview)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
