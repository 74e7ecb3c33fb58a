// The least a Win32 program can do to show a window: register a class, create and show one
// window, pump messages. The benchmark compares Zel with it.
//
// Optional switches load one start-up step of Zel each, at run time (so the plain program
// imports nothing more than user32, kernel32 and the C runtime):
//   /comctl  InitCommonControlsEx(ICC_WIN95_CLASSES), as Zel does before anything else
//   /ole     OleInitialize, as Zel's AfxOleInit does
//   /load:NAME  LoadLibraryW(NAME), to tell what one DLL Zel imports costs
// They let the benchmark tell which step costs what at start-up.
//
// Built with -DBARE_ZEL_IMPORTS, it also imports the DLLs Zel imports (one function of each,
// never called), to tell what loading them costs.
#include <windows.h>
#include <commctrl.h>
#ifdef BARE_ZEL_IMPORTS
#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>
#include <winspool.h>
#endif

#include <cwchar>

namespace {

LRESULT CALLBACK BareProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

bool HasSwitch(const wchar_t* cmdLine, const wchar_t* name) { return cmdLine && std::wcsstr(cmdLine, name); }

// Returns false when a requested step fails, so that the benchmark sees a failed start.
bool RunOptionalSteps(const wchar_t* cmdLine) {
    for (const wchar_t* at = cmdLine; at && (at = std::wcsstr(at, L"/load:")) != nullptr;) {
        at += 6;
        wchar_t name[MAX_PATH] = L"";
        size_t length = std::wcscspn(at, L" ");
        if (length >= MAX_PATH)
            return false;
        std::wmemcpy(name, at, length);
        if (!LoadLibraryW(name))
            return false;
    }
    if (HasSwitch(cmdLine, L"/comctl")) {
        HMODULE comctl = LoadLibraryW(L"comctl32.dll");
        if (!comctl)
            return false;
        using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        auto init = reinterpret_cast<InitFn>(reinterpret_cast<void*>(GetProcAddress(comctl, "InitCommonControlsEx")));
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
        if (!init || !init(&controls))
            return false;
    }
    if (HasSwitch(cmdLine, L"/ole")) {
        HMODULE ole = LoadLibraryW(L"ole32.dll");
        if (!ole)
            return false;
        using OleInitFn = HRESULT(WINAPI*)(void*);
        auto oleInit = reinterpret_cast<OleInitFn>(reinterpret_cast<void*>(GetProcAddress(ole, "OleInitialize")));
        if (!oleInit || FAILED(oleInit(nullptr)))
            return false;
    }
    return true;
}

#ifdef BARE_ZEL_IMPORTS
// Kept in the program by being read through a volatile: the loader must resolve each one.
void* const volatile zelImports[] = {
    reinterpret_cast<void*>(&InitCommonControlsEx), reinterpret_cast<void*>(&GetOpenFileNameW),
    reinterpret_cast<void*>(&OleInitialize),        reinterpret_cast<void*>(&DragAcceptFiles),
    reinterpret_cast<void*>(&OpenPrinterW),         reinterpret_cast<void*>(&RegOpenKeyExW),
    reinterpret_cast<void*>(&CreateSolidBrush),
};
#endif

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR cmdLine, int show) {
    if (!RunOptionalSteps(cmdLine))
        return 2;
#ifdef BARE_ZEL_IMPORTS
    if (!zelImports[0])
        return 3;
#endif

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = BareProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"ZelBenchBare";
    if (!RegisterClassExW(&wc))
        return 1;

    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"Bare", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!hwnd)
        return 1;
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);

    MSG msg;
    BOOL got;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
        if (got == -1)
            return 1;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
