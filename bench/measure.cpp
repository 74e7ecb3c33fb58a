// The measuring side of the benchmark: starts Zel, its floor (the same first screen written by
// hand), the bare program and a peer, and measures
// them from outside, as a user's machine would see them. Prints one "key=value" line per
// figure; bench/run.sh turns them into the results table.
//
// Usage: measure.exe --zel EXE --floor EXE --bare EXE --notepad EXE --empty FILE --big FILE
//                    [--runs N] [--idle-seconds S] [--commands N]
//                    [--bare-imports EXE] [--bare-manifest EXE]   (variants of the bare program)
//                    [--zel-marks EXE]  (the bench build of Zel that marks its start-up steps)
//                    [--zel-before EXE] (Zel built from an earlier commit, for a before/after in one run)
//                    [--parts startup]  (start-up, idle and memory only; no notepad or files needed)
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "each_window.h"
#include "gditable.h"
#include "base/handles.h"
#include "process_counts.h"

namespace {

// --- Small helpers ----------------------------------------------------------------------

double NowMs() {
    static const double ticksPerMs = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / ticksPerMs;
}

std::string Narrow(const std::wstring& text) {
    if (text.empty())
        return {};
    int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

void Emit(const char* key, double value) { std::printf("%s=%.3f\n", key, value); }
void Emit(const std::string& key, double value) { Emit(key.c_str(), value); }

struct Stats {
    double median = 0, min = 0, max = 0;
    size_t count = 0;
};

Stats Summarise(std::vector<double> values) {
    Stats s;
    s.count = values.size();
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.min = values.front();
    s.max = values.back();
    return s;
}

void EmitStats(const std::string& key, const std::vector<double>& values, int failures) {
    Stats s = Summarise(values);
    Emit(key + ".median_ms", s.median);
    Emit(key + ".min_ms", s.min);
    Emit(key + ".max_ms", s.max);
    Emit(key + ".runs", static_cast<double>(s.count));
    double sum = 0;
    for (double v : values)
        sum += v;
    Emit(key + ".mean_ms", values.empty() ? 0 : sum / static_cast<double>(values.size()));
    Emit(key + ".failures", failures);
    std::fflush(stdout);
}

// --- Finding a program's window ---------------------------------------------------------

DWORD OwnerOf(HWND hwnd) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}

// A visible top-level window of the process whose title contains titlePart (empty: any title).
HWND FindWindowOf(DWORD pid, const wchar_t* titlePart) {
    return zeltest::findWindowWhere(nullptr, [&](HWND hwnd) {
        if (OwnerOf(hwnd) != pid || !IsWindowVisible(hwnd))
            return false;
        wchar_t title[512] = L"";
        GetWindowTextW(hwnd, title, 512);
        return !titlePart[0] || std::wcsstr(title, titlePart) != nullptr;
    });
}

// --- Starting and closing a program -----------------------------------------------------

struct Program {
    UniqueKernelHandle process;
    UniqueKernelHandle thread;
    DWORD pid = 0;
    HWND window = nullptr;
    double readyMs = 0; // from just before CreateProcess until idle with its window shown
};

// Starts exe with args and waits until it waits for input with a visible top-level window
// whose title contains titlePart. Returns false (and ends the process) on failure.
bool Start(const std::wstring& exe, const std::wstring& args, const wchar_t* titlePart, Program& out,
           DWORD timeoutMs = 30000) {
    std::wstring cmdLine = L"\"" + exe + L"\"";
    if (!args.empty())
        cmdLine += L" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    double t0 = NowMs();
    if (!CreateProcessW(exe.c_str(), cmdLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        std::fprintf(stderr, "measure: cannot start %s (error %lu)\n", Narrow(exe).c_str(), GetLastError());
        return false;
    }
    out.process = UniqueKernelHandle(pi.hProcess);
    out.thread = UniqueKernelHandle(pi.hThread);
    out.pid = pi.dwProcessId;
    out.window = nullptr;

    DWORD idle = WaitForInputIdle(pi.hProcess, timeoutMs);
    if (idle != 0)
        std::fprintf(stderr, "measure: WaitForInputIdle on %s returned %lu\n", Narrow(exe).c_str(), idle);
    while (idle == 0 && NowMs() - t0 < timeoutMs) {
        out.window = FindWindowOf(pi.dwProcessId, titlePart);
        if (out.window)
            break;
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0)
            break;
        Sleep(1);
    }
    out.readyMs = NowMs() - t0;
    if (!out.window) {
        std::fprintf(stderr, "measure: no visible window \"%s\" from %s\n", Narrow(titlePart).c_str(),
                     Narrow(exe).c_str());
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 5000);
        return false;
    }
    return true;
}

// Closes it as a user would (WM_CLOSE); ends it if it does not go within 15 s.
bool Close(Program& p) {
    if (p.window)
        PostMessageW(p.window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(p.process.get(), 15000) == WAIT_OBJECT_0)
        return true;
    std::fprintf(stderr, "measure: process %lu did not close; ending it\n", p.pid);
    TerminateProcess(p.process.get(), 1);
    WaitForSingleObject(p.process.get(), 5000);
    return false;
}

// --- Resource counters of another process -----------------------------------------------

double FileTimeMs(const FILETIME& ft) {
    return static_cast<double>((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) / 10000.0;
}

// Kernel + user time as GetProcessTimes gives it.
double ProcessCpuMs(HANDLE process) {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return -1;
    return FileTimeMs(kernel) + FileTimeMs(user);
}

// Kernel + user time summed over the threads of a process (GetThreadTimes). Wine 8 answers
// GetProcessTimes on another process with the caller's own times; thread times are right.
double ThreadsCpuMs(DWORD pid) {
    UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot)
        return -1;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    double total = 0;
    for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry)) {
        if (entry.th32OwnerProcessID != pid)
            continue;
        UniqueKernelHandle thread(OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID));
        FILETIME created, exited, kernel, user;
        if (thread.get() && GetThreadTimes(thread.get(), &created, &exited, &kernel, &user))
            total += FileTimeMs(kernel) + FileTimeMs(user);
    }
    return total;
}

struct Counters {
    long gdi = -1, user = -1, handles = -1, handlesSystem = -1, gdiTable = -1, windows = -1;
};

Counters ReadCounters(const Program& p) {
    Counters c;
    SetLastError(0);
    DWORD gdi = GetGuiResources(p.process.get(), GR_GDIOBJECTS);
    if (gdi || GetLastError() == 0)
        c.gdi = static_cast<long>(gdi);
    SetLastError(0);
    DWORD user = GetGuiResources(p.process.get(), GR_USEROBJECTS);
    if (user || GetLastError() == 0)
        c.user = static_cast<long>(user);
    DWORD handles = 0;
    if (GetProcessHandleCount(p.process.get(), &handles) && handles) // a live process holds some
        c.handles = static_cast<long>(handles);
    c.handlesSystem = zeltest::countHandles(p.pid);
    c.gdiTable = CountGdiFromHandleTable(p.process.get());
    c.windows = zeltest::countWindows(p.pid);
    return c;
}

void EmitCounters(const std::string& key, const Counters& c) {
    Emit(key + ".gdi", c.gdi);
    Emit(key + ".user", c.user);
    Emit(key + ".handles", c.handles);
    Emit(key + ".handles_system", c.handlesSystem);
    Emit(key + ".gdi_table", c.gdiTable);
    Emit(key + ".windows", c.windows);
}

// Checks the handle-table count on ourselves: it must see 100 new brushes, and see them go.
void SelfCheckGdiTable() {
    UniqueKernelHandle self(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, GetCurrentProcessId()));
    long before = CountGdiFromHandleTable(self.get());
    std::vector<HBRUSH> brushes;
    for (int i = 0; i < 100; ++i)
        brushes.push_back(CreateSolidBrush(RGB(i, 0, 0)));
    long during = CountGdiFromHandleTable(self.get());
    for (HBRUSH b : brushes)
        DeleteObject(b);
    long after = CountGdiFromHandleTable(self.get());
    const GdiEntryLayout* layout = GdiLayout();
    Emit("selfcheck.gdi_table.peb_offset", static_cast<double>(pebGdiTableOffset));
    Emit("selfcheck.gdi_table.entry_size", layout ? static_cast<double>(layout->size) : 0);
    Emit("selfcheck.gdi_table.before", before);
    Emit("selfcheck.gdi_table.with_100_brushes", during);
    Emit("selfcheck.gdi_table.after", after);
    SetLastError(0);
    DWORD own = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    Emit("selfcheck.getguiresources", own);
    Emit("selfcheck.getguiresources_error", GetLastError());
    DWORD handles = 0;
    Emit("selfcheck.getprocesshandlecount",
         GetProcessHandleCount(GetCurrentProcess(), &handles) ? static_cast<double>(handles) : -1.0);
    long handlesBefore = zeltest::countHandles(GetCurrentProcessId());
    std::vector<UniqueKernelHandle> events;
    for (int i = 0; i < 100; ++i)
        events.emplace_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    long handlesDuring = zeltest::countHandles(GetCurrentProcessId());
    events.clear();
    Emit("selfcheck.handles_system.before", handlesBefore);
    Emit("selfcheck.handles_system.with_100_events", handlesDuring);
    Emit("selfcheck.handles_system.after", zeltest::countHandles(GetCurrentProcessId()));
}

HWND FindChildById(HWND parent, int id) {
    return zeltest::findWindowWhere(parent, [id](HWND h) { return GetDlgCtrlID(h) == id; });
}

// --- The measurements -------------------------------------------------------------------

struct Options {
    std::wstring zel, bare, notepad, emptyFile, bigFile;
    std::wstring floor;                     // Zel's first screen by hand
    std::wstring bareImports, bareManifest; // optional
    std::wstring zelMarks, zelBefore;       // optional
    bool startupOnly = false;
    int runs = 21;
    int idleSeconds = 10;
    int commands = 10000;
};

struct Candidate {
    const char* key;
    std::wstring exe, args;
    const wchar_t* title;
};

void MeasureStartup(const Options& o) {
    const std::vector<Candidate> candidates = {
        {"startup.floor", o.floor, L"", L"Untitled - Zel"},
        {"startup.zel", o.zel, L"", L"Untitled - Zel"},
        {"startup.bare", o.bare, L"", L"Bare"},
        {"startup.notepad", o.notepad, L"", L"Notepad"},
        {"startup.zel_marks", o.zelMarks, L"", L"Untitled - Zel"},
        {"startup.zel_before", o.zelBefore, L"", L"Untitled - Zel"},
        // What Zel's start-up does that the bare program does not, one step at a time.
        {"startup.bare_comctl", o.bare, L"/comctl", L"Bare"},
        {"startup.bare_ole", o.bare, L"/ole", L"Bare"},
        {"startup.bare_imports", o.bareImports, L"", L"Bare"},
        {"startup.bare_imports_init", o.bareImports, L"/comctl /ole", L"Bare"},
        {"startup.bare_manifest", o.bareManifest, L"", L"Bare"},
        // The DLLs Zel imports that the bare program does not load, one at a time.
        {"startup.bare_load_comctl32", o.bare, L"/load:comctl32.dll", L"Bare"},
        {"startup.bare_load_shell32", o.bare, L"/load:shell32.dll", L"Bare"},
        {"startup.bare_load_comdlg32", o.bare, L"/load:comdlg32.dll", L"Bare"},
        {"startup.bare_load_winspool", o.bare, L"/load:winspool.drv", L"Bare"},
    };
    std::vector<std::vector<double>> times(candidates.size()), cpu(candidates.size());
    std::vector<int> failures(candidates.size());
    // Each program / the floor within one round (candidate 0 is the floor, 1 is Zel): the load of
    // the moment cancels.
    std::vector<std::vector<double>> paired(candidates.size());
    // One unmeasured round warms the file cache; then the programs take turns, so that a
    // slow moment of the machine hits them all alike.
    for (int round = -1; round < o.runs; ++round) {
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (candidates[i].exe.empty())
                continue;
            Program p;
            bool ok = Start(candidates[i].exe, candidates[i].args, candidates[i].title, p);
            // CPU time spent until ready: what start-up costs, whatever else the machine does.
            double cpuMs = ok ? ThreadsCpuMs(p.pid) : -1;
            if (ok)
                ok = Close(p);
            if (round < 0)
                continue;
            if (ok) {
                times[i].push_back(p.readyMs);
                cpu[i].push_back(cpuMs);
            } else {
                ++failures[i];
            }
        }
        const auto measuredThisRound = [&](size_t i) { return times[i].size() == static_cast<size_t>(round + 1); };
        for (size_t i = 1; round >= 0 && measuredThisRound(0) && i < candidates.size(); ++i)
            if (measuredThisRound(i))
                paired[i].push_back(times[i].back() / times[0].back());
    }
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i].exe.empty())
            continue;
        EmitStats(candidates[i].key, times[i], failures[i]);
        EmitStats(std::string(candidates[i].key) + ".cpu", cpu[i], failures[i]);
        if (i > 0)
            Emit(std::string(candidates[i].key) + ".paired_ratio.median", Summarise(paired[i]).median);
    }
    Emit("startup.paired_ratio.median", Summarise(paired[1]).median);
    Emit("startup.paired_ratio.min", Summarise(paired[1]).min);
    Emit("startup.paired_ratio.max", Summarise(paired[1]).max);
}

void MeasureIdleAndMemory(const Options& o) {
    const std::vector<Candidate> candidates = {
        {"floor", o.floor, L"", L"Untitled - Zel"},
        {"zel", o.zel, L"", L"Untitled - Zel"},
        {"bare", o.bare, L"", L"Bare"},
        {"notepad", o.notepad, L"", L"Notepad"},
        {"zel_before", o.zelBefore, L"", L"Untitled - Zel"},
        {"bare_init", o.bare, L"/comctl /ole", L"Bare"},
        {"bare_imports_init", o.bareImports, L"/comctl /ole", L"Bare"},
        {"bare_load_comctl32", o.bare, L"/load:comctl32.dll", L"Bare"},
        {"bare_load_shell32", o.bare, L"/load:shell32.dll", L"Bare"},
        {"bare_load_comdlg32", o.bare, L"/load:comdlg32.dll", L"Bare"},
        {"bare_load_winspool", o.bare, L"/load:winspool.drv", L"Bare"},
    };
    std::vector<Program> programs(candidates.size());
    std::vector<bool> started(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i)
        started[i] = !candidates[i].exe.empty() &&
                     Start(candidates[i].exe, candidates[i].args, candidates[i].title, programs[i]);
    Sleep(2000); // let start-up work that follows the first idle moment settle

    for (size_t i = 0; i < candidates.size(); ++i) {
        std::string key = std::string("memory.") + candidates[i].key;
        PROCESS_MEMORY_COUNTERS_EX mem{};
        mem.cb = sizeof mem;
        if (started[i] && GetProcessMemoryInfo(programs[i].process.get(),
                                               reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&mem), sizeof mem)) {
            Emit(key + ".working_set_kib", static_cast<double>(mem.WorkingSetSize) / 1024.0);
            Emit(key + ".peak_working_set_kib", static_cast<double>(mem.PeakWorkingSetSize) / 1024.0);
            // Windows reports the commit charge in both; Wine 8 fills only PagefileUsage.
            SIZE_T priv = mem.PrivateUsage ? mem.PrivateUsage : mem.PagefileUsage;
            Emit(key + ".private_kib", static_cast<double>(priv) / 1024.0);
        } else {
            Emit(key + ".working_set_kib", -1);
            Emit(key + ".private_kib", -1);
        }
    }

    std::vector<double> cpuBefore(candidates.size()), processCpuBefore(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i) {
        cpuBefore[i] = started[i] ? ThreadsCpuMs(programs[i].pid) : -1;
        processCpuBefore[i] = started[i] ? ProcessCpuMs(programs[i].process.get()) : -1;
    }
    double ownBefore = ProcessCpuMs(GetCurrentProcess());
    double t0 = NowMs();
    Sleep(static_cast<DWORD>(o.idleSeconds) * 1000);
    double seconds = (NowMs() - t0) / 1000.0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        std::string key = std::string("idle.") + candidates[i].key;
        double after = started[i] ? ThreadsCpuMs(programs[i].pid) : -1;
        bool ok = started[i] && cpuBefore[i] >= 0 && after >= 0;
        Emit(key + ".cpu_ms", ok ? after - cpuBefore[i] : -1);
        Emit(key + ".cpu_ms_per_s", ok ? (after - cpuBefore[i]) / seconds : -1);
        Emit(key + ".startup_cpu_ms", ok ? cpuBefore[i] : -1);
        Emit(key + ".seconds", seconds);
        double processAfter = started[i] ? ProcessCpuMs(programs[i].process.get()) : -1;
        Emit(key + ".getprocesstimes_ms",
             processAfter >= 0 && processCpuBefore[i] >= 0 ? processAfter - processCpuBefore[i] : -1);
    }
    Emit("idle.measure_own_getprocesstimes_ms", ProcessCpuMs(GetCurrentProcess()) - ownBefore);
    for (size_t i = 0; i < candidates.size(); ++i)
        if (started[i])
            Close(programs[i]);
    std::fflush(stdout);
}

std::wstring Stem(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.find_last_of(L'.'));
}

void MeasureOpen(const Options& o) {
    const std::vector<std::pair<const char*, std::wstring>> files = {{"open.empty", o.emptyFile},
                                                                     {"open.big", o.bigFile}};
    std::vector<std::vector<double>> times(files.size());
    std::vector<int> failures(files.size());
    for (int round = -1; round < o.runs; ++round) {
        for (size_t i = 0; i < files.size(); ++i) {
            // The title shows the document's name once it is open: "name - Zel".
            std::wstring title = Stem(files[i].second);
            Program p;
            bool ok = Start(o.zel, L"\"" + files[i].second + L"\"", title.c_str(), p);
            if (ok)
                ok = Close(p);
            if (round < 0)
                continue;
            if (ok)
                times[i].push_back(p.readyMs);
            else
                ++failures[i];
        }
    }
    for (size_t i = 0; i < files.size(); ++i)
        EmitStats(files[i].first, times[i], failures[i]);
}

void MeasureCommands(const Options& o) {
    constexpr WPARAM toolbarToggle = 59392;
    constexpr int toolbarId = 0xE800;
    Program p;
    if (!Start(o.zel, L"", L"Untitled - Zel", p)) {
        Emit("commands.failures", o.commands);
        return;
    }
    Sleep(1000);
    Counters before = ReadCounters(p);

    HWND toolbar = FindChildById(p.window, toolbarId);
    bool visibleAtStart = toolbar && IsWindowVisible(toolbar);
    int failures = 0;
    bool flipped = false;
    double t0 = NowMs();
    for (int i = 0; i < o.commands; ++i) {
        // Sent, not posted: the call returns once the command has been handled, which is the
        // sync point. Toggling the toolbar opens no modal loop that could block us.
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(p.window, WM_COMMAND, toolbarToggle, 0, SMTO_ABORTIFHUNG, 10000, &result))
            ++failures;
        if (i == 0)
            flipped = toolbar && (IsWindowVisible(toolbar) != 0) != visibleAtStart;
    }
    double elapsed = NowMs() - t0;
    bool visibleAtEnd = toolbar && IsWindowVisible(toolbar);
    Sleep(1000); // idle-time work (command-state updates) after the last command
    Counters after = ReadCounters(p);

    Emit("commands.count", o.commands);
    Emit("commands.failures", failures);
    Emit("commands.total_ms", elapsed);
    Emit("commands.per_command_us", elapsed * 1000.0 / o.commands);
    Emit("commands.toolbar_found", toolbar ? 1 : 0);
    Emit("commands.toolbar_flips", flipped ? 1 : 0);
    Emit("commands.toolbar_back_as_before", visibleAtEnd == visibleAtStart ? 1 : 0);
    EmitCounters("commands.before", before);
    EmitCounters("commands.after", after);
    Close(p);
    std::fflush(stdout);
}

bool ParseOptions(int argc, wchar_t** argv, Options& o) {
    const std::pair<const wchar_t*, std::wstring Options::*> paths[] = {
        {L"--zel", &Options::zel},
        {L"--bare", &Options::bare},
        {L"--floor", &Options::floor},
        {L"--bare-imports", &Options::bareImports},
        {L"--bare-manifest", &Options::bareManifest},
        {L"--zel-marks", &Options::zelMarks},
        {L"--zel-before", &Options::zelBefore},
        {L"--notepad", &Options::notepad},
        {L"--empty", &Options::emptyFile},
        {L"--big", &Options::bigFile},
    };
    const std::pair<const wchar_t*, int Options::*> counts[] = {
        {L"--runs", &Options::runs},
        {L"--idle-seconds", &Options::idleSeconds},
        {L"--commands", &Options::commands},
    };
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::wstring name = argv[i], value = argv[i + 1];
        auto path = std::find_if(std::begin(paths), std::end(paths), [&](const auto& p) { return name == p.first; });
        auto count = std::find_if(std::begin(counts), std::end(counts), [&](const auto& c) { return name == c.first; });
        if (path != std::end(paths))
            o.*path->second = value;
        else if (count != std::end(counts))
            o.*count->second = _wtoi(value.c_str());
        else if (name == L"--parts" && value == L"startup")
            o.startupOnly = true;
        else
            return false;
    }
    bool others = o.startupOnly || (!o.notepad.empty() && !o.emptyFile.empty() && !o.bigFile.empty());
    return !o.zel.empty() && !o.floor.empty() && !o.bare.empty() && others && o.runs > 0 && o.idleSeconds > 0 &&
           o.commands > 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        std::fprintf(stderr, "usage: measure.exe --zel EXE --floor EXE --bare EXE --notepad EXE --empty FILE --big FILE"
                             " [--runs N] [--idle-seconds S] [--commands N]\n");
        return 2;
    }
    SelfCheckGdiTable();
    std::fflush(stdout);
    MeasureStartup(o);
    MeasureIdleAndMemory(o);
    if (o.startupOnly)
        return 0;
    MeasureOpen(o);
    MeasureCommands(o);
    return 0;
}
