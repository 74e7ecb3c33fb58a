/*
 * Drives the program from outside and sorts what happened into one outcome. driveToEnd() polls the
 * process's windows, answers its boxes, closes the main window and fills a ZelRun, while a Witness
 * compares states recorded earlier with fresh ones. judge() weighs the run, the witness's findings
 * and the caller's own, and report() puts the same three into words. The order matters: the
 * Bystanders' values must exist before a witness records them, and the witness must record before
 * the program starts.
 */
#include "reliability.h"

#include "files.h"
#include "base/handles.h"
#include "xinput.h"

#include <cstdlib>
#include <sstream>
#include <thread>

namespace zeltest {

namespace {
const wchar_t* const kLookAlikeKey = L"Software\\Zel témoin";

using Clock = std::chrono::steady_clock;

// "length:hash" of a file's bytes (64-bit FNV-1a), or nothing when it cannot be read.
std::optional<std::string> fingerprint(const std::wstring& path) {
    // Sharing everything lets a file be read while another process has it open, as far as that
    // process shares it too.
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        return std::nullopt;
    // The hash starts from FNV-1a's offset basis; xor comes before the multiplication, which wraps
    // at 64 bits as the algorithm intends.
    unsigned long long length = 0, hash = 14695981039346656037ull;
    std::vector<unsigned char> piece(1 << 16);
    DWORD got = 0;
    do {
        // An error halfway gives nothing instead of the hash of a part. A read that succeeds with
        // 0 bytes is the end of the file and ends the loop.
        if (!ReadFile(file.get(), piece.data(), static_cast<DWORD>(piece.size()), &got, nullptr))
            return std::nullopt;
        for (DWORD i = 0; i < got; ++i)
            hash = (hash ^ piece[i]) * 1099511628211ull;
        length += got;
    } while (got > 0);
    return std::to_string(length) + ":" + std::to_string(hash);
}

// Registry key names ignore case, so the comparison does too, and by a fixed table rather than the
// user's language.
bool sameName(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// A top-level window's caption, read without asking the window: a program busy printing
// does not answer WM_GETTEXT, which windowText() sends.
std::wstring captionOf(HWND hwnd) {
    wchar_t caption[256] = L"";
    GetWindowTextW(hwnd, caption, static_cast<int>(std::size(caption)));
    return caption;
}

// Answers a message box as a user who reads it and takes the harmless way out.
void answerMessageBox(HWND box) {
    // The order decides for boxes with several buttons: Yes, No, Cancel gets No, and OK, Cancel
    // gets OK.
    for (int button : {IDOK, IDNO, IDCANCEL}) {
        if (GetDlgItem(box, button)) {
            pressButton(box, button);
            return;
        }
    }
    // A box with none of the three is asked to close. The message is posted, so a busy program
    // does not hold up the driver.
    PostMessageW(box, WM_CLOSE, 0, 0);
}

// The framework's messages: those naming a file (%1), then those naming none.
const wchar_t* const kFileMessages[] = {
    L"%1 was not found.",
    L"%1 contains an invalid path.",
    L"%1 could not be opened because there are too many open files.",
    L"Access to %1 was denied.",
    L"An invalid file handle was associated with %1.",
    L"%1 could not be removed because it is the current directory.",
    L"%1 could not be created because the directory is full.",
    L"Seek failed on %1.",
    L"A hardware I/O error was reported while accessing %1.",
    L"A sharing violation occurred while accessing %1.",
    L"A locking violation occurred while accessing %1.",
    L"Disk full while accessing %1.",
    L"An attempt was made to access %1 past its end.",
    L"An unexpected error occurred while accessing %1.",
};
const wchar_t* const kFixedMessages[] = {
    L"Invalid filename.",
    L"Failed to open document.",
    L"Failed to save document.",
    L"Command failed.",
    L"Could not start print job.",
    L"No printers are installed. Install a printer and try again.",
    L"System registry entries have been removed and the INI file (if any) was deleted.",
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Outcomes

const char* outcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::fine:
        return "fine";
    case Outcome::crashed:
        return "crashed";
    case Outcome::hung:
        return "hung";
    case Outcome::lost:
        return "lost";
    case Outcome::wrong:
        return "wrong";
    }
    return "?";
}

void Tally::add(Outcome outcome) {
    // A fine outcome raises this count alone. The comparisons below add 0 or 1, so one fine and
    // one lost case give tried 2, lost 1.
    ++m_tried;
    m_crashed += outcome == Outcome::crashed;
    m_hung += outcome == Outcome::hung;
    m_lost += outcome == Outcome::lost;
    m_wrong += outcome == Outcome::wrong;
}

std::string Tally::line() const {
    std::ostringstream out;
    out << "reliability: " << m_family << ": tried " << m_tried << ", crashed " << m_crashed << ", hung " << m_hung
        << ", lost " << m_lost << ", wrong " << m_wrong;
    return out.str();
}

std::string ZelRun::describe() const {
    std::string text;
    for (const SeenBox& box : boxes)
        text += (box.message ? "message \"" : "dialog \"") + escaped(box.caption) + "\": " + escaped(box.text) + "; ";
    for (const std::wstring& title : titles)
        text += "window \"" + escaped(title) + "\"; ";
    // Tested first, because a killed run has no exit code and would otherwise lose its reason.
    if (hung)
        text += "hung: " + narrow(hangReason);
    else if (exitCode)
        text += "exit code " + std::to_string(*exitCode);
    else
        text += "no exit code";
    return text;
}

ZelRun driveToEnd(ZelProcess& zel, WhenIdle whenIdle, Timeout limit) {
    ZelRun run;
    // The limit is looked at once a pass, so a call that waits inside the loop can run a little
    // past it.
    const auto deadline = Clock::now() + limit;
    struct Answered {
        // An index and not a pointer, because adding a box can move the others in memory.
        std::size_t seen;           // its place in run.boxes
        Clock::time_point answered; // when it was last answered
    };
    std::map<HWND, Answered> answered;
    bool closing = false;
    // Marks the run but kills nothing; that happens after the loop, which the caller of this must
    // leave.
    auto hang = [&](std::wstring reason) {
        run.hung = true;
        run.hangReason = std::move(reason);
    };
    while (zel.running()) {
        if (Clock::now() > deadline) {
            hang(L"did not end within " + std::to_wstring(limit.count() / 1000) + L" s");
            break;
        }
        const std::vector<HWND> boxes = zel.dialogs();
        for (HWND box : boxes) {
            // The text control tells a message box from other dialogs, which have no text to
            // record and are not answered at first sight.
            const bool isMessage = GetDlgItem(box, kMessageBoxTextId) != nullptr;
            auto seen = answered.find(box);
            if (seen == answered.end()) {
                // The size before the push is the index the new box is about to get. Text and
                // caption are read before the answer, which may take the box away.
                answered[box] = {run.boxes.size(), Clock::now()};
                run.boxes.push_back({captionOf(box), isMessage ? messageBoxText(box) : L"", isMessage});
                if (isMessage)
                    answerMessageBox(box);
                continue;
            }
            // A dialog can be visible before its caption is set.
            if (SeenBox& recorded = run.boxes[seen->second.seen]; recorded.caption.empty())
                recorded.caption = captionOf(box);
            // The time is set anew after each answer, so a stubborn message box is answered about
            // every 3 seconds and another dialog cancelled about every 5, until the limit ends the
            // run.
            if (Clock::now() - seen->second.answered > (isMessage ? 3s : 5s)) {
                // A box still up: answered again; other dialogs (printing) get their time first.
                if (isMessage)
                    answerMessageBox(box);
                else
                    pressButton(box, IDCANCEL);
                seen->second.answered = Clock::now();
            }
        }
        // Sought only when this pass began with no box, so a box answered just now still counts as
        // being in front. The class #32770 is that of dialogs, which must not pass for the main
        // window.
        HWND main =
            boxes.empty()
                ? zel.waitMainWindow([](HWND hwnd) { return IsWindowVisible(hwnd) && className(hwnd) != L"#32770"; },
                                     Timeout(0))
                : nullptr;
        if (main && !closing) {
            DWORD_PTR ignored = 0;
            // WM_NULL does nothing but must be handled, so a reply proves that the window's thread
            // still takes messages.
            if (!SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored)) {
                hang(L"its window stopped answering");
                break;
            }
            // Reached at most once a call, since the run then either returns or is marked as
            // closing.
            run.titles.push_back(windowText(main));
            // The process is still running and the run has no exit code, so judge() would call it
            // hung; the caller has to finish it first.
            if (whenIdle == WhenIdle::leaveOpen)
                return run;
            // Posted, because closing may bring up a question that the next passes have to answer.
            PostMessageW(main, WM_CLOSE, 0, 0);
            closing = true;
        }
        std::this_thread::sleep_for(20ms);
    }
    if (run.hung)
        zel.kill();
    else
        run.exitCode = zel.waitExit(5s);
    return run;
}

std::wstring fullPath(const std::wstring& path) {
    // Room for the longest path Windows allows, 32767 characters, and its closing zero.
    std::wstring full(32768, L'\0');
    DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // On success the length leaves out the closing zero. When the buffer is too small it is the
    // size needed, so a length that reaches the buffer's size means nothing usable was written.
    if (length == 0 || length >= full.size())
        return path;
    full.resize(length);
    return full;
}

void giveCommand(const ZelProcess& zel, WORD id) {
    // Sent messages are taken in the order they come, before posted ones: the second returns
    // once the first's handler is done or runs a modal loop.
    SendNotifyMessageW(zel.mainWindow(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
    DWORD_PTR ignored = 0;
    // The result is not looked at: after 10 seconds, or when the window seems hung, the caller
    // goes on without being told.
    SendMessageTimeoutW(zel.mainWindow(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &ignored);
}

bool isProgramMessage(const std::wstring& text, const std::vector<std::wstring>& names) {
    for (const wchar_t* message : kFixedMessages)
        if (text == message)
            return true;
    for (const std::wstring message : kFileMessages) {
        // "Disk full while accessing %1." splits into the text before the name and a final dot, so
        // what stands between them in the message must be the name.
        const std::size_t at = message.find(L"%1");
        const std::wstring before = message.substr(0, at), after = message.substr(at + 2);
        // The length is tested first: in a shorter text the two parts could overlap, and the
        // subtraction below would wrap to a huge count.
        if (text.size() < before.size() + after.size() || !text.starts_with(before) || !text.ends_with(after))
            continue;
        const std::wstring named = text.substr(before.size(), text.size() - before.size() - after.size());
        for (const std::wstring& name : names)
            if (named == name || named == fullPath(name))
                return true;
    }
    return false;
}

Outcome judge(const ZelRun& run, const std::vector<std::wstring>& lostWhat, const std::wstring& wrongWhy) {
    // The first match wins, from worst to mildest: a run that ended with code 0, changed a file
    // and showed a wrong title is lost, not wrong. A killed run never counts as crashed.
    if (run.crashed())
        return Outcome::crashed;
    if (run.hung || !run.exitCode)
        return Outcome::hung;
    if (!lostWhat.empty())
        return Outcome::lost;
    if (!wrongWhy.empty())
        return Outcome::wrong;
    return Outcome::fine;
}

std::string report(const ZelRun& run, const std::vector<std::wstring>& lost, const std::wstring& wrong) {
    // The parts are given whatever the outcome, so a crash that also damaged a file shows both.
    std::string text = run.describe();
    for (const std::wstring& what : lost)
        text += "; lost: " + escaped(what);
    if (!wrong.empty())
        text += "; wrong: " + escaped(wrong);
    return text;
}

// ---------------------------------------------------------------------------------------------
// Witness

Witness::FileState Witness::fileState(const std::wstring& path) {
    FileState state;
    state.attributes = GetFileAttributesW(extendedPath(path).c_str());
    // Attributes that cannot be read, for whatever reason, count as absence.
    state.exists = state.attributes != INVALID_FILE_ATTRIBUTES;
    if (state.exists && !(state.attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // Being unreadable is recorded as content, so a file that could be read before and cannot
        // now shows as changed.
        state.content = fingerprint(extendedPath(path)).value_or("(unreadable)");
    }
    return state;
}

// Flattens the tree into one map by calling itself for each subkey. Value names stand in brackets
// after their path, as in "Recent File List\[File1]", so they cannot be mistaken for subkeys.
std::map<std::wstring, std::string> Witness::registryValues(const std::wstring& subkey, const std::wstring& except) {
    std::map<std::wstring, std::string> values;
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        // An entry for the missing key itself makes its later appearance show as a change, even if
        // it holds no values.
        values[L"(key)"] = "absent";
        return values;
    }
    UniqueRegKey key(opened);
    DWORD subkeys = 0, longestSubkey = 0, count = 0, longestName = 0, longestData = 0;
    if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, &longestSubkey, nullptr, &count, &longestName,
                         &longestData, nullptr, nullptr) != ERROR_SUCCESS) {
        values[L"(key)"] = "unreadable";
        return values;
    }
    for (DWORD i = 0; i < count; ++i) {
        // The longest name is counted without its closing zero, which the call needs room for.
        std::wstring name(longestName + 1, L'\0');
        std::string data(longestData, '\0');
        // The call overwrites both sizes with what it used, so they are set anew for each value.
        DWORD nameLength = longestName + 1, dataSize = longestData, type = 0;
        if (RegEnumValueW(key.get(), i, name.data(), &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                          &dataSize) != ERROR_SUCCESS) {
            values[L"(value " + std::to_wstring(i) + L")"] = "unreadable";
            continue;
        }
        name.resize(nameLength);
        data.resize(dataSize);
        // The type goes in front of the data, so a value that keeps its bytes but changes its type
        // still differs.
        values[L"[" + name + L"]"] = std::to_string(type) + ":" + data;
    }
    for (DWORD i = 0; i < subkeys; ++i) {
        std::wstring name(longestSubkey + 1, L'\0');
        DWORD nameLength = longestSubkey + 1;
        if (RegEnumKeyExW(key.get(), i, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            continue;
        name.resize(nameLength);
        const std::wstring child = subkey + L"\\" + name;
        // The exception is a whole path from HKCU, not a name relative to the watched key, and
        // leaves out everything below it as well.
        if (!except.empty() && sameName(child, except))
            continue;
        for (auto& [path, value] : registryValues(child, except))
            values[name + L"\\" + path] = value;
    }
    return values;
}

void Witness::watchFile(const std::wstring& path) { m_files[path] = fileState(path); }

void Witness::watchFolder(const std::wstring& path) { m_folders[path] = folderEntries(path); }

void Witness::watchRegistry(const std::wstring& subkey, const std::wstring& except) {
    // The exception is part of the map's key, because refresh() and changes() must read the tree
    // again with the same one.
    m_registry[{subkey, except}] = registryValues(subkey, except);
}

// The old records are overwritten, so changes() has to be asked first if differences up to now
// matter.
void Witness::refresh() {
    for (auto& [path, state] : m_files)
        state = fileState(path);
    for (auto& [path, names] : m_folders)
        names = folderEntries(path);
    for (auto& [key, values] : m_registry)
        values = registryValues(key.first, key.second);
}

std::vector<std::wstring> Witness::changes() const {
    std::vector<std::wstring> found;
    for (const auto& [path, before] : m_files) {
        // One line per file, for the first difference found: a file that is gone is not also
        // reported for its attributes and bytes.
        FileState now = fileState(path);
        if (now.exists != before.exists)
            found.push_back(path + (now.exists ? L" appeared" : L" is gone"));
        else if (now.attributes != before.attributes)
            found.push_back(path + L": attributes changed");
        else if (now.content != before.content)
            found.push_back(path + L": bytes changed");
    }
    for (const auto& [path, before] : m_folders) {
        std::vector<std::wstring> now = folderEntries(path);
        if (now != before) {
            std::wstring list;
            for (const std::wstring& name : now)
                list += L" " + name;
            found.push_back(path + L" now holds:" + list);
        }
    }
    for (const auto& [key, before] : m_registry) {
        std::map<std::wstring, std::string> now = registryValues(key.first, key.second);
        // The first pass finds values changed or gone, the second those that are new. A renamed
        // value therefore gives two lines.
        for (const auto& [name, value] : before)
            if (auto it = now.find(name); it == now.end() || it->second != value)
                found.push_back(L"HKCU\\" + key.first + L"\\" + name + L" changed or went");
        for (const auto& [name, value] : now)
            if (!before.contains(name))
                found.push_back(L"HKCU\\" + key.first + L"\\" + name + L" appeared");
    }
    return found;
}

Bystanders::Bystanders() {
    const std::wstring& company = kCompanyKey;
    const std::wstring lookAlike = kLookAlikeKey;
    reg::writeString(company, L"Témoin", L"ne pas effacer");
    reg::writeDword(company + L"\\Autre programme", L"Réglage", 7);
    // Same section and value name as the program's own list, so a write or delete that lands in a
    // neighbour's key shows up.
    reg::writeString(company + L"\\Autre programme\\Recent File List", L"File1", L"C:\\autre.zel");
    reg::writeString(lookAlike + L"\\Zel\\Recent File List", L"File1", L"C:\\sosie.zel");
}

Bystanders::~Bystanders() {
    const std::wstring& company = kCompanyKey;
    // Removes just what the constructor wrote here, since the company key also holds the program's
    // own.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, company.c_str(), L"Témoin");
    reg::deleteTree(company + L"\\Autre programme");
    reg::deleteTree(kLookAlikeKey);
    RegDeleteKeyW(HKEY_CURRENT_USER, company.c_str()); // only when nothing else is left in it
}

void Bystanders::watch(Witness& witness) const {
    // The program may change its own key, so that part of the company's tree is left out.
    witness.watchRegistry(kCompanyKey, kAppKey);
    witness.watchRegistry(kLookAlikeKey);
}

// ---------------------------------------------------------------------------------------------
// Odds and ends

bool unixCommand(const std::string& command, std::string* error, Timeout timeout) {
    static int counter = 0;
    // The process id and a counter keep the files of parallel test programs and of successive
    // calls apart.
    const std::string base =
        "/tmp/zel-reliability-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    // The parentheses run the command in a subshell: the redirection covers all of it, and an exit
    // inside it still lets the status be written.
    if (!unixShell("( " + command + " ) 2>" + base + ".err; echo $? >" + base + ".status", timeout))
        return false;
    std::optional<std::string> status = readFileBytes(unixToWindows(base + ".status"));
    if (error)
        *error = readFileBytes(unixToWindows(base + ".err")).value_or("");
    DeleteFileW(unixToWindows(base + ".status").c_str());
    DeleteFileW(unixToWindows(base + ".err").c_str());
    // The shell writes the status in decimal without leading zeros, so a first digit of 0 means
    // the status is 0; 127 starts with 1.
    return status && status->starts_with("0");
}

std::optional<unsigned long long> environmentNumber(const char* name) {
    char value[64];
    DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    // As with paths, a length that reaches the buffer's size is the size needed, not what was
    // read.
    if (length == 0 || length >= sizeof value)
        return std::nullopt;
    char* end = nullptr;
    unsigned long long number = std::strtoull(value, &end, 10);
    // Refuses text without digits and text after the number, so "12x" gives nothing. A number too
    // large to hold comes back as the largest one.
    if (end == value || *end != '\0')
        return std::nullopt;
    return number;
}

std::string narrow(const std::wstring& text) {
    // WideCharToMultiByte treats a length of 0 as an error, so empty text never reaches it.
    if (text.empty())
        return {};
    // The first call only measures. With the length given, no closing zero is counted and zeros
    // inside the text are kept.
    int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr, nullptr);
    return result;
}

std::string escaped(const std::wstring& text) {
    // Long texts keep their two ends and say how much is left out.
    constexpr std::size_t kHead = 160, kTail = 80;
    // Cuts only above 280 characters, so the note replaces at least 41. A text of 100,000 shows
    // 160, then "...[99760 characters]...", then 80; both ends are short enough that the inner
    // calls do not cut again.
    if (text.size() > kHead + kTail + 40)
        return escaped(text.substr(0, kHead)) + "...[" + std::to_string(text.size() - kHead - kTail) +
               " characters]..." + escaped(text.substr(text.size() - kTail));
    std::string result;
    for (wchar_t c : text) {
        if (c >= 0x20 && c < 0x7F && c != L'\\') {
            result += static_cast<char>(c);
        } else if (c == L'\\') {
            result += "\\\\";
        } else {
            // Holds the backslash, the u, four digits and the closing zero, 7 in all. Four digits
            // suffice for a 16-bit wchar_t; a character beyond that range comes out as its two
            // surrogates.
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(c));
            result += code;
        }
    }
    return result;
}

} // namespace zeltest
