// Saving where it cannot go well: targets that are read-only, held by another program, a
// folder, in a missing folder, on a full disk, in folders of 240 to 260 characters, under names
// of 258 to 261 characters. A name is typed into the Save As dialog as a user would, or, where
// Wine's dialog cannot hold the path, the file is opened from the command line and saved with
// Ctrl+S. Whatever happens, the old file stays byte for byte unless the save succeeded, and no
// file is left beside it.
#include <gtest/gtest.h>

#include "files.h"
#include "base/handles.h"
#include "reliability.h"

#include <algorithm>
#include <functional>
#include <map>
#include <iostream>
#include <thread>

using namespace zeltest;
using namespace zeltest;

namespace {
constexpr WORD kFileSave = 0xE103, kFileSaveAs = 0xE104;
constexpr int kFileNameCombo = 0x47C; // the name field of the explorer-style file dialogs
const std::string kOldBytes = "l'ancien contenu, à garder";

// How a save attempt ended.
enum class Result {
    saved,     // the window shows the new name and the file holds the (empty) document
    refused,   // the program said why in a message box
    notChosen, // the dialog itself did not let the name through
};
const char* resultName(Result result) {
    return result == Result::saved ? "saved" : result == Result::refused ? "refused" : "not chosen";
}

struct Attempt {
    Result result = Result::notChosen;
    std::wstring message; // the program's, when refused
    std::vector<SeenBox> dialogBoxes;
};

// Answers the boxes of a save until none is left: the dialog's own question whether to replace
// an existing file with Yes, any other box with OK, and the Save As dialog, if it is still up
// after seconds, with Cancel. A message of the program's (caption "Zel") is its refusal.
void answerUntilDone(const ZelProcess& zel, Attempt& attempt) {
    using Clock = std::chrono::steady_clock;
    std::map<HWND, Clock::time_point> answered;
    const auto deadline = Clock::now() + 30s;
    while (zel.running() && Clock::now() < deadline) {
        std::vector<HWND> boxes = zel.dialogs();
        if (boxes.empty()) {
            // Once the program has taken this message, whatever the save shows is up.
            DWORD_PTR ignored = 0;
            SendMessageTimeoutW(zel.mainWindow(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &ignored);
            if (zel.dialogs().empty())
                return;
            continue;
        }
        for (HWND box : boxes) {
            const bool message = GetDlgItem(box, kMessageBoxTextId) != nullptr;
            auto seen = answered.find(box);
            if (seen != answered.end()) {
                if (Clock::now() - seen->second < 3s)
                    continue;
                if (!message) // the Save As dialog kept the name: the user gives up
                    pressButton(box, IDCANCEL);
                seen->second = Clock::now();
                continue;
            }
            answered[box] = Clock::now();
            if (!message)
                continue;
            const std::wstring caption = windowText(box), text = messageBoxText(box);
            if (caption == L"Zel") {
                attempt.result = Result::refused;
                attempt.message = text;
            } else {
                attempt.dialogBoxes.push_back({caption, text, true});
            }
            pressButton(box, caption != L"Zel" && GetDlgItem(box, IDYES) ? IDYES : IDOK);
        }
        std::this_thread::sleep_for(20ms);
    }
}

// Types the name into Save As and presses Enter.
Attempt saveAs(ZelProcess& zel, const std::wstring& path) {
    Attempt attempt;
    zel.postCommand(kFileSaveAs);
    HWND dialog = zel.waitDialog(L"Save As");
    HWND field = dialog ? findControl(dialog, kFileNameCombo) : nullptr;
    DWORD_PTR ignored = 0;
    if (!field || !SendMessageTimeoutW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()), SMTO_ABORTIFHUNG,
                                       5000, &ignored)) {
        attempt.dialogBoxes.push_back({L"(no Save As dialog with a name field)", L"", false});
        return attempt;
    }
    pressButton(dialog, IDOK);
    answerUntilDone(zel, attempt);
    return attempt;
}

// Ctrl+S on the document opened from the file.
Attempt save(ZelProcess& zel) {
    Attempt attempt;
    giveCommand(zel, kFileSave);
    answerUntilDone(zel, attempt);
    return attempt;
}

// A small tmpfs mounted on the Unix side and mapped as a Wine drive, then filled up; skipped,
// with the reason, where mounting is not allowed.
class FullDisk {
public:
    FullDisk() {
        m_unix = "/tmp/zel-full-" + std::to_string(GetCurrentProcessId());
        std::string error;
        if (!unixCommand("mkdir -p " + m_unix + " && mount -t tmpfs -o size=256k,nr_inodes=32 zel-full " + m_unix,
                         &error)) {
            m_skip = "a tmpfs cannot be mounted here: " + error;
            return;
        }
        m_mounted = true;
        for (wchar_t letter = L'r'; letter <= L'y' && m_drive.empty(); ++letter) {
            std::wstring root = std::wstring(1, letter) + L":\\";
            if (GetDriveTypeW(root.c_str()) != DRIVE_NO_ROOT_DIR)
                continue;
            std::string link = "$WINEPREFIX/dosdevices/" + std::string(1, static_cast<char>(letter)) + ":";
            if (unixCommand("ln -s " + m_unix + " " + link) && GetDriveTypeW(root.c_str()) != DRIVE_NO_ROOT_DIR) {
                m_drive = root;
                m_link = link;
            }
        }
        if (m_drive.empty()) {
            m_skip = "no free drive letter could be mapped to the tmpfs";
            return;
        }
        // The old file first, then files and bytes until the disk takes no more.
        if (!writeFileBytes(file(L"ancien.zel"), kOldBytes)) {
            m_skip = "the tmpfs took no file at all";
            return;
        }
        for (int i = 0; i < 1000; ++i)
            if (!writeFileBytes(m_drive + L"plein" + std::to_wstring(i), std::string(4096, 'z')))
                break;
        UniqueFile probe(CreateFileW(file(L"sonde").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        if (probe || GetLastError() != ERROR_DISK_FULL)
            m_skip = "the filled tmpfs does not report itself full (error " + std::to_string(GetLastError()) + ")";
    }
    ~FullDisk() {
        if (!m_link.empty())
            unixCommand("rm -f " + m_link);
        if (m_mounted)
            unixCommand("umount " + m_unix);
        unixCommand("rmdir " + m_unix);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    const std::string& skipReason() const { return m_skip; }
    std::wstring file(const std::wstring& name) const { return m_drive + name; }
    const std::wstring& root() const { return m_drive; }

private:
    std::string m_unix, m_link, m_skip;
    std::wstring m_drive;
    bool m_mounted = false;
};

// What a case starts from: a folder of its own (or a full disk), the target, and whatever
// the case holds open.
struct Scene {
    TempDir& dir;
    FullDisk& fullDisk;
    std::wstring target;
    std::vector<UniqueFile> held;

    // An old file with known bytes at the target, with these attributes.
    void oldFile(DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
        writeFileBytes(extendedPath(target), kOldBytes);
        SetFileAttributesW(extendedPath(target).c_str(), attributes);
    }
    // The target opened by this process, sharing it as given (0: with nobody).
    void hold(DWORD share) {
        held.emplace_back(CreateFileW(target.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr));
    }
    // A target of `length` characters in all, in a folder of `folderLength`.
    std::wstring longPath(std::size_t folderLength, std::size_t length) {
        std::wstring folder = makeFolderOfLength(dir.path(), folderLength).value_or(dir.path());
        std::wstring name = std::wstring(length - folder.size() - 5, L'n') + L".zel";
        return folder + L"\\" + name;
    }
};

enum class Route { saveAsDialog, ctrlS };

struct Case {
    std::string fault;
    Route route;
    std::function<void(Scene&)> prepare; // sets the target and what lies there
    // The results the case accepts; a refusal's message names the target through %1.
    std::vector<std::pair<Result, std::wstring>> accepted;
};

std::vector<Case> cases() {
    const std::wstring denied = L"Access to %1 was denied.",
                       sharing = L"A sharing violation occurred while accessing %1.",
                       full = L"Disk full while accessing %1.";
    auto in = [](const wchar_t* name) { return [name](Scene& s) { s.target = s.dir.file(name); }; };
    // An old file, with these attributes, held open by this process when `share` is given.
    auto old = [](const wchar_t* name, DWORD attributes, std::optional<DWORD> share = std::nullopt) {
        return [=](Scene& s) {
            s.target = s.dir.file(name);
            s.oldFile(attributes);
            if (share)
                s.hold(*share);
        };
    };
    std::vector<Case> list = {
        {"a read-only target",
         Route::saveAsDialog,
         old(L"lecture seule.zel", FILE_ATTRIBUTE_READONLY),
         {{Result::refused, denied}}},
        // Ctrl+S turns to Save As, which the case leaves with Cancel.
        {"a read-only target, saved with Ctrl+S",
         Route::ctrlS,
         old(L"lecture seule.zel", FILE_ATTRIBUTE_READONLY),
         {{Result::notChosen, L""}}},
        {"a hidden and system target keeps its attributes",
         Route::saveAsDialog,
         old(L"caché.zel", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
         {{Result::saved, L""}}},
        {"a target another program holds alone",
         Route::saveAsDialog,
         old(L"tenu.zel", FILE_ATTRIBUTE_NORMAL, 0),
         {{Result::refused, sharing}}},
        {"a target another program holds for reading",
         Route::ctrlS,
         old(L"lu.zel", FILE_ATTRIBUTE_NORMAL, FILE_SHARE_READ),
         {{Result::refused, sharing}}},
        {"a target that is a folder",
         Route::saveAsDialog,
         [](Scene& s) {
             s.target = s.dir.file(L"dossier.zel");
             CreateDirectoryW(s.target.c_str(), nullptr);
         },
         {{Result::notChosen, L""}, {Result::refused, denied}}},
        {"a target in a missing folder", Route::saveAsDialog, in(L"absent\\a.zel"), {{Result::notChosen, L""}}},
        {"a new file on a full disk",
         Route::saveAsDialog,
         [](Scene& s) { s.target = s.fullDisk.file(L"nouveau.zel"); },
         {{Result::refused, full}}},
        {"an old file on a full disk",
         Route::saveAsDialog,
         [](Scene& s) { s.target = s.fullDisk.file(L"ancien.zel"); },
         {{Result::refused, full}}},
        {"an old file on a full disk, saved with Ctrl+S",
         Route::ctrlS,
         [](Scene& s) { s.target = s.fullDisk.file(L"ancien.zel"); },
         {{Result::refused, full}}},
        {"a new file", Route::saveAsDialog, in(L"nouveau.zel"), {{Result::saved, L""}}},
    };
    // Folders of 240 to 260 characters: through the dialog while the whole name stays under
    // MAX_PATH (Wine 8's dialog holds no more), beyond with Ctrl+S.
    for (std::size_t folder : {240, 244, 245, 246, 250, 254, 255, 256, 258, 260}) {
        const bool fits = folder + 6 < MAX_PATH;
        for (bool old : {false, true}) {
            if (!fits && !old)
                continue; // Ctrl+S saves an opened file: there is always an old one
            list.push_back({"a folder of " + std::to_string(folder) + (old ? ", an old file" : ", a new file"),
                            fits ? Route::saveAsDialog : Route::ctrlS,
                            [folder, old](Scene& s) {
                                s.target = s.longPath(folder, folder + 6);
                                if (old)
                                    s.oldFile();
                            },
                            {{Result::saved, L""}}});
        }
    }
    // Names of 258 to 261 characters. Wine 8's dialog keeps names in a MAX_PATH buffer: from
    // 260 on, the name it hands back cannot be trusted, and the program says so instead of
    // guessing, unless the name came back whole.
    for (std::size_t length : {258, 259, 260, 261}) {
        list.push_back({"a name of " + std::to_string(length), Route::saveAsDialog,
                        [length](Scene& s) { s.target = s.longPath(s.dir.path().size(), length); },
                        length < MAX_PATH ? std::vector<std::pair<Result, std::wstring>>{{Result::saved, L""}}
                                          : std::vector<std::pair<Result, std::wstring>>{
                                                {Result::saved, L""}, {Result::refused, L"Invalid filename."}}});
    }
    return list;
}

std::wstring withName(std::wstring message, const std::wstring& path) {
    if (std::size_t at = message.find(L"%1"); at != std::wstring::npos)
        message.replace(at, 2, path);
    return message;
}

std::wstring widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }
std::wstring folderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }
std::wstring nameOf(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }
} // namespace

TEST(Reliability, SaveFaults) {
    Bystanders bystanders;
    FullDisk fullDisk;
    if (!fullDisk.skipReason().empty())
        std::cout << "full-disk cases skipped: " << fullDisk.skipReason() << std::endl;
    Tally tally("save faults");
    for (const Case& c : cases()) {
        const bool onFullDisk = c.fault.find("full disk") != std::string::npos;
        if (onFullDisk && !fullDisk.skipReason().empty())
            continue;
        TempDir dir;
        Scene scene{dir, fullDisk, L"", {}};
        c.prepare(scene);
        const std::wstring folder = folderOf(scene.target);
        const std::vector<std::wstring> entriesBefore = folderEntries(folder);
        const DWORD attributesBefore = GetFileAttributesW(extendedPath(scene.target).c_str());
        // Everything in the folder but the target must stay as it is.
        Witness witness;
        bystanders.watch(witness);
        for (const std::wstring& name : entriesBefore)
            if (name != nameOf(scene.target))
                witness.watchFile(folder + L"\\" + name);

        std::unique_ptr<ZelProcess> zel;
        Attempt attempt;
        ZelRun run;
        if (c.route == Route::saveAsDialog)
            zel = std::make_unique<ZelProcess>();
        else
            zel = std::make_unique<ZelProcess>(L"\"" + scene.target + L"\"");
        run = driveToEnd(*zel, WhenIdle::leaveOpen);
        if (!run.hung && zel->running()) {
            attempt = c.route == Route::saveAsDialog ? saveAs(*zel, scene.target) : save(*zel);
            const std::wstring title = zel->title();
            if (attempt.result != Result::refused && title == nameOf(scene.target) + L" - Zel" &&
                (c.route == Route::saveAsDialog || readFileBytes(extendedPath(scene.target)) == std::string()))
                attempt.result = Result::saved;
            ZelRun end = driveToEnd(*zel);
            run.boxes.insert(run.boxes.end(), end.boxes.begin(), end.boxes.end());
            run.titles.insert(run.titles.end(), end.titles.begin(), end.titles.end());
            run.hung = end.hung;
            run.hangReason = end.hangReason;
            run.exitCode = end.exitCode;
        }
        scene.held.clear();

        // Lost: the old file changed without a save, a saved file lost its attributes, a file
        // came or went beside it.
        std::vector<std::wstring> lost = witness.changes();
        std::vector<std::wstring> expectedEntries = entriesBefore;
        if (attempt.result == Result::saved &&
            std::find(expectedEntries.begin(), expectedEntries.end(), nameOf(scene.target)) == expectedEntries.end()) {
            expectedEntries.push_back(nameOf(scene.target));
            std::sort(expectedEntries.begin(), expectedEntries.end());
        }
        if (folderEntries(folder) != expectedEntries)
            lost.push_back(L"the folder's files came or went");
        const std::optional<std::string> bytes = readFileBytes(extendedPath(scene.target));
        const DWORD attributesAfter = GetFileAttributesW(extendedPath(scene.target).c_str());
        if (attempt.result != Result::saved && attributesBefore != INVALID_FILE_ATTRIBUTES &&
            !(attributesBefore & FILE_ATTRIBUTE_DIRECTORY) && bytes != kOldBytes)
            lost.push_back(L"the old file changed");
        if (attempt.result == Result::saved && attributesBefore != INVALID_FILE_ATTRIBUTES &&
            attributesAfter != attributesBefore)
            lost.push_back(L"the saved file lost its attributes");

        std::wstring wrong;
        bool acceptedResult = false;
        for (const auto& [result, message] : c.accepted)
            acceptedResult =
                acceptedResult || (result == attempt.result &&
                                   (result != Result::refused || attempt.message == withName(message, scene.target)));
        if (!acceptedResult)
            wrong = L"ended " + widen(resultName(attempt.result)) +
                    (attempt.message.empty() ? L"" : L": " + attempt.message);
        if (attempt.result == Result::saved && bytes != std::string())
            wrong = L"saved, but the file does not hold the document";

        const Outcome outcome = judge(run, lost, wrong);
        tally.add(outcome);
        if (outcome != Outcome::fine) {
            std::string dialog;
            for (const SeenBox& box : attempt.dialogBoxes)
                dialog += "; the dialog said \"" + escaped(box.caption) + "\": " + escaped(box.text);
            ADD_FAILURE() << c.fault << ": " << outcomeName(outcome) << ", " << resultName(attempt.result) << " "
                          << escaped(attempt.message) << dialog << "; " << report(run, lost, wrong);
        }
    }
    std::cout << tally.line() << std::endl;
}
