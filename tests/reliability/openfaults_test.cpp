// Opening what should not open, or not easily: FIFOs with and without a writer, devices, a
// sparse file of 1 GiB, files held by another program, a file deleted before its recent-list
// entry is chosen, a symbolic-link loop, folders, names past MAX_PATH. Each must end quickly in
// the document's window or in a message that says why, and leave the file as it was.
#include <gtest/gtest.h>

#include "files.h"
#include "base/handles.h"
#include "reliability.h"

#include <functional>
#include <iostream>

using namespace zeltest;

namespace {
constexpr WORD kRecent1 = 0xE110;

// A case's files: a Windows folder, and a Unix one for what only Unix can make.
struct Scene {
    TempDir dir;
    std::string unixFolder = "/tmp/zel-open-" + std::to_string(GetCurrentProcessId());
    struct Hold {
        std::wstring path;
        DWORD access, share;
    };
    std::vector<Hold> toHold; // taken once the witness has read the files
    std::vector<UniqueFile> held;

    Scene() { unixCommand("mkdir -p " + unixFolder); }
    ~Scene() {
        held.clear();
        unixCommand("rm -rf " + unixFolder);
    }
    std::wstring unixFile(const std::string& name) const { return unixToWindows(unixFolder + "/" + name); }
    std::wstring file(const std::wstring& name, const std::string& bytes) {
        std::wstring path = dir.file(name);
        writeFileBytes(extendedPath(path), bytes);
        return path;
    }
    void hold(const std::wstring& path, DWORD access, DWORD share) { toHold.push_back({path, access, share}); }
    void takeHolds() {
        for (const Hold& h : toHold)
            held.emplace_back(CreateFileW(h.path.c_str(), h.access, h.share, nullptr, OPEN_EXISTING, 0, nullptr));
    }
    // A file of this name in folders that make its path `length` characters long.
    std::wstring longFile(std::size_t length, const std::wstring& name) {
        std::wstring folder = makeFolderOfLength(dir.path(), length - name.size() - 1).value_or(dir.path());
        return file(folder.substr(dir.path().size() + 1) + L"\\" + name, "long");
    }
};

enum class Route {
    commandLine, // Zel.exe "path"
    recentList   // the first entry of the recent-file list, chosen from the menu
};

struct Case {
    const char* fault;
    Route route;
    std::function<std::wstring(Scene&)> prepare; // returns the path to open
    // What the case ends in: the window titled "<name> - Zel" when empty, else this message
    // (%1: the path).
    std::wstring message;
};

std::wstring fileName(const std::wstring& path) { return path.substr(path.find_last_of(L"\\/") + 1); }

std::vector<Case> cases() {
    const std::wstring notFound = L"%1 was not found.", denied = L"Access to %1 was denied.",
                       sharing = L"A sharing violation occurred while accessing %1.",
                       badPath = L"%1 contains an invalid path.",
                       unexpected = L"An unexpected error occurred while accessing %1.";
    auto device = [](const wchar_t* path) { return [path](Scene&) { return std::wstring(path); }; };
    // A file of a few bytes that this process holds open as given.
    auto held = [](const wchar_t* name, DWORD access, DWORD share) {
        return [=](Scene& s) {
            std::wstring path = s.file(name, "tenu");
            s.hold(path, access, share);
            return path;
        };
    };
    return {
        {"a FIFO nobody writes to", Route::commandLine,
         [](Scene& s) {
             unixCommand("mkfifo " + s.unixFolder + "/fifo");
             return s.unixFile("fifo");
         },
         L""},
        {"a FIFO a writer waits on", Route::commandLine,
         [](Scene& s) {
             // The writer stays until a reader comes, or for 20 s.
             unixCommand("mkfifo " + s.unixFolder + "/fifo && (timeout 20 sh -c 'echo bonjour >" + s.unixFolder +
                         "/fifo' &)");
             return s.unixFile("fifo");
         },
         L""},
        {"a socket", Route::commandLine,
         [](Scene& s) {
             unixCommand("python3 -c 'import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' " +
                         s.unixFolder + "/socket");
             return s.unixFile("socket");
         },
         unexpected},
        {"the device NUL", Route::commandLine, device(L"NUL"), L""},
        {"the device CON", Route::commandLine, device(L"CON"), L"An invalid file handle was associated with %1."},
        {"the device COM1", Route::commandLine, device(L"COM1"), L""},
        {"an absent pipe", Route::commandLine, device(L"\\\\.\\PIPE\\absent"), notFound},
        {"/dev/zero", Route::commandLine, device(L"Z:\\dev\\zero"), L""},
        {"/dev/urandom", Route::commandLine, device(L"Z:\\dev\\urandom"), L""},
        {"a sparse file of 1 GiB", Route::commandLine,
         [](Scene& s) {
             std::wstring path = s.dir.file(L"creux.bin");
             UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
             LARGE_INTEGER size{};
             size.QuadPart = 1LL << 30;
             SetFilePointerEx(file.get(), size, nullptr, FILE_BEGIN);
             SetEndOfFile(file.get());
             return path;
         },
         L""},
        {"a file another program holds alone", Route::commandLine, held(L"tenu.zel", GENERIC_READ, 0), sharing},
        {"a file another program is writing", Route::commandLine,
         held(L"en cours.zel", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE), sharing},
        {"a file deleted before its recent entry is chosen", Route::recentList,
         [](Scene& s) { return s.dir.file(L"effacé.zel"); }, notFound},
        {"a recent entry that is now a folder", Route::recentList,
         [](Scene& s) {
             std::wstring path = s.dir.file(L"devenu dossier.zel");
             CreateDirectoryW(path.c_str(), nullptr);
             return path;
         },
         denied},
        {"a recent entry in a folder that is gone", Route::recentList,
         [](Scene& s) { return s.dir.file(L"parti\\a.zel"); }, badPath},
        {"a symbolic-link loop", Route::commandLine,
         [](Scene& s) {
             unixCommand("ln -s " + s.unixFolder + "/b " + s.unixFolder + "/a && ln -s " + s.unixFolder + "/a " +
                         s.unixFolder + "/b");
             return s.unixFile("a");
         },
         unexpected},
        {"a folder", Route::commandLine, [](Scene& s) { return s.dir.path(); }, denied},
        {"an empty file", Route::commandLine, [](Scene& s) { return s.file(L"vide.zel", ""); }, L""},
        {"a read-only file", Route::commandLine,
         [](Scene& s) {
             std::wstring path = s.file(L"lecture seule.zel", "lecture seule");
             SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
             return path;
         },
         L""},
        {"a name past MAX_PATH", Route::commandLine, [](Scene& s) { return s.longFile(300, L"long.zel"); }, L""},
        {"a recent entry past MAX_PATH", Route::recentList, [](Scene& s) { return s.longFile(300, L"récent.zel"); },
         L""},
    };
}
} // namespace

TEST(Reliability, OpenFaults) {
    Bystanders bystanders;
    Tally tally("open faults");
    const std::wstring recentKey = kAppKey + L"\\Recent File List";
    for (const Case& c : cases()) {
        ASSERT_TRUE(reg::deleteTree());
        Scene scene;
        const std::wstring path = c.prepare(scene);
        // What the case may not change: the file (unless it is a device or a FIFO), the folder.
        Witness witness;
        bystanders.watch(witness);
        witness.watchFolder(scene.dir.path());
        if (path.starts_with(scene.dir.path() + L"\\"))
            witness.watchFile(path);
        scene.takeHolds();

        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<ZelProcess> zel;
        ZelRun run;
        if (c.route == Route::commandLine) {
            zel = std::make_unique<ZelProcess>(L"\"" + path + L"\"");
            run = driveToEnd(*zel, WhenIdle::leaveOpen);
        } else {
            ASSERT_TRUE(reg::writeString(recentKey, L"File1", path));
            zel = std::make_unique<ZelProcess>();
            run = driveToEnd(*zel, WhenIdle::leaveOpen);
            if (zel->running()) {
                giveCommand(*zel, kRecent1);
                ZelRun chosen = driveToEnd(*zel, WhenIdle::leaveOpen);
                run.boxes.insert(run.boxes.end(), chosen.boxes.begin(), chosen.boxes.end());
                run.titles = chosen.titles;
                run.hung = chosen.hung;
                run.hangReason = chosen.hangReason;
            }
        }
        const auto took = std::chrono::steady_clock::now() - start;
        if (!run.hung && zel->running()) {
            ZelRun end = driveToEnd(*zel);
            run.hung = end.hung;
            run.hangReason = end.hangReason;
            run.exitCode = end.exitCode;
        }
        scene.held.clear();

        std::wstring wrong;
        // The program names the file by its full path ("CON" is \\.\CON).
        std::wstring message = c.message;
        if (std::size_t at = message.find(L"%1"); at != std::wstring::npos)
            message.replace(at, 2, fullPath(path));
        const bool opened = !run.titles.empty() && run.titles.back() == fileName(path) + L" - Zel";
        const std::wstring said = run.boxes.empty() ? L"" : run.boxes.front().text;
        if (message.empty() ? !opened || !run.boxes.empty() : run.boxes.size() != 1 || said != message)
            wrong = message.empty() ? L"the document did not open" : L"not the message expected: " + message;
        else if (took > 10s)
            wrong = L"took " + std::to_wstring(std::chrono::duration_cast<std::chrono::seconds>(took).count()) + L" s";
        else if (c.route == Route::recentList && !message.empty() && reg::valueExists(recentKey, L"File1"))
            wrong = L"the entry that failed stays in the recent list";
        const std::vector<std::wstring> lost = witness.changes();
        const Outcome outcome = judge(run, lost, wrong);
        tally.add(outcome);
        if (outcome != Outcome::fine)
            ADD_FAILURE() << c.fault << ": " << outcomeName(outcome) << ": " << report(run, lost, wrong);
    }
    reg::deleteTree();
    std::cout << tally.line() << std::endl;
}
