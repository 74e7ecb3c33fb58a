// The floor of Zel's start-up: the same first screen written by hand over Win32, with no framework.
// It carries Zel's resources (the same manifest, menus, keys, texts and toolbar pictures) and
// does what showing that screen needs, in the plainest order:
//   - the common controls (InitCommonControlsEx) and OLE, as Zel starts them;
//   - the program's registry key: the recent files and the preview's page count;
//   - a frame "Untitled - Zel" with the five-menu bar and the 14 keys;
//   - a flat toolbar of 8 buttons and 3 separators (Cut, Copy and Paste greyed), with tooltips;
//   - a 4-pane status bar ("Prêt", CAP, NUM, SCRL) and a sunken, empty view.
// The benchmark divides Zel's start-up time and memory by this program's.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <cwchar>
#include <string>

#include "fwres.h"
#include "resource.h"

namespace {

HINSTANCE instance;
HWND toolbar, statusBar, view;

std::wstring LoadText(UINT id) {
    const wchar_t* text = nullptr;
    int length = LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

// What the program reads at start: the recent-file list and the preview's page count.
void ReadSettings() {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Applications locales générées par AppWizard\\Zel", 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return;
    wchar_t path[MAX_PATH];
    for (wchar_t name[] = L"File1"; name[4] <= L'4'; ++name[4]) {
        DWORD size = sizeof path;
        RegGetValueW(key, L"Recent File List", name, RRF_RT_REG_SZ, nullptr, path, &size);
    }
    DWORD pages = 0, size = sizeof pages;
    RegGetValueW(key, L"Settings", L"PreviewPages", RRF_RT_REG_DWORD, nullptr, &pages, &size);
    RegCloseKey(key);
}

bool MakeToolbar(HWND frame) {
    toolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                              WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP, 0, 0, 0, 0, frame,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_TOOLBAR)), instance, nullptr);
    if (!toolbar)
        return false;
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(toolbar, TB_SETBITMAPSIZE, 0, MAKELPARAM(16, 15));
    // The standard mapping of the picture's black, greys and white to the button colours.
    HBITMAP pictures = CreateMappedBitmap(instance, IDR_MAINFRAME, 0, nullptr, 0);
    if (!pictures)
        return false;
    TBADDBITMAP strip{nullptr, reinterpret_cast<UINT_PTR>(pictures)};
    SendMessageW(toolbar, TB_ADDBITMAP, 8, reinterpret_cast<LPARAM>(&strip));
    const BYTE on = TBSTATE_ENABLED, off = 0;
    const TBBUTTON buttons[] = {
        {0, ID_FILE_NEW, on, BTNS_BUTTON, {}, 0, 0},    {1, ID_FILE_OPEN, on, BTNS_BUTTON, {}, 0, 0},
        {2, ID_FILE_SAVE, on, BTNS_BUTTON, {}, 0, 0},   {0, 0, 0, BTNS_SEP, {}, 0, 0},
        {3, ID_EDIT_CUT, off, BTNS_BUTTON, {}, 0, 0},   {4, ID_EDIT_COPY, off, BTNS_BUTTON, {}, 0, 0},
        {5, ID_EDIT_PASTE, off, BTNS_BUTTON, {}, 0, 0}, {0, 0, 0, BTNS_SEP, {}, 0, 0},
        {6, ID_FILE_PRINT, on, BTNS_BUTTON, {}, 0, 0},  {0, 0, 0, BTNS_SEP, {}, 0, 0},
        {7, ID_APP_ABOUT, on, BTNS_BUTTON, {}, 0, 0},
    };
    SendMessageW(toolbar, TB_ADDBUTTONSW, sizeof buttons / sizeof buttons[0], reinterpret_cast<LPARAM>(buttons));
    SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
    return true;
}

// The key-state panes show their text while the key is on.
void ShowKeyStates() {
    const struct {
        int pane;
        UINT text;
        int key;
    } keys[] = {
        {1, ID_INDICATOR_CAPS, VK_CAPITAL}, {2, ID_INDICATOR_NUM, VK_NUMLOCK}, {3, ID_INDICATOR_SCRL, VK_SCROLL}};
    for (const auto& k : keys) {
        std::wstring text = (GetKeyState(k.key) & 1) ? LoadText(k.text) : std::wstring();
        SendMessageW(statusBar, SB_SETTEXTW, static_cast<WPARAM>(k.pane), reinterpret_cast<LPARAM>(text.c_str()));
    }
}

bool MakeStatusBar(HWND frame) {
    statusBar = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, frame,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_STATUS_BAR)), instance, nullptr);
    if (!statusBar)
        return false;
    // Each key-state pane is as wide as its text in the bar's font.
    HDC dc = GetDC(statusBar);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(statusBar, WM_GETFONT, 0, 0)));
    int widths[3] = {};
    const UINT texts[] = {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    for (int i = 0; i < 3; ++i) {
        std::wstring text = LoadText(texts[i]);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        widths[i] = size.cx + 8;
    }
    SelectObject(dc, oldFont);
    ReleaseDC(statusBar, dc);
    RECT client;
    GetClientRect(frame, &client);
    int edges[4];
    edges[3] = -1;
    for (int i = 2, right = client.right - GetSystemMetrics(SM_CXVSCROLL); i >= 0; --i) {
        edges[i] = right - widths[i];
        right = edges[i];
    }
    SendMessageW(statusBar, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(edges));
    std::wstring ready = LoadText(AFX_IDS_IDLEMESSAGE);
    SendMessageW(statusBar, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(ready.c_str()));
    ShowKeyStates();
    return true;
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd, msg, wp, lp); }

void Layout(HWND frame) {
    if (!toolbar || !statusBar || !view)
        return;
    SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
    SendMessageW(statusBar, WM_SIZE, 0, 0);
    RECT client, bar, status;
    GetClientRect(frame, &client);
    GetWindowRect(toolbar, &bar);
    GetWindowRect(statusBar, &status);
    int top = bar.bottom - bar.top, bottom = client.bottom - (status.bottom - status.top);
    MoveWindow(view, 0, top, client.right, bottom - top, TRUE);
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE:
        if (!MakeToolbar(hwnd) || !MakeStatusBar(hwnd))
            return -1;
        view = CreateWindowExW(WS_EX_CLIENTEDGE, L"ZelFloorView", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)), instance, nullptr);
        return view ? 0 : -1;
    case WM_SIZE:
        Layout(hwnd);
        return 0;
    case WM_NOTIFY: {
        // Tooltips: the text after the newline of the command's prompt string.
        auto* tip = reinterpret_cast<NMTTDISPINFOW*>(lp);
        if (tip->hdr.code == TTN_GETDISPINFOW) {
            static std::wstring text;
            text = LoadText(static_cast<UINT>(tip->hdr.idFrom));
            size_t newline = text.find(L'\n');
            text = newline == std::wstring::npos ? std::wstring() : text.substr(newline + 1);
            tip->lpszText = text.data();
        }
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

bool RegisterClasses() {
    WNDCLASSEXW frame{};
    frame.cbSize = sizeof frame;
    frame.lpfnWndProc = FrameProc;
    frame.hInstance = instance;
    frame.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME));
    frame.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    frame.lpszClassName = L"ZelFloorFrame";
    WNDCLASSEXW viewClass = frame;
    viewClass.lpfnWndProc = ViewProc;
    viewClass.hIcon = nullptr;
    viewClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    viewClass.lpszClassName = L"ZelFloorView";
    return RegisterClassExW(&frame) && RegisterClassExW(&viewClass);
}

} // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, PWSTR, int show) {
    instance = hInstance;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    if (!InitCommonControlsEx(&controls) || FAILED(OleInitialize(nullptr)))
        return 1;
    ReadSettings();
    if (!RegisterClasses())
        return 1;
    HMENU menu = LoadMenuW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME));
    HACCEL keys = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME));
    std::wstring title = LoadText(AFX_IDS_UNTITLED) + L" - " + LoadText(AFX_IDS_APP_TITLE);
    HWND frame = CreateWindowExW(0, L"ZelFloorFrame", title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, nullptr, menu, instance, nullptr);
    if (!frame || !keys)
        return 1;
    ShowWindow(frame, show);
    UpdateWindow(frame);

    MSG msg;
    BOOL got;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
        if (got == -1)
            break;
        if (!TranslateAcceleratorW(frame, keys, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    DestroyAcceleratorTable(keys);
    OleUninitialize();
    return static_cast<int>(msg.wParam);
}
