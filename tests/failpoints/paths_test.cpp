// Every failure point of Zel's main paths: each path is run once to count its fallible calls,
// then once more for each call, that call failing. After every run the program has closed and
// the test checks that nothing crashed or hung, that the user was told (or that carrying on
// silently is right: the table in docs/reliability.md), that the files are as the run's outcome
// requires and no temporary file is left, that the registry holds the old recent files or the new
// ones, and that no window, GDI or USER object, kernel handle or tracked block is left.
//
// Save, Save As and Open run with a document that writes and reads a payload (payloaddoc.h), and
// each of their runs must end in one of two outcomes: silent, and the target holds exactly the
// new bytes (the document the file's); or told, and the target is byte for byte as before with
// nothing beside it (the document as it was).
#include "support.h"

#include "failpoints.h"
#include "payloaddoc.h"
#include "zel_imports.h"

#include "base/dpi.h"
#include "framework.h"
#include "printer/test_printer.h"
#include "support/each_window.h"
#include "support/process_counts.h"
#include "zel.h"

#include <gtest/gtest.h>

#include <dlgs.h>
#include <winternl.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <thread>
#include <cstdio>
#include <cwctype>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <utility>

using namespace zeltest;
using failpoints::FailPoints;

namespace {

#ifdef _DEBUG
constexpr bool kAllocationsFail = true; // the diagnostic allocator asks before each allocation
#else
constexpr bool kAllocationsFail = false;
#endif

// The existing file's bytes and those a save writes: several pieces of the payload document
// each, so that the content takes several WriteFile and ReadFile calls.
const std::string kOldBytes = "contenu d'avant, en trois morceaux\r\n";
const std::string kNewBytes = "contenu nouveau, celui de la version enregistree\r\n";
// What the document holds when Open starts.
const std::string kDocumentBefore = "document d'avant l'ouverture\r\n";
constexpr int kRecentFiles = 4;

// What a run left behind it, counted once the program has closed.
struct Leftovers {
    long windows = 0;
    DWORD gdiObjects = 0;
    DWORD userObjects = 0;
    long handles = 0;
    std::size_t badFrees = 0;   // blocks freed twice since the process began
    std::size_t blocksLeft = 0; // blocks the run allocated, tagged or not, still alive
    bool operator==(const Leftovers&) const = default;
};

Leftovers CountLeftovers() {
    Leftovers counts;
    counts.windows = countWindows(GetCurrentProcessId());
    counts.gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    counts.userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    counts.handles = countHandles(GetCurrentProcessId());
    counts.badFrees = AfxTrackedBadFreeCount();
    counts.blocksLeft = AfxCountedBlocksAlive();
    return counts;
}

std::string Describe(const Leftovers& c) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "windows %ld, GDI %lu, USER %lu, handles %ld, freed twice %u, blocks of the run %u", c.windows,
                  static_cast<unsigned long>(c.gdiObjects), static_cast<unsigned long>(c.userObjects), c.handles,
                  static_cast<unsigned>(c.badFrees), static_cast<unsigned>(c.blocksLeft));
    return text;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A file's bytes, or nothing when it is not there.
std::optional<std::string> Bytes(const std::wstring& path) {
    bool there = false;
    std::wstring bytes = ReadFileBytes(path, &there);
    if (!there)
        return std::nullopt;
    std::string narrow;
    for (wchar_t byte : bytes)
        narrow += static_cast<char>(byte);
    return narrow;
}

// The names in one set and not in the other, for a finding.
std::string Difference(const std::set<std::wstring>& found, const std::set<std::wstring>& expected) {
    std::string text;
    for (const std::wstring& name : found)
        if (!expected.contains(name))
            text.append(" left ").append(Narrow(name));
    for (const std::wstring& name : expected)
        if (!found.contains(name))
            text.append(" gone ").append(Narrow(name));
    return text;
}

// A handle held now that was not held before the sweep: its type's name, and the file it is
// open on, for a file.
struct NewHandle {
    USHORT value;
    std::wstring type;
    std::wstring file;
    // Wine keeps a job's spool file open for each print job ended by AbortDoc (its AbortPrinter
    // does nothing); a bare program that starts and aborts jobs shows the same. That handle is
    // the system's, and names a file in the system's spool folder, where the program opens none.
    bool KeptByAnAbortedJob() const {
        std::wstring lower = file;
        for (wchar_t& c : lower)
            c = static_cast<wchar_t>(std::towlower(c));
        return type == L"File" && lower.find(L"\\spool\\printers\\") != std::wstring::npos && lower.ends_with(L".spl");
    }
};

std::vector<NewHandle> NewHandles(const std::vector<HeldHandle>& before) {
    using QueryObject = LONG(NTAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
    static const auto query = reinterpret_cast<QueryObject>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryObject")));
    std::vector<NewHandle> found;
    for (const HeldHandle& held : handlesOf(GetCurrentProcessId())) {
        if (std::binary_search(before.begin(), before.end(), held))
            continue;
        HANDLE handle = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(held.value));
        NewHandle item{held.value, L"?", L""};
        alignas(8) BYTE info[512] = {};
        constexpr ULONG objectTypeInformation = 2; // starts with the type's name, a UNICODE_STRING
        if (query && query(handle, objectTypeInformation, info, sizeof info, nullptr) == 0) {
            const auto* name = reinterpret_cast<const UNICODE_STRING*>(info);
            item.type.assign(name->Buffer, name->Length / sizeof(wchar_t));
        }
        if (item.type == L"File") {
            wchar_t path[MAX_PATH] = L"";
            if (GetFinalPathNameByHandleW(handle, path, MAX_PATH, FILE_NAME_NORMALIZED) < MAX_PATH)
                item.file = path;
        }
        found.push_back(std::move(item));
    }
    return found;
}

std::vector<std::wstring> RecentFilesInRegistry() {
    std::vector<std::wstring> names;
    for (int i = 1; i <= kRecentFiles; ++i) {
        wchar_t value[1024] = L"";
        DWORD size = sizeof value;
        std::wstring entry = L"File" + std::to_wstring(i);
        if (RegGetValueW(HKEY_CURRENT_USER, (kAppKey + L"\\Recent File List").c_str(), entry.c_str(), RRF_RT_REG_SZ,
                         nullptr, value, &size) == ERROR_SUCCESS)
            names.push_back(value);
    }
    return names;
}

void WriteRecentFiles(const std::vector<std::wstring>& names) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (kAppKey + L"\\Recent File List").c_str(), 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::wstring entry = L"File" + std::to_wstring(i + 1);
        RegSetValueExW(key, entry.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(names[i].c_str()),
                       static_cast<DWORD>((names[i].size() + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
}

std::set<std::wstring> FilesIn(const std::wstring& folder) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.insert(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// Ends the process, naming the run, when a run does not finish: a hang shows as a failure with
// its failure point rather than as a test killed by its time limit. Its lock is a slim lock and
// it polls: a contended std::mutex makes an event the first time, at whichever run that happens,
// which the handle count would take for a leak of that run.
class Watchdog {
public:
    Watchdog() : m_thread([this] { Watch(); }) {}
    ~Watchdog() {
        m_stop = true;
        m_thread.join();
    }
    void Arm(std::string run) {
        AcquireSRWLockExclusive(&m_lock);
        m_run = std::move(run);
        m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        ReleaseSRWLockExclusive(&m_lock);
    }

private:
    void Watch() {
        while (!m_stop) {
            AcquireSRWLockExclusive(&m_lock);
            if (!m_run.empty() && std::chrono::steady_clock::now() > m_deadline) {
                std::fprintf(stderr, "failpoints: HUNG in %s\n", m_run.c_str());
                std::fflush(stderr);
                TerminateProcess(GetCurrentProcess(), 3);
            }
            ReleaseSRWLockExclusive(&m_lock);
            Sleep(200);
        }
    }
    SRWLOCK m_lock = SRWLOCK_INIT;
    std::atomic<bool> m_stop{false};
    std::string m_run;
    std::chrono::steady_clock::time_point m_deadline;
    std::thread m_thread;
};

// Whether a run got what the path is for, as the user would see it.
enum class Result { done, notDone };

// How a run of a path that saves or opens the document ended, by what the user was told.
struct Outcome {
    std::string name;  // for the tally
    std::string wrong; // what is wrong with it; empty for a right outcome
};
using Messages = std::vector<std::wstring>;
// Judges a run with the program still running; adds to or takes from the files the folder must
// hold after it (the old ones).
using Judge = std::function<Outcome(const Messages& messages, std::set<std::wstring>& files)>;

// One of the program's paths: made ready without counting, then run with its calls counted.
struct Path {
    const char* name;
    std::function<void()> prepare;        // the program started, a file opened...
    std::function<Result()> run;          // the path itself; says whether it got there
    bool startsTheProgram = false;        // the run is the start-up itself
    bool mayFailSilently = false;         // the path's result is not the user's (closing)
    Judge outcome = nullptr;              // for Save, Save As and Open; without it every file stays as it was
    Result withoutFailure = Result::done; // what the run gives when no call fails
};

// What one run with a failure point showed; the tally of a path.
struct Tally {
    int calls = 0;
    int tried = 0;
    int lost = 0;
    int wrong = 0;
    int inTheTest = 0;                   // allocation failures that fell in the test's own judging, not the program
    std::map<std::string, int> silent;   // function -> runs that carried on without a word
    std::map<std::string, int> outcomes; // outcome -> runs
    std::map<std::wstring, int> told;    // message -> runs that showed it
    std::map<std::string, int> callsOf;  // function -> its calls in the counting run
    std::vector<std::string> findings;
};

class FailurePoints : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteAppKey();
        for (int i = 1; i <= kRecentFiles; ++i)
            oldRecentFiles.push_back(folder.Path((L"récent" + std::to_wstring(i) + L".zel").c_str()));
        existing = folder.Path(L"existant.zel");
        newName = folder.Path(L"nouveau.zel");
    }
    void TearDown() override {
        if (AfxGetMainWnd())
            StopZel();
        AfxWinTerm();
        DeleteAppKey();
        DeleteFileW(printer::kDefaultOutput);
    }

    void ResetWorld() {
        DeleteAppKey();
        for (const std::wstring& name : FilesIn(folder.Path()))
            DeleteFileW(folder.Path(name.c_str()).c_str());
        WriteRecentFiles(oldRecentFiles);
        WriteFileBytes(existing, kOldBytes);
        for (const std::wstring& name : oldRecentFiles)
            WriteFileBytes(name, "");
        DeleteFileW(newName.c_str());
        DeleteFileW(printer::kDefaultOutput);
    }

    static bool QuitWaiting() {
        MSG quit;
        return PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
    }
    CFrameWnd* Frame() const { return dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); }
    CPayloadDoc* Payload() const {
        return Frame() ? dynamic_cast<CPayloadDoc*>(Frame()->GetActiveDocument()) : nullptr;
    }
    std::wstring Title() const { return Frame() ? Frame()->GetWindowText() : L""; }
    void Command(UINT id) {
        failpoints::ProgramAtWork work;
        if (CFrameWnd* frame = Frame())
            frame->SendMessage(WM_COMMAND, id);
        PumpMessages();
    }
    void StartOrFail() { ASSERT_TRUE(StartZel()) << "the program starts without failure points"; }
    void OpenExisting() {
        failpoints::ChooseInFileDialogs(existing);
        Command(ID_FILE_OPEN);
        ASSERT_EQ(Title(), L"existant.zel - Zel");
    }

    // Start-up as the entry point runs it: a start that fails closes what it made and runs the
    // exit step.
    Result Start() {
        failpoints::ProgramAtWork work;
        int exitCode = 0;
        if (!AfxStartInstance(&theApp, GetModuleHandleW(nullptr), SW_SHOWNORMAL, exitCode))
            return Result::notDone;
        PumpMessages();
        return Frame() && IsWindowVisible(Frame()->m_hWnd) ? Result::done : Result::notDone;
    }

    // A save, by what the user was told. Silent: the target holds exactly the new bytes. Told:
    // it is byte for byte as before (absent if it was) - or, where the old file could not be put
    // back, it is gone and its bytes are in the one file beside it, which the message's last line
    // names.
    Outcome JudgeSave(const std::wstring& target, const std::optional<std::string>& before, const Messages& messages,
                      std::set<std::wstring>& files) {
        const std::wstring name = target.substr(target.find_last_of(L'\\') + 1);
        const std::optional<std::string> now = Bytes(target);
        if (messages.empty()) {
            files.insert(name);
            if (now == kNewBytes)
                return {"saved, nothing said", ""};
            return {"nothing said", now == before ? "nothing said, and the target is as before"
                                                  : "nothing said, and the target does not hold the new bytes"};
        }
        if (now == before)
            return {"told, target as before", ""};
        if (now || !before)
            return {"told", "a message, and the target changed"};
        std::set<std::wstring> beside = FilesIn(folder.Path());
        for (const std::wstring& old : files)
            beside.erase(old);
        if (beside.size() != 1 || Bytes(folder.Path(beside.begin()->c_str())) != before)
            return {"told", "a message, and the target went without its old bytes kept beside it"};
        const std::wstring kept = *beside.begin();
        if (!messages.back().ends_with(L"\n" + folder.Path(kept.c_str())))
            return {"told", "the old bytes are kept in " + Narrow(kept) + ", and the message does not say where"};
        files.erase(name);
        files.insert(kept);
        return {"told, old bytes kept beside and named", ""};
    }

    // An open, by what the user was told. Silent: the document holds the file's bytes, under its
    // name. Told: the document is as it was.
    Outcome JudgeOpen(const Messages& messages) {
        if (Bytes(existing) != kOldBytes)
            return {"file changed", "the file opened changed"};
        const CPayloadDoc* doc = Payload();
        const bool unmodified = doc && !doc->IsModified();
        if (messages.empty()) {
            if (unmodified && doc->m_content == kOldBytes && Title() == L"existant.zel - Zel")
                return {"opened, nothing said", ""};
            return {"nothing said", "nothing said, and the document does not hold the file under its name"};
        }
        if (unmodified && doc->m_content == kDocumentBefore && Title() == L"Untitled - Zel")
            return {"told, document as before", ""};
        return {"told", "a message, and the document is not as it was"};
    }

    // Save over the existing file, from a document that opened it and now holds new bytes.
    Path SaveOverTheExistingFile(const char* name) {
        return {.name = name,
                .prepare =
                    [this] {
                        UsePayloadDocument("");
                        OpenExisting();
                        Payload()->m_content = kNewBytes;
                    },
                .run =
                    [this] {
                        Command(ID_FILE_SAVE);
                        return Bytes(existing) == kNewBytes ? Result::done : Result::notDone;
                    },
                .outcome =
                    [this](const Messages& messages, std::set<std::wstring>& files) {
                        return JudgeSave(existing, kOldBytes, messages, files);
                    }};
    }

    // Runs the path with the call numbered `failing` failing (none for 0); returns its calls.
    std::vector<failpoints::Call> RunOnce(const Path& path, int failing, Tally& tally, bool* done = nullptr,
                                          const char* refused = nullptr, DWORD refusedError = 0) {
        ResetWorld();
        std::string run = std::string(path.name) + ", failure point " + std::to_string(failing);
        watchdog.Arm(run);
        // Gone before the process is counted: its thread holds handles of its own.
        std::optional<BoxWatcher> watcher(std::in_place, [](HWND box) {
            // Message boxes, and the print dialog that a print with no current printer shows
            // (the user takes the printer it offers); never the printing box.
            if (GetDlgItem(box, 0xFFFF) || GetDlgItem(box, cmb4))
                PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        // Every block the program allocates from here until it has closed is counted.
        AfxBeginCountedAllocations(&failpoints::AllocationFails);
        if (!path.startsTheProgram) {
            StartOrFail();
            path.prepare();
        }
        points.Begin(failing, refused, refusedError, counting);
        Result result = Result::notDone;
        bool failedInTheTest = false; // the failing allocation was the test's own, judging the run
        try {
            result = path.run();
        } catch (const std::bad_alloc&) {
            failedInTheTest = true;
        }
        std::vector<failpoints::Call> calls = points.End();
        std::optional<AfxUncountedAllocations> records(std::in_place); // the test's own, until the program closes
        const std::string failed = failing > 0 && failing <= static_cast<int>(calls.size())
                                       ? calls[static_cast<std::size_t>(failing) - 1].function
                                       : std::string("nothing");

        // What the user saw and what the path left: judged with the program still running...
        std::vector<std::wstring> messages;
        for (const SeenBox& box : watcher->Seen())
            if (!box.text.empty())
                messages.push_back(box.text);
        bool lost = false, wrong = false;
        std::string why;
        auto note = [&why](const std::string& what) { why += (why.empty() ? "" : "; ") + what; };

        const bool completed = result == Result::done;
        std::set<std::wstring> expectedFiles = {L"existant.zel"};
        for (const std::wstring& name : oldRecentFiles)
            expectedFiles.insert(name.substr(name.find_last_of(L'\\') + 1));
        if (path.outcome) {
            Outcome outcome = path.outcome(messages, expectedFiles);
            if (failing > 0)
                ++tally.outcomes[outcome.name];
            if (!outcome.wrong.empty()) {
                lost = true;
                note(outcome.wrong);
                if (failing == 0) // the runs with nothing failing are checked too
                    ADD_FAILURE() << run << ": " << outcome.wrong;
            }
        } else if (!completed && messages.empty() && !path.mayFailSilently) {
            wrong = true;
            note("did not get there and said nothing");
        }
        if (completed && messages.empty() && failing > 0)
            ++tally.silent[failed];
        if (failing > 0)
            for (const std::wstring& message : messages)
                ++tally.told[message];

        // A program that goes on with its quit message waiting would end at its next message.
        if (AfxGetMainWnd() && QuitWaiting()) {
            wrong = true;
            note("the program goes on with a quit message waiting");
        }

        // ...and once it has closed. Its end posted a quit, which ends this process's loop in the
        // program; the next run is a new process, which has none.
        records.reset();
        if (AfxGetMainWnd())
            StopZel();
        AfxWinTerm();
        for (MSG quit; PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);) {
        }
        AfxEndCountedAllocations();
        watcher.reset();
        if (failedInTheTest) {
            ++tally.inTheTest;
            return calls;
        }
        if (done)
            *done = completed;

        if (!path.outcome && Bytes(existing) != kOldBytes) {
            lost = true;
            note("the existing file changed or went");
        }
        std::set<std::wstring> files = FilesIn(folder.Path());
        if (files != expectedFiles) {
            lost = true;
            note("the folder beside the target is not as it should be:" + Difference(files, expectedFiles));
        }
        std::vector<std::wstring> recent = RecentFilesInRegistry();
        if (recent != oldRecentFiles && recent != newRecentFiles) {
            lost = true;
            std::string list;
            // Appended piece by piece: a string built as " " + ... trips GCC 12's -Wrestrict at -O3.
            for (const std::wstring& name : recent)
                list.append(" ").append(Narrow(name.substr(name.find_last_of(L'\\') + 1)));
            note("the recent files in the registry are neither the old nor the new list:" + list);
        }
        // Against the counts taken before the sweep, with no margin: what Wine makes once in a
        // process was made in the warm-up.
        Leftovers after = CountLeftovers();
        const std::vector<NewHandle> newHandles = NewHandles(baselineHandles);
        std::string handles;
        for (const NewHandle& handle : newHandles) {
            if (handle.KeptByAnAbortedJob())
                --after.handles;
            else
                handles.append(" ")
                    .append(std::to_string(handle.value))
                    .append(" (")
                    .append(Narrow(handle.type))
                    .append(" ")
                    .append(Narrow(handle.file))
                    .append(")");
        }
        const bool grew = after.windows > baseline.windows || after.gdiObjects > baseline.gdiObjects ||
                          after.userObjects > baseline.userObjects || after.handles > baseline.handles ||
                          after.badFrees > baseline.badFrees || after.blocksLeft > 0;
        if (grew) {
            wrong = true;
            std::string classes;
            for (const auto& [name, count] : windowClassesOf(GetCurrentProcessId()))
                classes.append(" ").append(Narrow(name)).append("×").append(std::to_string(count));
            note("left over: " + Describe(after) + " against " + Describe(baseline) + "; windows:" + classes +
                 "; blocks:" + AfxDescribeCountedBlocks() + " handles:" + handles);
        }
        for (const failpoints::Made& made : points.MadeInRun()) {
            if (GetObjectType(static_cast<HGDIOBJ>(made.object)) != 0) {
                wrong = true;
                note("a GDI object made by " + made.function + " is still there");
            }
        }
        if (failing > 0) {
            ++tally.tried;
            tally.lost += lost;
            tally.wrong += wrong;
            if (lost || wrong) {
                std::string seen;
                for (const std::wstring& message : messages)
                    seen += " \"" + Narrow(message) + "\"";
                const std::string& where = calls[static_cast<std::size_t>(failing) - 1].where;
                tally.findings.push_back(run + " (" + failed + (where.empty() ? "" : " from" + where) + "): " + why +
                                         "; messages:" + seen);
            }
        }
        return calls;
    }

    // The counting run, then one run per call with that call failing; the tally is printed.
    // Every call of the path failing in turn; then, where the allocator can fail them, every
    // allocation. A path run with a call refused throughout is the same path's allocations again.
    // The sweep of calls, then in Debug builds the sweep of allocations; the first one's tally.
    Tally TryEveryFailurePoint(const Path& path, const char* refused = nullptr, DWORD refusedError = 0) {
        Tally tally = Sweep(path, failpoints::Counted::calls, refused, refusedError);
        if (kAllocationsFail && !refused && sweepAllocations)
            Sweep(path, failpoints::Counted::allocations);
        return tally;
    }

    Tally Sweep(const Path& path, failpoints::Counted counted, const char* refused = nullptr, DWORD refusedError = 0) {
        counting = counted;
        const bool allocations = counted == failpoints::Counted::allocations;
        Tally tally;
        bool done = false;
        // A first run fills what the process loads once (libraries, the printer driver, fonts).
        RunOnce(path, 0, tally, &done, refused, refusedError);
        {
            // So does the first message box.
            BoxWatcher watcher;
            MessageBoxW(nullptr, L"échauffement", L"Zel", MB_OK);
        }
        // And the first line to the debugger output (a diagnostic line on an error path): Wine
        // opens a named mutex and its folder for it, kept for the process's life.
        OutputDebugStringW(L"failpoints: warm-up\n");
        newRecentFiles = RecentFilesInRegistry();
        std::vector<failpoints::Call> calls = RunOnce(path, 0, tally, &done, refused, refusedError);
        EXPECT_EQ(done, path.withoutFailure == Result::done) << path.name << " when nothing fails";
        // Taken once, before the sweep: every run after it must leave the process as it is now.
        baseline = CountLeftovers();
        baselineHandles = handlesOf(GetCurrentProcessId());
        std::sort(baselineHandles.begin(), baselineHandles.end());
        tally.calls = static_cast<int>(calls.size());
        for (const failpoints::Call& call : calls)
            ++tally.callsOf[call.function];
        for (int failing = 1; failing <= tally.calls; ++failing)
            RunOnce(path, failing, tally, nullptr, refused, refusedError);

        std::string functions;
        for (const auto& [function, count] : tally.callsOf)
            functions += " " + function + "×" + std::to_string(count);
        std::string silent;
        for (const auto& [function, count] : tally.silent)
            silent += " " + function + "×" + std::to_string(count);
        std::string outcomes;
        for (const auto& [outcome, count] : tally.outcomes)
            outcomes += " " + outcome + "×" + std::to_string(count);
        std::string told;
        for (const auto& [message, count] : tally.told)
            told += " \"" + Narrow(message) + "\"×" + std::to_string(count);
        std::printf("failpoints: %s%s: calls %d, tried %d, lost %d, wrong %d, failed in the test's own judging %d\n"
                    "  calls:%s\n  carried on silently:%s\n  told:%s\n",
                    path.name, allocations ? ", allocations" : "", tally.calls, tally.tried, tally.lost, tally.wrong,
                    tally.inTheTest, functions.c_str(), silent.empty() ? " none" : silent.c_str(),
                    told.empty() ? " nothing" : told.c_str());
        if (!outcomes.empty())
            std::printf("  outcomes:%s\n", outcomes.c_str());
        std::fflush(stdout);
        for (const std::string& finding : tally.findings)
            ADD_FAILURE() << finding;
        return tally;
    }

    ScratchFolder folder;
    std::wstring existing, newName;
    std::vector<std::wstring> oldRecentFiles, newRecentFiles;
    Leftovers baseline;
    std::vector<HeldHandle> baselineHandles;
    failpoints::Counted counting = failpoints::Counted::calls;
    bool sweepAllocations = true;
    FailPoints points{failpoints::ZelImports()};
    Watchdog watchdog;
};

} // namespace

TEST_F(FailurePoints, EveryImportIsFoundInTheExecutable) {
    std::string missing;
    for (const std::string& name : points.Missing())
        missing += " " + name;
    EXPECT_TRUE(missing.empty()) << "not imported:" << missing;
}

TEST_F(FailurePoints, StartUpToTheFirstIdle) {
    TryEveryFailurePoint({"start-up", [] {}, [this] { return Start(); }, true});
}

// The start-up again where the toolbar's pictures are scaled: at 144 DPI the strip is scaled
// (GetDIBits, CreateDIBSection) before it is greyed (the same two calls), where at 96 DPI it is
// only greyed. The DPI is the Wine prefix's, read when its server starts, so CTest runs this in a
// prefix of its own (tests/e2e/dpi-prefix.sh), which names the DPI in ZEL_DPI.
TEST_F(FailurePoints, StartUpToTheFirstIdleAt144Dpi) {
    wchar_t asked[8] = L"";
    if (GetEnvironmentVariableW(L"ZEL_DPI", asked, static_cast<DWORD>(std::size(asked))) == 0 ||
        std::wstring(asked) != L"144")
        GTEST_SKIP() << "run by tests/e2e/dpi-prefix.sh in a prefix at 144 DPI (CTest failpoints.StartUpAt144Dpi)";
    // As the program's entry point does before any window (Wine 8 shows this process the screen's
    // DPI without it too; Windows would show it 96).
    AfxDeclareDpiAwareness();
    ASSERT_EQ(AfxDpiOfWindow(nullptr), 144u) << "the prefix's DPI";
    Tally tally = TryEveryFailurePoint({"start-up at 144 DPI", [] {}, [this] { return Start(); }, true});
    for (const char* function : {"GetDIBits", "CreateDIBSection"})
        EXPECT_EQ(tally.callsOf[function], 2)
            << function << ": once to scale the toolbar's pictures, once to grey them";
}

TEST_F(FailurePoints, New) {
    TryEveryFailurePoint({"New", [this] { OpenExisting(); },
                          [this] {
                              Command(ID_FILE_NEW);
                              CDocument* doc = Frame() ? Frame()->GetActiveDocument() : nullptr;
                              return doc && doc->GetPathName().empty() ? Result::done : Result::notDone;
                          }});
}

TEST_F(FailurePoints, OpenAnExistingFile) {
    TryEveryFailurePoint(
        {.name = "Open",
         .prepare = [] { UsePayloadDocument(kDocumentBefore); },
         .run =
             [this] {
                 failpoints::ChooseInFileDialogs(existing);
                 Command(ID_FILE_OPEN);
                 return Title() == L"existant.zel - Zel" ? Result::done : Result::notDone;
             },
         .outcome = [this](const Messages& messages, std::set<std::wstring>&) { return JudgeOpen(messages); }});
}

TEST_F(FailurePoints, SaveOverAnExistingFile) { TryEveryFailurePoint(SaveOverTheExistingFile("Save")); }

// Where the file system has no ReplaceFileW, the save is done by renames, and every failure
// point of those renames keeps the old file.
TEST_F(FailurePoints, SaveOverAnExistingFileWhereReplaceFileIsNotSupported) {
    for (DWORD refusal : {ERROR_INVALID_FUNCTION, ERROR_NOT_SUPPORTED, ERROR_INVALID_PARAMETER}) {
        SCOPED_TRACE(refusal);
        TryEveryFailurePoint(SaveOverTheExistingFile("Save without ReplaceFileW"), "ReplaceFileW", refusal);
    }
}

TEST_F(FailurePoints, SaveAsANewName) {
    TryEveryFailurePoint({.name = "Save As",
                          .prepare = [] { UsePayloadDocument(kNewBytes); },
                          .run =
                              [this] {
                                  failpoints::ChooseInFileDialogs(newName);
                                  Command(ID_FILE_SAVE_AS);
                                  return Bytes(newName) == kNewBytes && Title() == L"nouveau.zel - Zel"
                                             ? Result::done
                                             : Result::notDone;
                              },
                          .outcome =
                              [this](const Messages& messages, std::set<std::wstring>& files) {
                                  return JudgeSave(newName, std::nullopt, messages, files);
                              }});
}

TEST_F(FailurePoints, PrintToAFilePort) {
    TryEveryFailurePoint({"Print", [] {},
                          [this] {
                              Command(ID_FILE_PRINT_DIRECT);
                              return printer::PagesIn(printer::kDefaultOutput) == 1 ? Result::done : Result::notDone;
                          }});
}

TEST_F(FailurePoints, PrintPreviewOpenedPagedZoomedAndClosed) {
    TryEveryFailurePoint({"Print Preview", [] {},
                          [this] {
                              Command(ID_FILE_PRINT_PREVIEW);
                              const bool opened = Frame() && Frame()->IsInPrintPreview();
                              Command(AFX_ID_PREVIEW_NUMPAGE);
                              Command(AFX_ID_PREVIEW_NEXT);
                              Command(AFX_ID_PREVIEW_ZOOMIN);
                              Command(AFX_ID_PREVIEW_ZOOMIN);
                              Command(AFX_ID_PREVIEW_CLOSE);
                              return opened && Frame() && !Frame()->IsInPrintPreview() ? Result::done : Result::notDone;
                          }});
}

TEST_F(FailurePoints, ClosingWithTheSettingsWrittenToTheRegistry) {
    TryEveryFailurePoint({"closing", [this] { OpenExisting(); },
                          [] {
                              failpoints::ProgramAtWork work;
                              // Inside the boundary the entry point puts around the exit step.
                              try {
                                  StopZel();
                              } catch (...) {
                                  AfxReportCurrentException(nullptr);
                              }
                              return AfxGetMainWnd() ? Result::notDone : Result::done;
                          },
                          false, true});
}

namespace {
// ReplaceFileW stopping half-way, as it does when the new file cannot take the old one's name:
// the old file has moved to the backup name.
BOOL WINAPI ReplaceStoppingHalfWay(LPCWSTR replaced, LPCWSTR, LPCWSTR backup, DWORD, LPVOID, LPVOID) {
    if (!MoveFileExW(replaced, backup, 0))
        return FALSE;
    SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
    return FALSE;
}
} // namespace

// Every save stops half-way: the old file is put back from the backup and the user is told. The
// calls around the replacement are the failure points, the put-back's move among them: where it
// fails, the message says where the old content is kept.
TEST_F(FailurePoints, SaveOverAnExistingFileWhereReplaceFileStopsHalfWay) {
    using Replace = failpoints::StandIn<"ReplaceFileW", decltype(&::ReplaceFileW)>;
    struct StoppingHalfWay {
        decltype(Replace::real) real = std::exchange(Replace::real, &ReplaceStoppingHalfWay);
        ~StoppingHalfWay() { Replace::real = real; }
    } stopping;
    Path save = SaveOverTheExistingFile("Save, ReplaceFileW stopping half-way");
    save.withoutFailure = Result::notDone;
    Tally tally = TryEveryFailurePoint(save);
    EXPECT_GT(tally.outcomes["told, old bytes kept beside and named"], 0) << "a put-back failed in the sweep";
}

// The file dialogs' library is loaded on first use. A first load that fails is told, and the next
// Open loads it and works: one failure does not take the dialogs away until a restart.
TEST_F(FailurePoints, AFailedFirstLoadOfTheDialogLibraryIsToldAndTriedAgainAtTheNextOpen) {
    // The program keeps the library once loaded, for the life of the process.
    if (GetModuleHandleW(L"comdlg32.dll"))
        GTEST_SKIP() << "an earlier test of this process loaded the dialog library: this test needs a process "
                        "of its own, as CTest gives it (--gtest_filter=FailurePoints."
                        "AFailedFirstLoadOfTheDialogLibraryIsToldAndTriedAgainAtTheNextOpen)";
    ResetWorld();
    BoxWatcher watcher([](HWND box) {
        if (GetDlgItem(box, 0xFFFF))
            PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    StartOrFail();
    failpoints::ChooseInFileDialogs(existing);
    points.Begin(0, "LoadLibraryW", ERROR_NOT_ENOUGH_MEMORY);
    Command(ID_FILE_OPEN);
    points.End();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].text, L"Command failed.");
    EXPECT_EQ(Title(), L"Untitled - Zel");

    Command(ID_FILE_OPEN);
    EXPECT_EQ(Title(), L"existant.zel - Zel");
    EXPECT_EQ(watcher.Seen().size(), 1u);
}

// The status bars' font is made on first use. A creation that fails leaves the stock font for
// that use and is tried again at the next (here the bar's next layout): one failure does not keep
// the font away until a restart.
TEST_F(FailurePoints, AFailedCreationOfTheStatusFontIsTriedAgainAtItsNextUse) {
    ResetWorld();
    BoxWatcher watcher([](HWND box) {
        if (GetDlgItem(box, 0xFFFF))
            PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    points.Begin(0, "CreateFontIndirectW", ERROR_NOT_ENOUGH_MEMORY);
    const bool started = StartZel();
    points.End();
    ASSERT_TRUE(started) << "the program starts with the stock font";
    auto* bar = dynamic_cast<CStatusBar*>(Frame()->GetControlBar(AFX_IDW_STATUS_BAR));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(bar->SendMessage(WM_GETFONT)), GetStockObject(DEFAULT_GUI_FONT));

    points.Begin(0);
    bar->CalcFixedLayout(FALSE, TRUE);
    std::vector<failpoints::Call> calls = points.End();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const failpoints::Call& call) {
        return call.function == "CreateFontIndirectW";
    })) << "the next use makes the font";
}
