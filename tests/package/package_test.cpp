// Zel's setup package, used the way a Windows user uses it: installed through msiexec, started
// from its Start-menu shortcut, installed again, removed, and refused where its folder cannot be
// written. It runs in a Wine prefix of its own (own-prefix.sh), since it installs and removes
// programs; every test starts and ends with no Zel installed. The only windows it looks for are a
// main window and message boxes, found with the tests' enumeration helper.
//
// Environment: ZEL_EXE, the Zel.exe the package was built from; ZEL_MSI, the package;
// ZEL_MSI_REBUILT, a second build of the same package (same version, another product code).
#include <gtest/gtest.h>

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "each_window.h"

namespace {

using namespace std::chrono_literals;
using Timeout = std::chrono::milliseconds;
constexpr Timeout kInstallerTimeout = 120s;
constexpr Timeout kWindowTimeout = 30s;

const std::wstring kCompanyKey = L"Software\\Applications locales générées par AppWizard";
const std::wstring kZelSettingsKey = kCompanyKey + L"\\Zel\\Settings";
const std::wstring kOtherProgramKey = kCompanyKey + L"\\Autre programme";
const wchar_t* const kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

bool waitUntil(const std::function<bool()>& done, Timeout timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// A Unix path from the environment, as Windows sees it (Wine maps the Unix root to Z:).
std::wstring pathFromEnvironment(const wchar_t* name) {
    wchar_t buffer[MAX_PATH * 2];
    DWORD n = GetEnvironmentVariableW(name, buffer, static_cast<DWORD>(std::size(buffer)));
    if (n == 0 || n >= std::size(buffer))
        return L"";
    std::wstring path(buffer, n);
    if (path.front() == L'/')
        path = L"Z:" + path;
    for (auto& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

std::wstring inQuotes(const std::wstring& path) { return L"\"" + path + L"\""; }

// ---------------------------------------------------------------------------------------------
// Files and folders

std::wstring knownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)))
        result = path;
    CoTaskMemFree(path);
    return result;
}

std::wstring installFolder() { return knownFolder(FOLDERID_ProgramFiles) + L"\\Zel"; }
std::wstring installedExe() { return installFolder() + L"\\Zel.exe"; }

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
bool isFile(const std::wstring& path) {
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> contentsOf(const std::wstring& path) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    bool ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size();
    CloseHandle(file);
    return ok ? std::optional(bytes) : std::nullopt;
}

bool writeFile(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(file);
    return ok;
}

// The Zel.lnk files in the Start menu's program folders: the machine's, where a per-machine
// install puts it on Windows, and the user's, where Wine's installer puts it.
std::vector<std::wstring> startMenuShortcuts() {
    std::vector<std::wstring> found;
    for (REFKNOWNFOLDERID folder : {FOLDERID_CommonPrograms, FOLDERID_Programs}) {
        std::wstring path = knownFolder(folder) + L"\\Zel.lnk";
        if (isFile(path))
            found.push_back(path);
    }
    return found;
}

std::wstring shortcutTarget(const std::wstring& path) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return L"";
    std::wstring target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t buffer[MAX_PATH];
        if (SUCCEEDED(file->Load(path.c_str(), STGM_READ)) &&
            link->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH) == S_OK)
            target = buffer;
        file->Release();
    }
    link->Release();
    return target;
}

// The version block's numbers of a program, as "1.0.0.1".
std::wstring versionBlockOf(const std::wstring& exe) {
    DWORD size = GetFileVersionInfoSizeW(exe.c_str(), nullptr);
    std::vector<BYTE> block(size);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (size == 0 || !GetFileVersionInfoW(exe.c_str(), 0, size, block.data()) ||
        !VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info)
        return L"";
    return std::to_wstring(HIWORD(info->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(info->dwFileVersionMS)) +
           L"." + std::to_wstring(HIWORD(info->dwFileVersionLS)) + L"." +
           std::to_wstring(LOWORD(info->dwFileVersionLS));
}

// ---------------------------------------------------------------------------------------------
// Registry

std::optional<std::wstring> readString(HKEY root, const std::wstring& key, const wchar_t* name) {
    wchar_t buffer[1024];
    DWORD size = sizeof buffer;
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, buffer,
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    return buffer;
}

bool userKeyExists(const std::wstring& key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

// The installed programs' entries named "Zel".
struct UninstallEntry {
    std::wstring productCode; // the entry's key name
    std::wstring displayVersion;
    std::wstring uninstallString;
};

std::vector<UninstallEntry> zelEntries() {
    std::vector<UninstallEntry> entries;
    HKEY list = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, &list) != ERROR_SUCCESS)
        return entries;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = static_cast<DWORD>(std::size(name));
        if (RegEnumKeyExW(list, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (readString(list, name, L"DisplayName") == L"Zel")
            entries.push_back({name, readString(list, name, L"DisplayVersion").value_or(L""),
                               readString(list, name, L"UninstallString").value_or(L"")});
    }
    RegCloseKey(list);
    return entries;
}

// ---------------------------------------------------------------------------------------------
// Programs and their windows

// A program started as a user starts it; ended if still running at destruction.
class Process {
public:
    explicit Process(std::wstring commandLine) {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return;
        CloseHandle(pi.hThread);
        process_ = pi.hProcess;
        pid_ = pi.dwProcessId;
    }
    ~Process() {
        if (process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT)
            TerminateProcess(process_, 1);
        if (process_)
            CloseHandle(process_);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    DWORD pid() const { return pid_; }
    // Its exit code, or nothing when it did not start or end in time.
    std::optional<DWORD> waitExit(Timeout timeout = kInstallerTimeout) const {
        DWORD code = 0;
        if (!process_ || WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0 ||
            !GetExitCodeProcess(process_, &code))
            return std::nullopt;
        return code;
    }

private:
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
};

std::optional<DWORD> msiexec(const std::wstring& arguments) { return Process(L"msiexec.exe " + arguments).waitExit(); }

std::wstring textOf(HWND hwnd) {
    wchar_t buffer[1024] = L"";
    GetWindowTextW(hwnd, buffer, static_cast<int>(std::size(buffer)));
    return buffer;
}

bool isDialog(HWND hwnd) {
    wchar_t name[16] = L"";
    GetClassNameW(hwnd, name, static_cast<int>(std::size(name)));
    return std::wstring(name) == L"#32770";
}

// The first visible top-level window that `accept` takes, waited for; null on timeout.
HWND waitWindow(const std::function<bool(HWND)>& accept) {
    HWND found = nullptr;
    waitUntil(
        [&] {
            found = zeltest::findWindowWhere(nullptr, [&](HWND hwnd) { return IsWindowVisible(hwnd) && accept(hwnd); });
            return found != nullptr;
        },
        kWindowTimeout);
    return found;
}

// A message box's text is its static of id 0xFFFF.
HWND waitMessageBox(const std::wstring& text) {
    return waitWindow([&](HWND hwnd) { return isDialog(hwnd) && textOf(GetDlgItem(hwnd, 0xFFFF)) == text; });
}

HWND waitMainWindow(const Process& program, const std::wstring& title) {
    return waitWindow([&](HWND hwnd) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        return pid == program.pid() && !isDialog(hwnd) && textOf(hwnd) == title;
    });
}

// What the package says when it refuses (setup/targetcheck.cpp).
std::wstring refusalMessage() {
    return L"Zel ne peut pas être installé : le dossier " + installFolder() +
           L" ne peut pas être écrit. Rien n'a été installé.";
}

// ---------------------------------------------------------------------------------------------

class Package : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        package_ = pathFromEnvironment(L"ZEL_MSI");
        ASSERT_TRUE(isFile(package_)) << "ZEL_MSI names no package";
        ASSERT_TRUE(zelEntries().empty()) << "Zel is installed before the test";
        ASSERT_FALSE(exists(installFolder())) << "something is in the place of Zel's folder";
    }
    void TearDown() override {
        // Whatever a failed test left installed goes, so that the next one starts clean.
        for (const auto& entry : zelEntries())
            msiexec(L"/x " + entry.productCode + L" /qn");
        if (isFile(installFolder()))
            DeleteFileW(installFolder().c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, kCompanyKey.c_str());
        CoUninitialize();
    }

    std::wstring package_;
};

TEST_F(Package, InstallsStartsFromItsShortcutAndGoesWithItsSettings) {
    ASSERT_EQ(msiexec(L"/i " + inQuotes(package_) + L" /qn"), 0u);

    // The program, byte for byte the one the package was built from.
    auto installed = contentsOf(installedExe());
    ASSERT_TRUE(installed) << "Zel.exe is not in " << testing::PrintToString(installFolder());
    EXPECT_TRUE(installed == contentsOf(pathFromEnvironment(L"ZEL_EXE")))
        << "the installed Zel.exe is not the one built";

    auto shortcuts = startMenuShortcuts();
    ASSERT_EQ(shortcuts.size(), 1u) << "one Zel.lnk in the Start menu";
    std::wstring target = shortcutTarget(shortcuts[0]);
    EXPECT_EQ(_wcsicmp(target.c_str(), installedExe().c_str()), 0) << "the shortcut starts the installed Zel.exe";

    auto entries = zelEntries();
    ASSERT_EQ(entries.size(), 1u) << "one entry in the installed programs";
    EXPECT_EQ(entries[0].displayVersion, versionBlockOf(installedExe())) << "the version block's numbers";
    EXPECT_FALSE(entries[0].uninstallString.empty());

    // Started from the shortcut's target and closed, as a user would: it writes its settings.
    {
        Process zel(inQuotes(target));
        HWND main = waitMainWindow(zel, L"Untitled - Zel");
        ASSERT_NE(main, nullptr) << "no window \"Untitled - Zel\"";
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(zel.waitExit(kWindowTimeout), 0u);
    }
    ASSERT_TRUE(userKeyExists(kZelSettingsKey)) << "Zel wrote no settings";
    ASSERT_EQ(
        RegSetKeyValueW(HKEY_CURRENT_USER, kOtherProgramKey.c_str(), L"Réglage", REG_SZ, L"garder", sizeof L"garder"),
        ERROR_SUCCESS);

    ASSERT_EQ(msiexec(L"/x " + inQuotes(package_) + L" /qn"), 0u);
    EXPECT_FALSE(exists(installFolder())) << "Zel's folder is gone";
    EXPECT_TRUE(startMenuShortcuts().empty());
    EXPECT_TRUE(zelEntries().empty());
    EXPECT_FALSE(userKeyExists(kCompanyKey + L"\\Zel")) << "the program's settings are gone";
    EXPECT_EQ(readString(HKEY_CURRENT_USER, kOtherProgramKey, L"Réglage"), L"garder") << "another program's key stays";
}

// A second installation over the first: the same package again (a repair), or another build of
// the same version, double-clicked as a user does (no options: the installer's own window).
struct SecondInstall {
    const char* name;
    const wchar_t* packageVariable;
    const wchar_t* options;
};

void PrintTo(const SecondInstall& c, std::ostream* os) { *os << c.name; }

class PackageTwice : public Package, public ::testing::WithParamInterface<SecondInstall> {};

TEST_P(PackageTwice, LeavesExactlyOneEntry) {
    std::wstring second = pathFromEnvironment(GetParam().packageVariable);
    ASSERT_TRUE(isFile(second)) << "no second package";
    ASSERT_EQ(msiexec(L"/i " + inQuotes(package_) + L" /qn"), 0u);
    ASSERT_EQ(msiexec(L"/i " + inQuotes(second) + L" " + GetParam().options), 0u);

    EXPECT_EQ(zelEntries().size(), 1u);
    EXPECT_EQ(startMenuShortcuts().size(), 1u);
    EXPECT_TRUE(isFile(installedExe()));

    ASSERT_EQ(msiexec(L"/x " + inQuotes(second) + L" /qn"), 0u);
    EXPECT_TRUE(zelEntries().empty());
    EXPECT_TRUE(startMenuShortcuts().empty());
    EXPECT_FALSE(exists(installFolder()));
}

INSTANTIATE_TEST_SUITE_P(Package, PackageTwice,
                         ::testing::Values(SecondInstall{"TheSamePackageSilently", L"ZEL_MSI", L"/qn"},
                                           SecondInstall{"ARebuildDoubleClicked", L"ZEL_MSI_REBUILT", L""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where Zel's folder cannot be made (a file holds its name), the package refuses: the user reads
// why in a message box, or in the log when it runs silently; the exit code says it failed; and
// nothing is left installed.
struct Refusal {
    const char* name;
    bool silent;
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class PackageRefusing : public Package, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PackageRefusing, SaysWhyAndLeavesNothing) {
    const std::string blocker = "not a folder";
    ASSERT_TRUE(writeFile(installFolder(), blocker));
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring log = std::wstring(temp) + L"zel-refusal.log";
    DeleteFileW(log.c_str());

    Process run(L"msiexec.exe /i " + inQuotes(package_) + (GetParam().silent ? L" /qn" : L"") + L" /l*v " +
                inQuotes(log));
    if (!GetParam().silent) {
        HWND box = waitMessageBox(refusalMessage());
        EXPECT_NE(box, nullptr) << "no message box says why";
        if (box)
            PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    EXPECT_EQ(run.waitExit(), static_cast<DWORD>(ERROR_INSTALL_FAILURE));

    if (GetParam().silent) {
        // The log is written in the system's ANSI code page.
        std::string bytes = contentsOf(log).value_or("");
        std::wstring text(bytes.size(), L'\0');
        text.resize(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                                                            text.data(), static_cast<int>(text.size()))));
        EXPECT_NE(text.find(refusalMessage()), std::wstring::npos) << "the log does not say why";
    }
    DeleteFileW(log.c_str());
    EXPECT_TRUE(zelEntries().empty());
    EXPECT_TRUE(startMenuShortcuts().empty());
    EXPECT_EQ(contentsOf(installFolder()), blocker) << "what was in the folder's place is untouched";
}

INSTANTIATE_TEST_SUITE_P(Package, PackageRefusing,
                         ::testing::Values(Refusal{"Silently", true}, Refusal{"DoubleClicked", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
