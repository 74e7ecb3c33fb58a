/*
 * Runs the program inside the test process and observes it. A fixture clears the registry key,
 * starts the application object and pumps its messages by hand on the test's thread; stopping
 * closes the window, picks up the quit code and runs the exit step. Because a modal box blocks
 * that thread, a second thread polls for dialogs, records what each shows under a mutex and then
 * answers it. The application object outlives a single test, so each successful start needs a stop
 * before the next.
 */
#include "support.h"

#include "framework.h"
#include "zel.h"

#include "support/each_window.h"

#include <algorithm>
#include <fstream>

namespace zeltest {

void DeleteAppKey() {
    RegDeleteTreeW(HKEY_CURRENT_USER, kAppKey.c_str());
    // RegDeleteKeyW refuses a key that has subkeys, so the child goes before its parent. Results
    // are ignored: a key that is already gone is fine.
    RegDeleteKeyW(HKEY_CURRENT_USER, kAppKey.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, kCompanyKey.c_str()); // only when nothing else is left in it
}

bool KeyExists(const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

namespace {
std::wstring TextOf(HWND hwnd) {
    wchar_t text[1024] = L"";
    GetWindowTextW(hwnd, text, 1024);
    return text;
}

// The visible dialogs and message boxes of this process.
std::vector<HWND> VisibleDialogs() {
    std::vector<HWND> found;
    forEachWindow(nullptr, [&](HWND hwnd) {
        DWORD process = 0;
        GetWindowThreadProcessId(hwnd, &process);
        wchar_t className[64] = L"";
        GetClassNameW(hwnd, className, 64);
        // #32770 is the system's window class for dialogs and message boxes. The process check
        // keeps out other programs' dialogs.
        if (process == GetCurrentProcessId() && wcscmp(className, L"#32770") == 0 && IsWindowVisible(hwnd))
            found.push_back(hwnd);
        return true;
    });
    return found;
}
} // namespace

// Posted, not sent, so the watcher's thread does not wait while the box acts on the command.
BoxWatcher::BoxWatcher(int answer)
    : BoxWatcher([answer](HWND box) { PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(answer), 0); }) {}

// m_thread is declared last in the class, so the other members are ready before Run uses them.
BoxWatcher::BoxWatcher(std::function<void(HWND)> answer) : m_answer(std::move(answer)), m_thread([this] { Run(); }) {}

BoxWatcher::~BoxWatcher() {
    m_stop = true;
    m_thread.join();
}

std::vector<SeenBox> BoxWatcher::Seen() {
    std::lock_guard lock(m_mutex);
    return m_seen;
}

void BoxWatcher::Run() {
    HICON exclamation = LoadIconW(nullptr, IDI_EXCLAMATION);
    while (!m_stop) {
        for (HWND box : VisibleDialogs()) {
            // An answered box can still be visible in the next round; skipping it avoids a second
            // record and answer. Only this thread uses m_answered, so it needs no lock.
            if (std::find(m_answered.begin(), m_answered.end(), box) != m_answered.end())
                continue;
            SeenBox seen;
            seen.caption = TextOf(box);
            seen.text = TextOf(GetDlgItem(box, 0xFFFF));
            for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
                    reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)) == exclamation)
                    seen.exclamationIcon = true;
            }
            HWND owner = GetWindow(box, GW_OWNER);
            seen.owner = owner;
            seen.ownerDisabled = owner && !IsWindowEnabled(owner);
            GetWindowRect(box, &seen.rect);
            if (owner)
                GetWindowRect(owner, &seen.ownerRect);
            {
                // Recorded before the answer, so the entry is there once the box closes. The lock
                // ends with this block, so an answer function may call Seen() without deadlock.
                std::lock_guard lock(m_mutex);
                m_seen.push_back(seen);
            }
            m_answered.push_back(box);
            m_answer(box);
        }
        Sleep(30);
    }
}

void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The program's loop would end here: the quit stays for the test to see.
        if (msg.message == WM_QUIT) {
            // Posted again with the same code, for StopZel to read. Returning here skips the idle
            // round.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (!AfxGetApp()->PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    AfxGetApp()->OnIdle(0);
}

bool StartZel() {
    theApp.SetStartupState(GetModuleHandleW(nullptr), SW_SHOWNORMAL);
    if (!theApp.InitInstance())
        return false;
    PumpMessages();
    return true;
}

int StopZel() {
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_CLOSE);
    PumpMessages();
    // Other leftovers are dropped undispatched, so they do not reach the next start. The quit goes
    // into m_msgCur, where ExitInstance finds the exit code.
    MSG msg;
    // The quit message ends the loop; its code is the exit code.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_QUIT)
            theApp.m_msgCur = msg;
    const int code = theApp.ExitInstance();
    // And the program's end, which frees what the application object holds, so that the next
    // start in this process begins as a new process would (each test program runs whole too).
    AfxWinTerm();
    return code;
}

void ZelRunning::SetUp() {
    DeleteAppKey();
    ASSERT_TRUE(StartZel());
    frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    ASSERT_NE(frame, nullptr);
}

void ZelRunning::TearDown() {
    // A test may have stopped the program itself, and the exit step must not run twice. The key is
    // deleted last, so that what the program wrote while closing goes too.
    if (AfxGetMainWnd())
        StopZel();
    DeleteAppKey();
}

std::wstring ZelRunning::Title() const { return frame->GetWindowText(); }

CStatusBar* ZelRunning::StatusBar() const {
    return dynamic_cast<CStatusBar*>(frame->GetControlBar(AFX_IDW_STATUS_BAR));
}

CToolBar* ZelRunning::ToolBar() const { return dynamic_cast<CToolBar*>(frame->GetControlBar(AFX_IDW_TOOLBAR)); }

void SettingsTest::SetUp() {
    DeleteAppKey();
    theApp.SetStartupState(GetModuleHandleW(nullptr), SW_SHOWNORMAL);
    theApp.SetRegistryKey(L"Applications locales générées par AppWizard");
}

void SettingsTest::TearDown() { DeleteAppKey(); }

ScratchFolder::ScratchFolder() {
    wchar_t base[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, base);
    // Shared by all scratch folders, so names within a process differ: process 1234 gets
    // zeltest-1234-1, then zeltest-1234-2.
    static int counter = 0;
    m_path =
        std::wstring(base) + L"zeltest-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    CreateDirectoryW(m_path.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((m_path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring path = m_path + L"\\" + found.cFileName;
            // A read-only file cannot be deleted until that attribute is cleared.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW(path.c_str());
            else if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0)
                RemoveDirectoryW(path.c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(m_path.c_str());
}

// Walks the executable's import table in memory. The loader has filled the FirstThunk slots with
// the real functions' addresses, so the slot equal to GetProcAddress's result is the one to swap.
// Both lists end at a zero entry. If nothing matches, m_slot stays null, Found() is false and Put
// does nothing.
ImportReplaced::ImportReplaced(const wchar_t* dll, const char* function, const void* replacement) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    auto* headers = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto real = reinterpret_cast<ULONG_PTR>(GetProcAddress(GetModuleHandleW(dll), function));
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); entry->Name;
         ++entry) {
        for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk); slot->u1.Function; ++slot)
            if (real && slot->u1.Function == real)
                m_slot = &slot->u1.Function;
    }
    m_real = real;
    Put(reinterpret_cast<ULONG_PTR>(replacement));
}

ImportReplaced::~ImportReplaced() { Put(m_real); }

void ImportReplaced::Put(ULONG_PTR function) {
    DWORD protection = 0;
    // Import slots may sit in read-only memory, so the page is made writable first and then gets
    // its old protection back.
    if (m_slot && VirtualProtect(m_slot, sizeof *m_slot, PAGE_READWRITE, &protection)) {
        *m_slot = function;
        VirtualProtect(m_slot, sizeof *m_slot, protection, &protection);
    }
}

// Each byte becomes one wchar_t, with no decoding. A missing file and an empty one both give an
// empty string; only exists tells them apart.
std::wstring ReadFileBytes(const std::wstring& path, bool* exists) {
    std::ifstream file(path.c_str(), std::ios::binary);
    if (exists)
        *exists = file.good();
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return std::wstring(bytes.begin(), bytes.end());
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    // Binary mode keeps a line feed from becoming a carriage return and line feed, so the file
    // holds exactly these bytes.
    std::ofstream file(path.c_str(), std::ios::binary | std::ios::trunc);
    file << bytes;
}

} // namespace zeltest
