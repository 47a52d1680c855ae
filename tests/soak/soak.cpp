// Soak test: drives the real kestrova.exe through many calculations, replays
// every step on the calculation core over an in-memory form, and requires the
// two to agree on every entry, result, history list and message box. Watches the
// program's memory and window-system objects and records how long a calculation
// takes as the history lists grow. Then it repeats the first calculations, which
// add nothing to the lists: memory and objects must stay flat while it does.
//
//   kestrova_soak --exe=PATH [--steps=300] [--repeat=STEPS/5] [--full-every=100]
//                 [--bucket=100] [--early=50] [--seed=1]
//
// Exit code 0: every step agreed, nothing grew during the repeats, the program
// ran to the end and closed with code 0.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "calculate.h"
#include "calculator_form.h"
#include "driver.h"
#include "memory_form.h"
#include "random.h"
#include "refusals.h"
#include "resource.h"
#include "worked_examples.h"

namespace {

// Every loop over the entries runs to ENTRY_COUNT, while Step::entries and Sample::lists hold five
// slots and Items sums five, so the counts must agree.
constexpr size_t ENTRY_COUNT = std::size(ENTRY_IDS);

// Blank patterns as bit masks over the entries in reading order.
constexpr int PITCH = 16, DIAMETER = 8, RPM = 4, THRUST = 2, SLIPSTREAM = 1;
// The ten patterns the calculator solves.
constexpr int SOLVABLE[] = {THRUST,       THRUST | SLIPSTREAM,   RPM,
                            RPM | SLIPSTREAM, RPM | THRUST,        DIAMETER,
                            DIAMETER | SLIPSTREAM, PITCH,         PITCH | SLIPSTREAM,
                            PITCH | THRUST};

// ---- Options ---------------------------------------------------------------

struct Options {
    // Passed through e2e::WindowsPath before it is stored; an empty value makes ParseOptions fail.
    std::wstring exe;
    int steps = 300;
    int repeat = -1;  // -1: a fifth of steps
    // After every this many steps, and at the end of each phase, every history list is compared
    // item by item, not only by count.
    int fullEvery = 100;
    // Steps per timing row; a new row also starts where the repeats begin.
    int bucket = 100;
    // The step after which the baseline sample is taken; all growth checks compare against it.
    int early = 50;
    // The only source of randomness, so the same seed makes the same steps.
    uint64_t seed = 1;
};

// Each argument must start with one of the known prefixes, and anything else fails. Values go
// through _wtoi, so a non-number reads as 0 and then fails the range checks for steps, full-every,
// bucket and early.
bool ParseOptions(int argc, wchar_t** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        // Returns the text after the prefix, or null when the argument does not start with it;
        // "--exe=" alone yields an empty path.
        auto value = [&](const wchar_t* name) -> const wchar_t* {
            size_t length = wcslen(name);
            return arg.compare(0, length, name) == 0 ? arg.c_str() + length : nullptr;
        };
        if (const wchar_t* v = value(L"--exe=")) options->exe = e2e::WindowsPath(v);
        else if (const wchar_t* v = value(L"--steps=")) options->steps = _wtoi(v);
        else if (const wchar_t* v = value(L"--repeat=")) options->repeat = _wtoi(v);
        else if (const wchar_t* v = value(L"--full-every=")) options->fullEvery = _wtoi(v);
        else if (const wchar_t* v = value(L"--bucket=")) options->bucket = _wtoi(v);
        else if (const wchar_t* v = value(L"--early=")) options->early = _wtoi(v);
        else if (const wchar_t* v = value(L"--seed=")) options->seed = _wtoi64(v);
        else return false;
    }
    // The default is a fifth of the steps, but at least one: 300 steps give 60 repeats, 3 steps
    // give 1.
    if (options->repeat < 0) options->repeat = std::max(1, options->steps / 5);
    // early must lie inside the first phase so the baseline comes before the lists stop growing.
    // repeat may not exceed steps because the repeats replay made_[0] onward.
    return !options->exe.empty() && options->steps > 0 && options->fullEvery > 0 &&
           options->bucket > 0 && options->early > 0 && options->early < options->steps &&
           options->repeat <= options->steps;
}

// ---- Steps -----------------------------------------------------------------


struct Step {
    // Starts at -1; MakeStep always picks all three on step 0, so only the no-selection case puts
    // -1 back.
    int unit = -1, blades = -1, cells = -1;  // list indexes, -1: none selected
    // Entry texts in reading order, matching the mask bits from PITCH (entry 0) down to SLIPSTREAM
    // (entry 4).
    std::array<std::wstring, 5> entries;
    // A label for failure messages only; the expected outcome always comes from the core.
    std::string kind;
};

// A plain decimal number between lo and hi, with 0 to 3 decimals.
std::wstring Number(SplitMix64& rng, int lo, int hi) {
    // About one number in a hundred is a bare zero, whatever lo and hi are.
    if (rng.Percent(1)) return L"0";  // a zero divisor: infinite or undefined results
    std::wstring text = std::to_wstring(rng.Between(lo, hi));
    int decimals = rng.Below(4);
    if (decimals) {
        text += L'.';
        for (int i = 0; i < decimals; ++i) text += static_cast<wchar_t>(L'0' + rng.Below(10));
    }
    // Leading zeros, as in "0045.2", so both forms must read and echo them alike.
    if (rng.Percent(2)) text = L"00" + text;
    return text;
}

// Text the entry reader refuses, built around a number.
std::wstring Illegal(SplitMix64& rng, const std::wstring& number) {
    // Cases 0 to 12 are listed; every other draw gives the over-long text.
    switch (rng.Below(14)) {
        case 0: return L"-" + number;
        case 1: return L"+" + number;
        case 2: return number + L"e3";
        case 3: return L" " + number;
        case 4: return number + L" ";
        case 5: return number + L",5";
        // A number without a point gets a bare trailing point ("12" to "12."); one with a point
        // gets a second one ("12.5" to "12.5.1").
        case 6: return number.find(L'.') == std::wstring::npos ? number + L"." : number + L".1";
        case 7: return L".";
        case 8: return number + L"..2";
        case 9: return L"abc";
        case 10: return L"\xFF11\xFF12";  // full-width digits
        case 11: return number + L"a";
        case 12: return L"0x" + number;
        default: return std::wstring(300, L'1');  // longer than the reader's 255
    }
}

// Starts from the previous step, so selections carry over unless re-rolled, while all five entries
// are rewritten each time.
Step MakeStep(SplitMix64& rng, const Step& previous, int index) {
    Step step = previous;
    // Selections change now and then, as a user's would.
    if (index == 0 || rng.Percent(30)) step.unit = rng.Below(2);
    // Cells draw one of seven values from -1 to 5, where -1 means no cell count chosen.
    if (index == 0 || rng.Percent(30)) step.blades = rng.Below(3);
    if (index == 0 || rng.Percent(30)) step.cells = rng.Below(7) - 1;  // -1: none

    // Imperial units draw the first two numbers from smaller ranges than metric.
    const bool imperial = step.unit == 1;
    // All five numbers are drawn first; the chosen blank pattern then empties some of them.
    std::array<std::wstring, 5> numbers = {
        imperial ? Number(rng, 2, 18) : Number(rng, 40, 450),
        imperial ? Number(rng, 3, 36) : Number(rng, 80, 900),
        Number(rng, 1500, 30000),
        Number(rng, 20, 6000),
        Number(rng, 3, 90),
    };

    // Three in four calculations are solved; the rest are refused for their text,
    // for their blank entries, or for both.
    const int roll = rng.Below(100);
    // From the roll: 0 to 75 neither, 76 to 85 text only, 86 to 93 blanks only, 94 to 99 both.
    const bool badText = roll >= 76 && (roll < 86 || roll >= 94);
    const bool badBlanks = roll >= 86;
    // When the blanks must be refused, patterns are redrawn over all 32 until one is not among the
    // ten solvable ones, which leaves 22 candidates.
    int blanks = SOLVABLE[rng.Below(10)];
    while (badBlanks && std::find(std::begin(SOLVABLE), std::end(SOLVABLE), blanks) !=
                            std::end(SOLVABLE))
        blanks = rng.Below(32);
    // With every entry blank (pattern 31) there is no filled entry to spoil, so the text part of
    // this label has nothing to act on.
    step.kind = badText ? (badBlanks ? "blanks and text refused" : "text refused")
                        : (badBlanks ? "blanks refused" : "solved");
    std::vector<int> filled;
    for (int i = 0; i < 5; ++i) {
        // Entry i tests bit 16 >> i: i = 0 tests PITCH (16), i = 4 tests SLIPSTREAM (1).
        bool blank = blanks & (16 >> i);
        step.entries[i] = blank ? L"" : numbers[i];
        if (!blank) filled.push_back(i);
    }
    if (badText && !filled.empty()) {
        // One or two filled entries hold text the reader refuses.
        int count = 1 + rng.Below(2);
        // The same entry may be drawn twice; the second spoil rebuilds it from the plain number,
        // so only one entry then differs.
        for (int n = 0; n < count; ++n) {
            int i = filled[rng.Below(static_cast<int>(filled.size()))];
            step.entries[i] = Illegal(rng, numbers[i]);
        }
    }
    // Because the next step copies this one, the cleared selection stays -1 until a later 30%
    // re-roll picks it again.
    if (rng.Percent(2)) {
        // No unit or no blade count selected.
        (rng.Percent(50) ? step.unit : step.blades) = -1;
        step.kind = "no selection";
    }
    return step;
}

// Used by Fail to print the step in full, with entry texts as UTF-8.
std::string Describe(const Step& step) {
    std::string out = "unit " + std::to_string(step.unit) + " blades " +
                      std::to_string(step.blades) + " cells " + std::to_string(step.cells);
    for (size_t i = 0; i < ENTRY_COUNT; ++i)
        out += std::string(" ") + ControlName(ENTRY_IDS[i]) + " \"" +
               Utf8(Utf16View(step.entries[i])) + "\"";
    return out + " (" + step.kind + ")";
}

// ---- The two forms ---------------------------------------------------------

std::u16string U16(const std::wstring& text) {
    // Reinterprets the characters in place; this relies on wchar_t being 16 bits, as it is on
    // Windows.
    return std::u16string(reinterpret_cast<const char16_t*>(text.c_str()), text.size());
}

// The entries are combo boxes, and their drop-down lists are the history lists counted here.
int ListCount(const e2e::App& app, int id) {
    return static_cast<int>(e2e::Send(app.Item(id), CB_GETCOUNT));
}

// Empty gives " none", so a failure reads "message boxes: none, expected ...".
std::string Show(const std::vector<Box>& boxes) {
    std::string out;
    for (const Box& box : boxes) out += " " + Describe(box);
    return out.empty() ? " none" : out;
}

// ---- Process resources -----------------------------------------------------

struct Sample {
    int step = 0;
    SIZE_T pagefile = 0, workingSet = 0;
    DWORD user = 0, gdi = 0;
    long handles = -1;  // -1: not told
    int windows = 0;
    // Item counts of the five history lists, in entry order.
    std::array<int, 5> lists{};
    int Items() const { return lists[0] + lists[1] + lists[2] + lists[3] + lists[4]; }
};

// EnumChildWindows also visits the children of children, so this counts every descendant.
BOOL CALLBACK CountChild(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// Top-level windows of the process plus all their descendants.
int CountWindows(DWORD pid) {
    int count = 0;
    for (HWND hwnd : e2e::TopLevelWindows(pid)) {
        ++count;
        EnumChildWindows(hwnd, CountChild, reinterpret_cast<LPARAM>(&count));
    }
    return count;
}

// Any call that fails leaves its fields at 0, or handles at -1, so Run's flags decide which fields
// may be judged.
Sample Measure(const e2e::App& app, int step) {
    Sample sample;
    sample.step = step;
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(app.Process(), &counters, sizeof counters)) {
        sample.pagefile = counters.PagefileUsage;
        sample.workingSet = counters.WorkingSetSize;
    }
    sample.user = GetGuiResources(app.Process(), GR_USEROBJECTS);
    sample.gdi = GetGuiResources(app.Process(), GR_GDIOBJECTS);
    DWORD handles = 0;
    if (GetProcessHandleCount(app.Process(), &handles) && handles > 0)
        sample.handles = static_cast<long>(handles);
    sample.windows = CountWindows(app.Pid());
    for (size_t i = 0; i < ENTRY_COUNT; ++i) sample.lists[i] = ListCount(app, ENTRY_IDS[i]);
    return sample;
}

// ---- Timing ----------------------------------------------------------------

struct Bucket {
    // Both are 1-based step numbers, inclusive; last is set when the bucket closes.
    int first = 0, last = 0;
    // Only solved steps that showed no box are timed, since Press leaves ms at -1 when boxes are
    // answered.
    std::vector<double> solvedMs;
    int refused = 0;
    // Measured when the bucket closes.
    Sample end;
};

// ---- The run ---------------------------------------------------------------

class Soak {
public:
    // One generator for the whole run, seeded here, so a seed replays the same sequence of steps.
    explicit Soak(const Options& options) : options_(options), rng_(options.seed) {}
    int Run();

private:
    // Prints the 1-based step number and the whole current step. It always returns false, so
    // callers write "return Fail(...)".
    bool Fail(const std::string& what) {
        std::printf("FAILED at step %d: %s\n  step: %s\n", stepIndex_ + 1, what.c_str(),
                    Describe(step_).c_str());
        std::fflush(stdout);
        return false;
    }
    bool DoStep();
    bool Press(const std::vector<Box>& expected, std::vector<Box>* seen, double* ms);
    bool CompareStep(const std::vector<Box>& expected, const std::vector<Box>& seen);
    bool CompareLists();
    void PrintTable(const std::vector<Bucket>& buckets, std::initializer_list<Sample> checkpoints);

    // Kept by value.
    Options options_;
    SplitMix64 rng_;
    e2e::App app_;
    MemoryForm memory_;
    Step step_;
    std::vector<Step> made_;  // every step made, for the repeats
    Step shown_;  // the selections on the window now
    // 0-based; shared by DoStep, Fail and the loop in Run.
    int stepIndex_ = 0;
    // Totals for the closing summary line.
    int solved_ = 0, refused_ = 0, boxes_ = 0;
    // The boxes of the whole run, each appended once its step's click has returned.
    std::vector<Box> allExpected_, allSeen_;
    // Points into Run's bucket vector. It is reset after every emplace_back, because growing the
    // vector may move the buckets.
    Bucket* bucket_ = nullptr;
};

// With no box expected, a timed send measures the click. With boxes expected, Click answers them,
// collects them into seen, and leaves ms at -1.
bool Soak::Press(const std::vector<Box>& expected, std::vector<Box>* seen, double* ms) {
    *ms = -1;
    if (expected.empty()) {
        // No box expected: a plain send returns once the click's handler has run.
        HWND button = app_.Item(IDC_CALCULATE);
        LRESULT answer = 0;
        const double start = e2e::NowMs();
        // A send with the SEND_MS timeout; the measured time covers the whole handler run.
        const bool sent = e2e::TrySend(button, BM_CLICK, 0, 0, e2e::SEND_MS, &answer);
        const double end = e2e::NowMs();
        if (sent) {
            *ms = end - start;
            return true;
        }
        // The handler is still busy, most likely inside a box nobody expected.
        HWND box = nullptr;
        // Answers each unexpected box with OK until none shows within 2 s or answering fails, so
        // the failure can list them all.
        while (e2e::WaitFor([&] { return (box = app_.FindBox()) != nullptr; }, 2000)) {
            e2e::MessageBoxInfo info = e2e::ReadMessageBox(box);
            seen->push_back(e2e::BoxOf(info));
            if (!e2e::AnswerMessageBox(box, IDOK)) break;
        }
        return Fail("the click did not return; boxes seen:" + Show(*seen));
    }
    // Boxes are added to seen before their owner is checked, so a failure still reports them.
    std::vector<e2e::MessageBoxInfo> infos;
    std::string error;
    bool ok = app_.Click(IDC_CALCULATE, &infos, &error);
    for (const e2e::MessageBoxInfo& info : infos) {
        seen->push_back(e2e::BoxOf(info));
        // Every box must be owned by the main window.
        if (info.owner != app_.Main())
            return Fail("box not owned by the main window: " + e2e::Describe(info));
    }
    if (!ok) return Fail("pressing 计算: " + error);
    return true;
}

// Checks in order: boxes, entry texts, result texts, then only the list sizes. The item-by-item
// list check is left to CompareLists.
bool Soak::CompareStep(const std::vector<Box>& expected, const std::vector<Box>& seen) {
    // Order and contents must both match, box by box.
    if (seen != expected)
        return Fail("message boxes:" + Show(seen) + ", expected" + Show(expected));
    for (size_t i = 0; i < ENTRY_COUNT; ++i) {
        std::string real = app_.Text(ENTRY_IDS[i]);
        std::string core = Utf8(memory_.Text(ENTRY_IDS[i]));
        if (real != core)
            return Fail(std::string(ControlName(ENTRY_IDS[i])) + " entry shows \"" + real +
                        "\", the core \"" + core + "\"");
    }
    for (int id : RESULT_IDS) {
        std::string real = app_.Text(id);
        std::string core = Utf8(memory_.Text(id));
        if (real != core)
            return Fail("result " + std::to_string(id) + " shows \"" + real + "\", the core \"" +
                        core + "\"");
    }
    for (size_t i = 0; i < ENTRY_COUNT; ++i) {
        int real = ListCount(app_, ENTRY_IDS[i]);
        int core = static_cast<int>(memory_.Items(ENTRY_IDS[i]).size());
        if (real != core)
            return Fail(std::string(ControlName(ENTRY_IDS[i])) + " list holds " + std::to_string(real) +
                        " items, the core's " + std::to_string(core));
    }
    return true;
}

// Items are compared before sizes, so a wrong item is reported at its index even when the sizes
// also differ.
bool Soak::CompareLists() {
    for (size_t i = 0; i < ENTRY_COUNT; ++i) {
        std::vector<std::string> real = app_.Items(ENTRY_IDS[i]);
        const std::vector<std::u16string>& core = memory_.Items(ENTRY_IDS[i]);
        size_t n = std::min(real.size(), core.size());
        for (size_t k = 0; k < n; ++k)
            if (real[k] != Utf8(core[k]))
                return Fail(std::string(ControlName(ENTRY_IDS[i])) + " list item " + std::to_string(k) +
                            " is \"" + real[k] + "\", the core's \"" + Utf8(core[k]) +
                            "\"");
        if (real.size() != core.size())
            return Fail(std::string(ControlName(ENTRY_IDS[i])) + " list holds " +
                        std::to_string(real.size()) + " items, the core's " +
                        std::to_string(core.size()));
    }
    // The boxes of the whole run, collected across every step.
    if (allSeen_ != allExpected_) return Fail("the message boxes of the run differ");
    return true;
}

// The first options_.steps steps are new. After that, made_ replays from its start: with 300
// steps, index 300 repeats made_[0].
bool Soak::DoStep() {
    if (stepIndex_ < options_.steps) {
        step_ = MakeStep(rng_, step_, stepIndex_);
        made_.push_back(step_);
    } else {
        step_ = made_[stepIndex_ - options_.steps];
    }

    // The core, on the in-memory form.
    memory_.Select(IDC_UNIT, step_.unit);
    // The core form gets every selection and entry on each step.
    memory_.Select(IDC_BLADES, step_.blades);
    memory_.Select(IDC_CELLS, step_.cells);
    for (size_t i = 0; i < ENTRY_COUNT; ++i) memory_.Type(ENTRY_IDS[i], U16(step_.entries[i]));
    // messages keeps growing across steps, so only the boxes added by this Calculate form the
    // expected list.
    size_t before = memory_.messages.size();
    bool solved = Calculate(memory_);
    const std::vector<Box> expected(memory_.messages.begin() + before, memory_.messages.end());

    // The same on the window.
    const std::array<int, 3> wanted{step_.unit, step_.blades, step_.cells};
    // Only changed selections are picked, as a user would. Step 0 picks all three, because a -1
    // there would equal shown_'s default and be skipped.
    const std::array<int, 3> now{shown_.unit, shown_.blades, shown_.cells};
    for (size_t k = 0; k < wanted.size(); ++k)
        if (stepIndex_ == 0 || wanted[k] != now[k]) app_.Pick(SELECTION_IDS[k], wanted[k]);
    // Updated before the click, so the next step compares against what was just picked.
    shown_ = step_;
    // All five entries are set each step, including blank ones.
    for (size_t i = 0; i < ENTRY_COUNT; ++i) app_.SetText(ENTRY_IDS[i], U16(step_.entries[i]));
    std::vector<Box> seen;
    double ms = -1;
    // On failure Press has already reported, and the step's boxes are not added to the run totals.
    if (!Press(expected, &seen, &ms)) return false;

    allExpected_.insert(allExpected_.end(), expected.begin(), expected.end());
    allSeen_.insert(allSeen_.end(), seen.begin(), seen.end());
    boxes_ += static_cast<int>(seen.size());
    if (solved) {
        ++solved_;
        // Whether the step counts as solved comes from the core's result, not from kind.
        if (ms >= 0) bucket_->solvedMs.push_back(ms);
    } else {
        ++refused_;
        ++bucket_->refused;
    }
    // Boxes are compared only after they have all been answered, so the program is idle during the
    // text reads.
    return CompareStep(expected, seen);
}

// Whole KiB, truncated: 1500 bytes prints as 1.
std::string Kib(SIZE_T bytes) { return std::to_string(bytes / 1024); }

void Soak::PrintTable(const std::vector<Bucket>& buckets,
                      std::initializer_list<Sample> checkpoints) {
    std::printf("\n%-13s %6s %7s %9s %8s  %-32s %11s %11s %5s %5s %7s %7s\n", "steps", "solved",
                "refused", "median ms", "p90 ms", "list items pitch/diam/rpm/thr/slip",
                "pagefile KiB", "working KiB", "USER", "GDI", "windows", "handles");
    for (const Bucket& b : buckets) {
        char range[32], lists[64];
        // Rows of repeated calculations are marked.
        std::snprintf(range, sizeof range, "%d-%d%s", b.first, b.last,
                      b.first > options_.steps ? " r" : "");
        std::snprintf(lists, sizeof lists, "%d/%d/%d/%d/%d", b.end.lists[0], b.end.lists[1],
                      b.end.lists[2], b.end.lists[3], b.end.lists[4]);
        std::printf("%-13s %6zu %7d %9.3f %8.3f  %-32s %11s %11s %5lu %5lu %7d %7ld\n", range,
                    b.solvedMs.size(), b.refused, e2e::Quantile(b.solvedMs, 0.5),
                    e2e::Quantile(b.solvedMs, 0.9), lists, Kib(b.end.pagefile).c_str(),
                    Kib(b.end.workingSet).c_str(), b.end.user, b.end.gdi, b.end.windows,
                    b.end.handles);
    }
    std::printf("\n");
    // The three checkpoints: the baseline, the end of growth, and the end of the repeats.
    for (const Sample& c : checkpoints)
        std::printf("step %6d: pagefile %s KiB, working set %s KiB, USER %lu, GDI %lu, windows %d, "
                    "handles %ld, list items %d\n",
                    c.step, Kib(c.pagefile).c_str(), Kib(c.workingSet).c_str(), c.user, c.gdi,
                    c.windows, c.handles, c.Items());
    std::printf("calculations: %d solved, %d refused, %d message boxes answered\n", solved_,
                refused_, boxes_);
}

// Launches the program and probes which counters the platform gives. It runs both phases with
// bucketed measurement, prints the table, judges growth, and finally closes the program and checks
// its exit.
int Soak::Run() {
    std::string error;
    if (!app_.Launch(options_.exe, &error)) {
        std::printf("FAILED: %s\n", error.c_str());
        return 1;
    }
    // Clears the error first, so probeError belongs to this call alone.
    SetLastError(0);
    DWORD probe = GetGuiResources(app_.Process(), GR_USEROBJECTS);
    DWORD probeError = GetLastError();
    // A zero count is taken to mean USER and GDI objects cannot be read for this process.
    const bool guiResources = probe != 0;
    std::printf("kestrova soak: %d calculations, seed %llu, full lists compared every %d steps\n",
                options_.steps, static_cast<unsigned long long>(options_.seed),
                options_.fullEvery);
    if (!guiResources)
        std::printf("GetGuiResources gives 0 (error %lu): USER and GDI objects are not counted "
                    "here; the windows of the process are\n",
                    probeError);
    DWORD handles = 0;
    const bool handleCount = GetProcessHandleCount(app_.Process(), &handles) && handles != 0;
    if (!handleCount)
        std::printf("GetProcessHandleCount gives no count (error %lu): handles are not counted "
                    "(-1 below)\n",
                    GetLastError());
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    const bool memoryCount =
        GetProcessMemoryInfo(app_.Process(), &memory, sizeof memory) && memory.PagefileUsage != 0;
    if (!memoryCount)
        std::printf("GetProcessMemoryInfo gives no count (error %lu): memory is not measured "
                    "(0 below)\n",
                    GetLastError());
    // What the growth check below can look at here, for the verdict.
    std::string checked = "list items, windows", unchecked;
    // Sorts each measure into checked or unchecked for the final line.
    auto note = [&](bool counted, const char* what) {
        std::string& list = counted ? checked : unchecked;
        list += (list.empty() ? "" : ", ") + std::string(what);
    };
    note(memoryCount, "memory");
    note(guiResources, "USER and GDI objects");
    note(handleCount, "handles");

    std::vector<Bucket> buckets;
    Sample early, grown;
    bool ok = true;
    ULONGLONG started = GetTickCount64();
    // The repeats follow straight after the first phase in the same loop.
    const int total = options_.steps + options_.repeat;
    for (stepIndex_ = 0; stepIndex_ < total && ok; ++stepIndex_) {
        // Starts a row every bucket steps and also where the repeats begin. With 250 steps, bucket
        // 100 and 50 repeats, the rows are 1-100, 101-200, 201-250 and 251-300 r.
        if (stepIndex_ % options_.bucket == 0 || stepIndex_ == options_.steps) {
            buckets.emplace_back();
            buckets.back().first = stepIndex_ + 1;
            bucket_ = &buckets.back();
        }
        // A driver call that got no answer fails the step it was made in.
        try {
            ok = DoStep();
            int done = stepIndex_ + 1;
            // The end of either phase closes the bucket and forces a full list comparison, even
            // off the usual multiples.
            const bool phaseEnd = done == options_.steps || done == total;
            if (ok && (done % options_.fullEvery == 0 || phaseEnd)) ok = CompareLists();
            // The baseline is taken after early steps, once the program has warmed up.
            if (done == options_.early) early = Measure(app_, done);
            if (done % options_.bucket == 0 || phaseEnd) {
                bucket_->last = done;
                bucket_->end = Measure(app_, done);
                // Progress lines appear only on long runs.
                if (options_.steps > 2000) {
                    std::printf("  %d steps, %llu s\n", done,
                                static_cast<unsigned long long>((GetTickCount64() - started) / 1000));
                    std::fflush(stdout);
                }
            }
            // The first phase's last bucket was just measured, so its end sample is the grown
            // checkpoint.
            if (done == options_.steps) grown = bucket_->end;
        } catch (const e2e::DriverError& error) {
            const std::string crash = app_.Crash();
            ok = Fail(error.what() + (crash.empty() ? "" : "; kestrova.exe crashed: " + crash));
        }
    }
    // A step failure ends the run here; the program is not closed.
    if (!ok) return 1;
    // The last bucket always closes at the final step, so its sample is the end of the repeats.
    const Sample repeated = buckets.back().end;
    PrintTable(buckets, {early, grown, repeated});

    // While the lists grew, memory grew with them: what an item cost, for the record.
    auto grew = [](SIZE_T from, SIZE_T to) { return to > from ? to - from : 0; };
    // Items added between the baseline and the end of growth, for the bytes-per-item figure.
    const int itemsAdded = grown.Items() - early.Items();
    std::printf("while the lists grew (steps %d-%d): pagefile +%s KiB for %d items, %.0f B an item\n",
                early.step + 1, grown.step, Kib(grew(early.pagefile, grown.pagefile)).c_str(),
                itemsAdded,
                itemsAdded > 0 ? static_cast<double>(grew(early.pagefile, grown.pagefile)) / itemsAdded
                               : 0.0);

    // The repeats add no item, so nothing else may grow: a leak of the program
    // would show here, whatever the lists cost.
    const SIZE_T slack = 2u << 20;
    // The repeats must leave every list exactly as large as it was; a difference in any one list
    // fails.
    if (repeated.lists != grown.lists) {
        std::printf("FAILED: the repeated calculations added %d list items\n",
                    repeated.Items() - grown.Items());
        ok = false;
    }
    // Memory may grow by up to 2 MiB during the repeats, and is judged only when it could be read.
    if (memoryCount && (grew(grown.pagefile, repeated.pagefile) > slack ||
                        grew(grown.workingSet, repeated.workingSet) > slack)) {
        std::printf("FAILED: while repeating, pagefile usage grew by %s KiB, working set by %s "
                    "KiB, bound %s KiB\n",
                    Kib(grew(grown.pagefile, repeated.pagefile)).c_str(),
                    Kib(grew(grown.workingSet, repeated.workingSet)).c_str(), Kib(slack).c_str());
        ok = false;
    }
    // Windows and objects are judged against the baseline at both later checkpoints, with a margin
    // of 16 for objects.
    for (const Sample& later : {grown, repeated}) {
        if (later.windows > early.windows) {
            std::printf("FAILED: windows of the process grew from %d to %d by step %d\n",
                        early.windows, later.windows, later.step);
            ok = false;
        }
        // Uncounted handles are -1, so their comparison runs only when handleCount holds.
        if ((handleCount && later.handles > early.handles + 16) ||
            (guiResources && (later.user > early.user + 16 || later.gdi > early.gdi + 16))) {
            std::printf("FAILED: objects grew by step %d: handles %ld to %ld, USER %lu to %lu, "
                        "GDI %lu to %lu\n",
                        later.step, early.handles, later.handles, early.user, later.user,
                        early.gdi, later.gdi);
            ok = false;
        }
    }

    // Still alive: it closes as a user closes it, with exit code 0.
    std::vector<e2e::MessageBoxInfo> closing;
    // Closing answers any box with Yes; the run expects exactly one box, the exit question.
    if (!app_.SendAnsweringBoxes(app_.Main(), WM_CLOSE, 0, 0, &closing, &error, IDYES)) {
        std::printf("FAILED: closing: %s\n", error.c_str());
        return 1;
    }
    const bool asked = closing.size() == 1 && e2e::BoxOf(closing[0]) == EXIT_QUESTION;
    // Preset to 1, so a program that never ends cannot pass as exit code 0.
    DWORD exitCode = 1;
    const bool ended = app_.WaitExit(&exitCode);
    // The closing checks return at once, ahead of the verdict line.
    if (!asked || !ended || exitCode != 0) {
        std::printf("FAILED: closing asked %zu questions (the first: %s), %s\n", closing.size(),
                    closing.empty() ? "none" : e2e::Describe(closing[0]).c_str(),
                    ended ? ("exit code " + std::to_string(exitCode)).c_str()
                          : "the program did not end");
        return 1;
    }
    // The verdict names what was checked and what was not counted.
    std::printf("%s: %llu s in all; growth while repeating checked for %s%s%s\n",
                ok ? "PASSED" : "FAILED",
                static_cast<unsigned long long>((GetTickCount64() - started) / 1000),
                checked.c_str(), unchecked.empty() ? "" : "; not counted here, so not checked: ",
                unchecked.c_str());
    return ok ? 0 : 1;
}

}  // namespace

// Returns 2 for bad arguments, so they can be told apart from a failed run (1).
int wmain(int argc, wchar_t** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: kestrova_soak --exe=PATH [--steps=N] [--full-every=N] "
                     "[--bucket=N] [--early=N] [--seed=N]\n");
        return 2;
    }
    Soak soak(options);
    try {
        // Catches driver errors thrown outside the step loop, such as while closing.
        return soak.Run();
    } catch (const e2e::DriverError& error) {
        std::printf("FAILED: %s\n", error.what());
        return 1;
    }
}
