// Helpers for in-process tests: the program started inside the test process, message boxes
// answered from another thread, the program's registry key, scratch folders.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "framework.h"
#include "support/zel_registry.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zeltest {

void DeleteAppKey();
bool KeyExists(const std::wstring& path);

// A message box (or any dialog) of this process, as the watcher saw it.
struct SeenBox {
    std::wstring caption;
    std::wstring text;
    bool exclamationIcon = false;
    bool ownerDisabled = false; // the owner window was disabled while the box was up
    HWND owner = nullptr;
    RECT rect{};      // the box's window rectangle
    RECT ownerRect{}; // its owner's
};

// Watches for dialogs of this process from a thread of its own and answers each once it is
// visible: with the given command (IDOK by default), or by calling the given function.
class BoxWatcher {
public:
    explicit BoxWatcher(int answer = IDOK);
    explicit BoxWatcher(std::function<void(HWND)> answer);
    ~BoxWatcher();
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;
    std::vector<SeenBox> Seen();

private:
    void Run();
    std::function<void(HWND)> m_answer;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<SeenBox> m_seen;
    std::vector<HWND> m_answered;
    std::thread m_thread;
};

// Processes the messages waiting for this thread, then runs one idle round of the program. A
// quit message ends it, as it ends the program's loop, and stays in the queue.
void PumpMessages();

// Starts the program inside the test process as a plain start would (no command-line document).
// The test process's own arguments are all switches, which the program ignores.
bool StartZel();
// Closes the main window and runs the program's exit step and end; returns its exit code.
int StopZel();

// A test that starts the program inside the test process before it runs, with no settings
// left from before, and closes it afterwards.
class ZelRunning : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::wstring Title() const;
    CStatusBar* StatusBar() const;
    CToolBar* ToolBar() const;

    CFrameWnd* frame = nullptr;
};

// A test of the application object's settings: set up as the program's start sets it, with no
// settings left from before, and none left after.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Replaces, while it lives, this executable's imported `function` of `dll` (the framework's calls
// to it included) with `replacement`. The slot is found by the function's address in the DLL.
class ImportReplaced {
public:
    ImportReplaced(const wchar_t* dll, const char* function, const void* replacement);
    ~ImportReplaced();
    ImportReplaced(const ImportReplaced&) = delete;
    ImportReplaced& operator=(const ImportReplaced&) = delete;
    bool Found() const { return m_slot != nullptr; }
    const void* Original() const { return reinterpret_cast<const void*>(m_real); }

private:
    void Put(ULONG_PTR function);
    decltype(IMAGE_THUNK_DATA::u1.Function)* m_slot = nullptr;
    ULONG_PTR m_real = 0;
};

// A fresh folder under the system's temporary folder, removed with its files at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    std::wstring Path(const wchar_t* name) const { return m_path + L"\\" + name; }
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

std::wstring ReadFileBytes(const std::wstring& path, bool* exists = nullptr);
void WriteFileBytes(const std::wstring& path, const std::string& bytes);

} // namespace zeltest
