// End-to-end driver: starts Zel.exe as a separate process, as a user would, and looks
// at it from outside (windows, status bar, toolbar, dialogs, registry), in the same Wine prefix.
//
//   ZelProcess zel;                                   // starts %ZEL_EXE%
//   ASSERT_TRUE(zel.waitMainWindow(L"Untitled - Zel"));
//   zel.postCommand(ID_FILE_NEW);                     // WM_COMMAND, posted
//   EXPECT_EQ(zel.waitStatusText(0, L"Prêt"), L"Prêt");
//   HWND box = zel.waitDialog();                      // a message box or dialog of the process
//   EXPECT_EQ(messageBoxText(box), L"...");
//   pressButton(box, IDOK);
//   zel.close();
//   EXPECT_EQ(zel.waitExit(), 0u);
//
// Every wait polls with a timeout and returns an empty / null / false result on timeout,
// so tests can assert on it. Nothing here sends a message that could block on a modal loop,
// except the short SendMessageTimeoutW reads of controls.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/zel_registry.h"

namespace zeltest {

using namespace std::chrono_literals;
using Timeout = std::chrono::milliseconds;
inline constexpr Timeout kDefaultTimeout = 15s;

// Control ids and class names the program uses for its bars.
inline constexpr int kToolbarId = 0xE800;
inline constexpr int kStatusBarId = 0xE801;
inline constexpr int kMessageBoxTextId = 0xFFFF;

// Path of Zel.exe, from the environment variable ZEL_EXE (a Unix path gets the Z: drive).
std::wstring zelExePath();
// Path of a helper program built beside this test program.
std::wstring helperPath(const std::wstring& name);

// Generic window helpers, usable on any window of any process.
std::wstring windowText(HWND hwnd);
std::wstring className(HWND hwnd);
// Texts of all "Static" children of a dialog, in z-order.
std::vector<std::wstring> staticTexts(HWND dialog);
// Text of a message box (its static of id 0xFFFF); empty if none.
std::wstring messageBoxText(HWND dialog);
HWND findControl(HWND parent, int id); // direct child by id, else any descendant by id
bool hasControl(HWND parent, int id);
// Presses a dialog button: posts WM_COMMAND(id, BN_CLICKED) to the dialog (reliable).
void pressButton(HWND dialog, int buttonId);
// Presses a button the way a click does: posts BM_CLICK to the button itself.
void clickButton(HWND dialog, int buttonId);

struct ToolbarButton {
    int idCommand = 0; // 0 for a separator
    BYTE state = 0;    // TBSTATE_* (TBSTATE_ENABLED, TBSTATE_CHECKED, ...)
    BYTE style = 0;    // BTNS_* (BTNS_SEP, ...)
    bool enabled() const { return (state & TBSTATE_ENABLED) != 0; }
    bool checked() const { return (state & TBSTATE_CHECKED) != 0; }
    bool separator() const { return (style & BTNS_SEP) != 0; }
};

class ZelProcess {
public:
    // Starts Zel.exe with the given command-line arguments (appended after the quoted path),
    // and, when given, the show state passed in STARTUPINFO (SW_HIDE, SW_SHOWMAXIMIZED, ...).
    // Throws std::runtime_error when the process cannot be created.
    explicit ZelProcess(const std::wstring& args = L"", std::optional<WORD> showState = std::nullopt);
    // Starts another program of the tests the same way, watched the same way.
    struct Program {
        std::wstring exe;
    };
    ZelProcess(const Program& program, const std::wstring& args);
    ~ZelProcess(); // kills the process if it still runs
    ZelProcess(const ZelProcess&) = delete;
    ZelProcess& operator=(const ZelProcess&) = delete;

    DWORD pid() const { return pid_; }
    HANDLE handle() const { return process_; }
    bool running() const;

    // Waits for a top-level window of this process with exactly this title / accepted by the
    // predicate, remembers it as the main window and returns it (nullptr on timeout).
    HWND waitMainWindow(const std::wstring& title, Timeout timeout = kDefaultTimeout);
    HWND waitMainWindow(const std::function<bool(HWND)>& accept, Timeout timeout = kDefaultTimeout);
    HWND mainWindow() const { return main_; }
    std::wstring title() const { return windowText(main_); }
    // Waits until the main window's title is this one; returns the last title seen.
    std::wstring waitTitle(const std::wstring& title, Timeout timeout = kDefaultTimeout) const;
    bool mainEnabled() const { return IsWindowEnabled(main_) != FALSE; }
    bool mainVisible() const { return IsWindowVisible(main_) != FALSE; }

    // Posted, never sent: a handler that opens a modal dialog must not block the test.
    bool postCommand(WORD id) const;
    bool postMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const;
    bool close() const { return postMessage(WM_CLOSE); }

    // Status bar (child 0xE801 of the main window): text of a pane, read through the
    // target's memory; empty if the bar or pane is missing.
    std::wstring statusText(int pane) const;
    // Waits until the pane reads this text; returns the last text seen.
    std::wstring waitStatusText(int pane, const std::wstring& text, Timeout timeout = kDefaultTimeout) const;
    HWND statusBar() const;

    // Toolbar (child 0xE800 somewhere under the main window), read through the target's memory.
    HWND toolbar() const;
    std::vector<ToolbarButton> toolbarButtons() const;
    std::optional<ToolbarButton> toolbarButton(int idCommand) const;
    // Where a button of the toolbar is on the screen.
    std::optional<RECT> toolbarButtonRect(int idCommand) const;

    // Visible top-level dialogs and message boxes (#32770) of this process, topmost first.
    std::vector<HWND> dialogs() const;
    // Waits for a visible dialog of this process, with this caption when one is given.
    HWND waitDialog(const std::wstring& caption = L"", Timeout timeout = kDefaultTimeout) const;
    // Waits until this process shows no dialog; true when it shows none.
    bool waitNoDialog(Timeout timeout = kDefaultTimeout) const;

    // Whether the process shows a visible top-level window other than a dialog or message box.
    bool showsAWindow() const;
    // Waits for the run to end by itself; true when it did and never showed such a window.
    bool endsWithoutShowingAWindow(Timeout timeout = kDefaultTimeout) const;

    // Waits for the process to end; its exit code, or nothing on timeout.
    std::optional<DWORD> waitExit(Timeout timeout = kDefaultTimeout) const;
    void kill();

private:
    ZelProcess(const std::wstring& exe, const std::wstring& args, std::optional<WORD> showState);
    std::vector<HWND> topLevelWindows() const;
    HANDLE process_ = nullptr;
    HANDLE thread_ = nullptr;
    DWORD pid_ = 0;
    HWND main_ = nullptr;
};

// Runs a Windows program with this command line (the program's path first) and waits for it to
// end: its exit code, or nothing when it did not start or end in time.
std::optional<DWORD> runProgram(std::wstring commandLine, Timeout timeout = 60s);

// Polls `done` every few milliseconds until it is true or the timeout passes.
bool waitUntil(const std::function<bool()>& done, Timeout timeout = kDefaultTimeout);

// The program's settings in HKCU. Paths are relative to HKEY_CURRENT_USER.
namespace reg {
bool deleteTree(const std::wstring& subkey = kAppKey); // true if gone afterwards
bool keyExists(const std::wstring& subkey = kAppKey);
bool valueExists(const std::wstring& subkey, const std::wstring& name);
std::optional<std::wstring> readString(const std::wstring& subkey, const std::wstring& name);
std::optional<DWORD> readDword(const std::wstring& subkey, const std::wstring& name);
bool writeString(const std::wstring& subkey, const std::wstring& name, const std::wstring& value);
bool writeDword(const std::wstring& subkey, const std::wstring& name, DWORD value);
} // namespace reg

// A fresh, empty directory under C:\zel-tests, deleted with its contents at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::wstring& path() const { return path_; }
    std::wstring file(const std::wstring& name) const { return path_ + L"\\" + name; }

private:
    std::wstring path_;
};

// Small file helpers for test data.
bool writeFileBytes(const std::wstring& path, const std::string& bytes);
std::optional<std::string> readFileBytes(const std::wstring& path);
bool fileExists(const std::wstring& path);

} // namespace zeltest
