/*
 * Starts a program as a child process and drives it from outside, by window messages and by
 * polling until an expected state shows. A ZelProcess owns the child from constructor to
 * destructor. waitMainWindow must succeed before commands, the status bar or the toolbar can be
 * reached, because it sets the main_ they start from. Answers that a control writes through a
 * pointer go by way of memory allocated inside the child. Registry, file and temporary folder
 * helpers set up and check what the program reads and leaves behind. A failed query gives an empty
 * result, while failed setup throws.
 */
#include "driver.h"

#include "support/each_window.h"

#include <stdexcept>
#include <thread>

namespace zeltest {
namespace {

// How long one read of a control may wait for the target's thread.
constexpr UINT kSendTimeoutMs = 5000;
// A state that comes and goes between two polls can pass unseen.
constexpr auto kPollInterval = 20ms;

std::string narrow(const std::wstring& w) {
    // WideCharToMultiByte fails on a length of 0, so empty text is answered here.
    if (w.empty())
        return {};
    // The first call only measures. Given an explicit length, it counts no terminating null, so n
    // is exactly the string's size.
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + " (error " + std::to_string(GetLastError()) + ")");
}

// Memory allocated inside the target process, freed at scope exit.
class RemoteBuffer {
public:
    // The process handle is borrowed and must outlive the buffer. A failed allocation leaves ptr_
    // null, so test the object before use.
    RemoteBuffer(HANDLE process, size_t size) : process_(process), size_(size) {
        ptr_ = VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    // MEM_RELEASE frees the whole allocation and requires a size of 0, which is why size_ is not
    // passed.
    ~RemoteBuffer() {
        if (ptr_)
            VirtualFreeEx(process_, ptr_, 0, MEM_RELEASE);
    }
    // A copy would free the same remote memory twice.
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    explicit operator bool() const { return ptr_ != nullptr; }
    // The address has meaning only in the target process. Pass it in messages, but never
    // dereference it here.
    LPARAM lparam() const { return reinterpret_cast<LPARAM>(ptr_); }
    // Asking for more than was allocated fails, and so does a partial copy, so true means out is
    // completely filled.
    bool read(void* out, size_t size) const {
        SIZE_T got = 0;
        return size <= size_ && ReadProcessMemory(process_, ptr_, out, size, &got) && got == size;
    }

private:
    HANDLE process_;
    void* ptr_ = nullptr;
    size_t size_;
};

// An open registry key, closed at scope exit.
class Key {
public:
    // With create, an existing key is opened and a missing one is made. Without it, a missing key
    // leaves the object false.
    Key(const std::wstring& subkey, REGSAM access, bool create = false) {
        LSTATUS st =
            create ? RegCreateKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, nullptr, 0, access, nullptr, &key_, nullptr)
                   : RegOpenKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, access, &key_);
        if (st != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~Key() {
        if (key_)
            RegCloseKey(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    explicit operator bool() const { return key_ != nullptr; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// FindFirstFileW reports failure as INVALID_HANDLE_VALUE, not null, and its handles need FindClose
// rather than CloseHandle.
class FindHandle {
public:
    explicit FindHandle(HANDLE h) : h_(h) {}
    ~FindHandle() {
        if (h_ != INVALID_HANDLE_VALUE)
            FindClose(h_);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

// CreateFileW also fails with INVALID_HANDLE_VALUE, so a test against null would take a failure
// for an open file.
class FileHandle {
public:
    explicit FileHandle(HANDLE h) : h_(h) {}
    ~FileHandle() {
        if (h_ != INVALID_HANDLE_VALUE)
            CloseHandle(h_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE h_;
};

// The return value says whether the target answered in time, and the answer itself goes to
// *result. An answer of 0 is therefore not a failure.
bool sendWithTimeout(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, DWORD_PTR* result) {
    return SendMessageTimeoutW(hwnd, msg, wp, lp, SMTO_ABORTIFHUNG | SMTO_BLOCK, kSendTimeoutMs, result) != 0;
}

// Matches the id at any depth, and also the exact class name unless cls is null.
HWND findDescendant(HWND parent, int id, const wchar_t* cls) {
    return findWindowWhere(parent,
                           [&](HWND child) { return GetDlgCtrlID(child) == id && (!cls || className(child) == cls); });
}

// Empties the folder first, since RemoveDirectoryW takes only an empty one. Failures on single
// entries are not reported directly, but whatever remains makes the final removal fail.
bool removeTree(const std::wstring& dir) {
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW((dir + L"\\*").c_str(), &data));
    if (find.get() != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            // Following these two entries would recurse into the same folder or climb out of it.
            if (name == L"." || name == L"..")
                continue;
            std::wstring full = dir + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(full);
            } else {
                // DeleteFileW refuses a read-only file, so the attribute is cleared first.
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(full.c_str());
            }
        } while (FindNextFileW(find.get(), &data));
    }
    return RemoveDirectoryW(dir.c_str()) != 0;
}

} // namespace

// Checks at least once, even with a zero timeout, and once more after the last sleep. With instant
// checks and 50 ms allowed, they fall at about 0, 20, 40 and 60 ms, and the last still counts.
// Time spent inside done is not cut short.
bool waitUntil(const std::function<bool()>& done, Timeout timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

// Takes the command line by value because CreateProcessW may write to the buffer. The program is
// found by parsing that line, so a path with spaces must be quoted. The result is empty if the
// program cannot start or has not ended in time; it is not terminated then.
std::optional<DWORD> runProgram(std::wstring commandLine, Timeout timeout) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return std::nullopt;
    DWORD code = 0;
    bool ended = WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0 &&
                 GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ended ? std::optional<DWORD>(code) : std::nullopt;
}

std::wstring zelExePath() {
    wchar_t buf[MAX_PATH * 2];
    DWORD n = GetEnvironmentVariableW(L"ZEL_EXE", buf, static_cast<DWORD>(std::size(buf)));
    // 0 means unset or empty. For a value that does not fit, the call returns the size it needs,
    // which the second test catches.
    if (n == 0 || n >= std::size(buf))
        throw std::runtime_error("ZEL_EXE is not set (path of Zel.exe)");
    std::wstring path(buf, n);
    if (path.front() == L'/')
        path = L"Z:" + path; // Wine maps the Unix root to Z:
    // For example, /opt/zel/Zel.exe becomes Z:\opt\zel\Zel.exe.
    for (auto& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

// A null window, a timeout and a window without text all give an empty string, so callers cannot
// tell them apart.
std::wstring windowText(HWND hwnd) {
    if (!hwnd)
        return {};
    // WM_GETTEXT through the timeout send: GetWindowTextW does not ask other processes.
    DWORD_PTR len = 0;
    if (!sendWithTimeout(hwnd, WM_GETTEXTLENGTH, 0, 0, &len))
        return {};
    // WM_GETTEXT counts the terminating null in the buffer size but not in its answer. For "Zel"
    // the length is 3, the buffer 4 and the answer 3.
    std::wstring text(len + 1, L'\0');
    DWORD_PTR got = 0;
    if (!sendWithTimeout(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), &got))
        return {};
    // Drops the terminator, and follows the second answer in case the text became shorter between
    // the two messages.
    text.resize(got < text.size() ? got : text.size() - 1);
    return text;
}

// Gives an empty string when the window no longer exists, so comparisons with a class name simply
// fail.
std::wstring className(HWND hwnd) {
    wchar_t buf[256];
    int n = GetClassNameW(hwnd, buf, static_cast<int>(std::size(buf)));
    return std::wstring(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

// Looks at direct children only, in their z-order. Window class names ignore case, hence the
// ordinal comparison that does too. Labels without text add empty strings.
std::vector<std::wstring> staticTexts(HWND dialog) {
    std::vector<std::wstring> texts;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (CompareStringOrdinal(className(child).c_str(), -1, L"Static", -1, TRUE) == CSTR_EQUAL)
            texts.push_back(windowText(child));
    return texts;
}

std::wstring messageBoxText(HWND dialog) {
    HWND text = GetDlgItem(dialog, kMessageBoxTextId);
    return text ? windowText(text) : std::wstring{};
}

// GetDlgItem sees only direct children, so a control nested in another window, such as a bar
// inside a frame, needs the deeper search.
HWND findControl(HWND parent, int id) {
    if (HWND direct = GetDlgItem(parent, id))
        return direct;
    return findDescendant(parent, id, nullptr);
}

bool hasControl(HWND parent, int id) { return findControl(parent, id) != nullptr; }

// Sends the dialog the notification a click would cause, without involving the button. It is
// posted, so the test does not block if the handler opens a modal dialog.
void pressButton(HWND dialog, int buttonId) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, buttonId)));
}

// Here the button itself handles the click and notifies its parent. If there is no such direct
// child, nothing happens.
void clickButton(HWND dialog, int buttonId) {
    if (HWND button = GetDlgItem(dialog, buttonId))
        PostMessageW(button, BM_CLICK, 0, 0);
}

// ---------------------------------------------------------------------------------------

std::wstring helperPath(const std::wstring& name) {
    wchar_t self[MAX_PATH] = L"";
    DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    // A result equal to the buffer size means the path was cut off.
    if (n == 0 || n >= MAX_PATH)
        fail("cannot find the test program's own path");
    std::wstring path(self, n);
    // The + 1 keeps the backslash: C:\t\test.exe with the name a.exe gives C:\t\a.exe.
    return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

ZelProcess::ZelProcess(const std::wstring& args, std::optional<WORD> showState)
    : ZelProcess(zelExePath(), args, showState) {}

ZelProcess::ZelProcess(const Program& program, const std::wstring& args)
    : ZelProcess(program.exe, args, std::nullopt) {}

// The path is passed as the program to start and again, quoted, as the first word of the command
// line, so the child's own argument parsing survives spaces in it.
ZelProcess::ZelProcess(const std::wstring& exe, const std::wstring& args, std::optional<WORD> showState) {
    std::wstring cmdline = L"\"" + exe + L"\"";
    if (!args.empty())
        cmdline += L" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (showState) {
        // Without this flag wShowWindow is ignored.
        si.dwFlags |= STARTF_USESHOWWINDOW;
        si.wShowWindow = *showState;
    }
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(exe.c_str(), cmdline.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        fail("cannot start " + narrow(exe));
    // Both handles stay open until the destructor. While the process handle is open, Windows does
    // not reuse pid_ for another process.
    process_ = pi.hProcess;
    thread_ = pi.hThread;
    pid_ = pi.dwProcessId;
}

// Ends a program still running, so a test that stops midway leaves none behind. This comes before
// the handles are closed because kill needs process_.
ZelProcess::~ZelProcess() {
    kill();
    if (thread_)
        CloseHandle(thread_);
    if (process_)
        CloseHandle(process_);
}

// A process handle becomes signalled when the process ends, so a zero wait that times out means it
// is still running.
bool ZelProcess::running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

void ZelProcess::kill() {
    if (process_ && running()) {
        TerminateProcess(process_, 1);
        // TerminateProcess returns before the process is gone. Waiting lets its open files be
        // released before later cleanup.
        WaitForSingleObject(process_, 10000);
    }
}

// Filters by process id, so an equally titled window of another program is not picked up. Hidden
// windows are included.
std::vector<HWND> ZelProcess::topLevelWindows() const {
    std::vector<HWND> windows;
    forEachWindow(nullptr, [&](HWND hwnd) {
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        if (owner == pid_)
            windows.push_back(hwnd);
        return true;
    });
    return windows;
}

HWND ZelProcess::waitMainWindow(const std::wstring& title, Timeout timeout) {
    return waitMainWindow([&](HWND hwnd) { return windowText(hwnd) == title; }, timeout);
}

// On success the window becomes the target of the later commands and queries. If none is accepted
// the result is null and an earlier main_ stays.
HWND ZelProcess::waitMainWindow(const std::function<bool(HWND)>& accept, Timeout timeout) {
    HWND found = nullptr;
    waitUntil(
        [&] {
            for (HWND hwnd : topLevelWindows())
                if (accept(hwnd)) {
                    found = hwnd;
                    return true;
                }
            // An ended program will open no more windows, so this stops the wait early with found
            // still null.
            return !running();
        },
        timeout);
    if (found)
        main_ = found;
    return found;
}

// Returns the last title seen, not a success flag, so a failed comparison in a test shows what was
// really there.
std::wstring ZelProcess::waitTitle(const std::wstring& title, Timeout timeout) const {
    std::wstring seen;
    waitUntil([&] { return (seen = this->title()) == title; }, timeout);
    return seen;
}

bool ZelProcess::postCommand(WORD id) const { return postMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }

// Returns false until waitMainWindow has succeeded. True means only that the message was queued,
// not that it was handled.
bool ZelProcess::postMessage(UINT msg, WPARAM wp, LPARAM lp) const {
    return main_ && PostMessageW(main_, msg, wp, lp) != 0;
}

HWND ZelProcess::statusBar() const {
    if (!main_)
        return nullptr;
    if (HWND bar = GetDlgItem(main_, kStatusBarId))
        return bar;
    return findDescendant(main_, kStatusBarId, STATUSCLASSNAMEW);
}

std::wstring ZelProcess::statusText(int pane) const {
    HWND bar = statusBar();
    if (!bar)
        return {};
    DWORD_PTR lenInfo = 0;
    if (!sendWithTimeout(bar, SB_GETTEXTLENGTHW, static_cast<WPARAM>(pane), 0, &lenInfo))
        return {};
    // The low word holds the length, and the high word the way the text is drawn.
    size_t len = LOWORD(lenInfo);
    size_t bytes = (len + 1) * sizeof(wchar_t);
    // Windows does not carry this message's pointer across processes, so the bar must write to
    // memory of its own process. "Page 1" takes 7 characters with the null, 14 bytes.
    RemoteBuffer remote(process_, bytes);
    if (!remote)
        return {};
    DWORD_PTR ignored = 0;
    if (!sendWithTimeout(bar, SB_GETTEXTW, static_cast<WPARAM>(pane), remote.lparam(), &ignored))
        return {};
    std::wstring text(len + 1, L'\0');
    if (!remote.read(text.data(), bytes))
        return {};
    // Cuts at the first null, in case the pane's text became shorter after its length was read.
    text.resize(wcsnlen(text.c_str(), len));
    return text;
}

std::wstring ZelProcess::waitStatusText(int pane, const std::wstring& text, Timeout timeout) const {
    std::wstring seen;
    waitUntil([&] { return (seen = statusText(pane)) == text; }, timeout);
    return seen;
}

HWND ZelProcess::toolbar() const { return main_ ? findDescendant(main_, kToolbarId, TOOLBARCLASSNAMEW) : nullptr; }

// If a read fails partway, the buttons gathered so far are returned, so a short list can also mean
// a failure.
std::vector<ToolbarButton> ZelProcess::toolbarButtons() const {
    std::vector<ToolbarButton> buttons;
    HWND bar = toolbar();
    if (!bar)
        return buttons;
    DWORD_PTR count = 0;
    if (!sendWithTimeout(bar, TB_BUTTONCOUNT, 0, 0, &count))
        return buttons;
    // The driver and Zel.exe are built by the same toolchain: TBBUTTON has the same layout.
    RemoteBuffer remote(process_, sizeof(TBBUTTON));
    if (!remote)
        return buttons;
    for (DWORD_PTR i = 0; i < count; ++i) {
        DWORD_PTR ok = 0;
        TBBUTTON b{};
        // Checks separately that the message was answered, that the toolbar knew the button, and
        // that the copy back was complete.
        if (!sendWithTimeout(bar, TB_GETBUTTON, i, remote.lparam(), &ok) || !ok || !remote.read(&b, sizeof b))
            break;
        buttons.push_back({b.idCommand, b.fsState, b.fsStyle});
    }
    return buttons;
}

std::optional<ToolbarButton> ZelProcess::toolbarButton(int idCommand) const {
    for (const auto& b : toolbarButtons())
        if (!b.separator() && b.idCommand == idCommand)
            return b;
    return std::nullopt;
}

// TB_GETRECT takes the command id, not the button's position. The result is in screen coordinates.
std::optional<RECT> ZelProcess::toolbarButtonRect(int idCommand) const {
    HWND bar = toolbar();
    RemoteBuffer remote(process_, sizeof(RECT));
    DWORD_PTR ok = 0;
    RECT rect{};
    if (!bar || !remote || !sendWithTimeout(bar, TB_GETRECT, static_cast<WPARAM>(idCommand), remote.lparam(), &ok) ||
        !ok || !remote.read(&rect, sizeof rect))
        return std::nullopt;
    // Maps both corners from the bar to the screen. With the bar's client area at (100, 50), a
    // button at (7, 2)-(30, 24) becomes (107, 52)-(130, 74).
    MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::vector<HWND> ZelProcess::dialogs() const {
    std::vector<HWND> found;
    // #32770 is the class Windows gives its standard dialogs, message boxes included.
    for (HWND hwnd : topLevelWindows())
        if (IsWindowVisible(hwnd) && className(hwnd) == L"#32770")
            found.push_back(hwnd);
    return found;
}

// An empty caption accepts whichever dialog is found first. The wait also ends, with null, once
// the program has exited.
HWND ZelProcess::waitDialog(const std::wstring& caption, Timeout timeout) const {
    HWND found = nullptr;
    waitUntil(
        [&] {
            for (HWND hwnd : dialogs())
                if (caption.empty() || windowText(hwnd) == caption) {
                    found = hwnd;
                    return true;
                }
            return !running();
        },
        timeout);
    return found;
}

// Also true at once if no dialog has opened yet or the program has ended, so wait for the dialog
// itself first.
bool ZelProcess::waitNoDialog(Timeout timeout) const {
    return waitUntil([&] { return dialogs().empty(); }, timeout);
}

bool ZelProcess::showsAWindow() const {
    for (HWND hwnd : topLevelWindows())
        if (IsWindowVisible(hwnd) && className(hwnd) != L"#32770")
            return true;
    return false;
}

bool ZelProcess::endsWithoutShowingAWindow(Timeout timeout) const {
    bool shown = false;
    bool ended = waitUntil(
        [&] {
            // Once set, shown stays set, so a window that closes again before the exit still
            // counts.
            shown = shown || showsAWindow();
            return !running();
        },
        timeout);
    return ended && !shown;
}

// Empty when the program is still running at the timeout, which leaves it running, or when its
// code cannot be read.
std::optional<DWORD> ZelProcess::waitExit(Timeout timeout) const {
    if (WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    if (!GetExitCodeProcess(process_, &code))
        return std::nullopt;
    return code;
}

// ---------------------------------------------------------------------------------------

namespace reg {

// A key that was not there counts as deleted, so tests can call this on a clean profile.
bool deleteTree(const std::wstring& subkey) {
    LSTATUS st = RegDeleteTreeW(HKEY_CURRENT_USER, subkey.c_str());
    return (st == ERROR_SUCCESS || st == ERROR_FILE_NOT_FOUND) && !keyExists(subkey);
}

bool keyExists(const std::wstring& subkey) { return static_cast<bool>(Key(subkey, KEY_READ)); }

bool valueExists(const std::wstring& subkey, const std::wstring& name) {
    Key key(subkey, KEY_READ);
    // With no type, data or size asked for, the query only tests that the value exists, whatever
    // its type.
    return key && RegQueryValueExW(key.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

std::optional<std::wstring> readString(const std::wstring& subkey, const std::wstring& name) {
    Key key(subkey, KEY_READ);
    if (!key)
        return std::nullopt;
    DWORD type = 0, bytes = 0;
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    // A value of another type is reported like a missing one. REG_EXPAND_SZ text is returned with
    // its variables unexpanded.
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return std::nullopt;
    // A stored string need not end in a null, so one extra character is reserved. "ab" stored with
    // its null is 6 bytes and gets a buffer of 4; the search below then stops at 2.
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    value.resize(wcsnlen(value.c_str(), size / sizeof(wchar_t)));
    return value;
}

std::optional<DWORD> readDword(const std::wstring& subkey, const std::wstring& name) {
    Key key(subkey, KEY_READ);
    if (!key)
        return std::nullopt;
    DWORD type = 0, value = 0, size = sizeof value;
    // Data longer than four bytes makes the query fail, and the type test rejects other kinds that
    // would fit.
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return std::nullopt;
    return value;
}

bool writeString(const std::wstring& subkey, const std::wstring& name, const std::wstring& value) {
    Key key(subkey, KEY_WRITE, true);
    // The registry wants the size in bytes with the terminating null, so "ab" is written as 6.
    return key && RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool writeDword(const std::wstring& subkey, const std::wstring& name, DWORD value) {
    Key key(subkey, KEY_WRITE, true);
    return key && RegSetValueExW(key.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                 sizeof value) == ERROR_SUCCESS;
}

} // namespace reg

// ---------------------------------------------------------------------------------------

TempDir::TempDir() {
    // Shared by all objects in the process, it keeps names apart when several folders are made
    // within one clock tick.
    static unsigned counter = 0;
    const std::wstring base = L"C:\\zel-tests";
    // The result is ignored because the base folder usually exists already. If it could not be
    // made, the attempts below fail and the constructor throws.
    CreateDirectoryW(base.c_str(), nullptr);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring candidate = base + L"\\t" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(++counter);
        // Creation fails if the name exists, so success means the folder is new and holds nothing
        // from another run.
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            path_ = candidate;
            return;
        }
    }
    fail("cannot create a temporary directory under " + narrow(base));
}

// Files still open in a running program can keep the folder from being removed. Declare the
// TempDir before the ZelProcess that uses it, so that the process is destroyed first.
TempDir::~TempDir() { removeTree(path_); }

// Replaces any existing file and writes the bytes unchanged, with no newline conversion. True only
// if all of them were written.
bool writeFileBytes(const std::wstring& path, const std::string& bytes) {
    FileHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// Sharing for writing lets a file be read while a program still has it open to write, if that
// program shares reading.
std::optional<std::string> readFileBytes(const std::wstring& path) {
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return std::nullopt;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        return std::nullopt;
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    // An empty file skips the read and gives an empty string, which stays distinct from the empty
    // optional of a failure.
    if (!bytes.empty() &&
        (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) || got != bytes.size()))
        return std::nullopt;
    return bytes;
}

// Also true for a folder, since only the presence of attributes is tested.
bool fileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

} // namespace zeltest
