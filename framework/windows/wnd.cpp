#include "windows/wnd.h"
#include "base/exception.h"
#include "base/resources.h"
#include "base/startupmarks.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <unordered_map>

LRESULT CALLBACK AfxCbtHook(int code, WPARAM wParam, LPARAM lParam);

namespace {
// Windows made or subclassed by the framework, and the objects attached to them. Windows live
// on the one user-interface thread, so the map needs no lock.
std::unordered_map<HWND, CWnd*>& HandleMap() {
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

// The window a creation waits for, told from others the thread makes meanwhile (an input-method
// window, a window another hook makes while it looks at ours) by the values passed to
// CreateWindowExW, which the hook's CREATESTRUCTW carries (not always at the same addresses).
struct AwaitedWindow {
    CWnd* wnd = nullptr;
    HWND parent = nullptr;
    const wchar_t* className = nullptr;
    // Compared for CreateEx only: the system loads a dialog's menu itself.
    bool byIdAndParams = false;
    HMENU idOrMenu = nullptr;
    void* params = nullptr;
};

thread_local AwaitedWindow t_awaited;
thread_local HHOOK t_cbtHook = nullptr;
// Creations under way on this thread. A window made while another is being made (a frame's
// bars and view, in its WM_CREATE) uses the hook already there: setting and removing a hook
// are each a round trip to the window server.
thread_local int t_creations = 0;

// Class names are strings or atoms; names compare without case, as the system compares them.
// Under an activation context (the common controls' manifest) the hook is told the versioned
// name the system made of the one asked for, "6.0.2600.2982!Static" for "Static".
bool SameClass(const wchar_t* seen, const wchar_t* awaited) {
    if (IS_INTRESOURCE(seen) || IS_INTRESOURCE(awaited))
        return seen == awaited;
    if (const wchar_t* bang = wcsrchr(seen, L'!'); bang && !wcschr(awaited, L'!'))
        seen = bang + 1;
    return CompareStringOrdinal(seen, -1, awaited, -1, TRUE) == CSTR_EQUAL;
}

bool IsAwaited(const CREATESTRUCTW& cs) {
    const AwaitedWindow& awaited = t_awaited;
    return awaited.wnd && cs.hwndParent == awaited.parent && SameClass(cs.lpszClass, awaited.className) &&
           (!awaited.byIdAndParams || (cs.hMenu == awaited.idOrMenu && cs.lpCreateParams == awaited.params));
}

// Without the hook the object could not be attached before the window's first message, so
// the creation must not go ahead.
bool HookWindowCreate(const AwaitedWindow& awaited) {
    if (!t_cbtHook) {
        t_cbtHook = SetWindowsHookExW(WH_CBT, AfxCbtHook, nullptr, GetCurrentThreadId());
        if (!t_cbtHook) {
            TRACE(traceGeneral, 0, "no creation hook (error %lu): the window is not made\n", GetLastError());
            return false;
        }
    }
    t_awaited = awaited;
    ++t_creations;
    return true;
}

void UnhookWindowCreate() {
    t_awaited = {};
    if (--t_creations > 0)
        return;
    t_creations = 0;
    if (t_cbtHook) {
        UnhookWindowsHookEx(t_cbtHook);
        t_cbtHook = nullptr;
    }
}

// The window class a dialog template names: its own, or the system's dialog class. After the
// fixed header come the menu and the class, each 0 (none), 0xFFFF and a number, or a string.
const wchar_t* DialogClassOf(const DLGTEMPLATE* dialogTemplate) {
    const auto* words = reinterpret_cast<const WORD*>(dialogTemplate);
    const bool extended = words[0] == 1 && words[1] == 0xFFFF;
    words += extended ? 13 : 9;
    if (*words == 0xFFFF)
        words += 2;
    else
        words += wcslen(reinterpret_cast<const wchar_t*>(words)) + 1;
    if (*words == 0)
        return MAKEINTRESOURCEW(0x8002); // the dialog class
    if (*words == 0xFFFF)
        return MAKEINTRESOURCEW(words[1]);
    return reinterpret_cast<const wchar_t*>(words);
}
} // namespace

// Attaches the waiting object to the window being created, before the window's first message.
LRESULT CALLBACK AfxCbtHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && IsAwaited(*reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs)) {
        // Another hook may still refuse the window; then it never exists and the object stays
        // with whoever holds it. Windows made meanwhile are not the awaited one.
        if (LRESULT refused = CallNextHookEx(nullptr, code, wParam, lParam))
            return refused;
        auto hwnd = reinterpret_cast<HWND>(wParam);
        CWnd* wnd = t_awaited.wnd;
        t_awaited.wnd = nullptr;
        try {
            wnd->Attach(hwnd);
        } catch (...) {
            // No room to note the window: it is refused, and the object stays with its owner.
            // An exception must not unwind through the system's frames around this hook.
            wnd->m_hWnd = nullptr;
            TRACE(traceGeneral, 0, "window %p could not be attached: it is not made\n", static_cast<void*>(hwnd));
            return 1;
        }
        if (wnd->m_pOwnerUntilCreated) {
            wnd->m_pOwnerUntilCreated->release(); // the window owns it now
            wnd->m_pOwnerUntilCreated = nullptr;
        }
        auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
        if (current != AfxWndProc) {
            wnd->m_pfnSuper = current;
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc));
        }
        return 0;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (!wnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    AFX_STARTUP_MARK_MESSAGE(wnd->GetRuntimeClass()->m_lpszClassName, message);
    LRESULT result = 0;
    try {
        result = wnd->WindowProc(message, wParam, lParam);
    } catch (...) {
        result = AfxResultAfterException(hwnd, message, wParam);
        AfxReportCurrentException(hwnd);
    }
    if (message == WM_CREATE && result == -1) {
        // The system frees the children of a window whose creation fails without telling them
        // (no WM_DESTROY), so what they own, a toolbar's tip window say, would stay: they are
        // destroyed properly first.
        while (HWND child = GetWindow(hwnd, GW_CHILD))
            if (!::DestroyWindow(child))
                break;
    }
    if (message == WM_NCDESTROY) {
        wnd->Detach();
        wnd->PostNcDestroy(); // may delete the object
    }
    return result;
}

const CRuntimeClass CWnd::classCWnd = {"CWnd", 0xFFFF, nullptr, &CCmdTarget::classCObject};
const CRuntimeClass* CWnd::GetRuntimeClass() const { return &classCWnd; }

const MessageMap* CWnd::ThisMessageMap() {
    static const MessageMap map{CCmdTarget::ThisMessageMap(), nullptr, 0};
    return &map;
}
const MessageMap* CWnd::GetMessageMap() const { return ThisMessageMap(); }

CWnd::~CWnd() {
    if (m_hWnd && IsWindow(m_hWnd)) {
        HWND hwnd = m_hWnd;
        if (m_pfnSuper)
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        Detach();
        ::DestroyWindow(hwnd);
    } else if (m_hWnd) {
        Detach();
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    auto found = HandleMap().find(hwnd);
    return found == HandleMap().end() ? nullptr : found->second;
}

void CWnd::Attach(HWND hwnd) {
    m_hWnd = hwnd;
    HandleMap()[hwnd] = this;
}

HWND CWnd::Detach() {
    HWND hwnd = m_hWnd;
    if (hwnd)
        HandleMap().erase(hwnd);
    m_hWnd = nullptr;
    return hwnd;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTW&) { return TRUE; }

BOOL CWnd::CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void* param) {
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, id, param);
}

BOOL CWnd::CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, UINT_PTR idOrMenu, void* param) {
    CREATESTRUCTW cs{};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = style;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = reinterpret_cast<HMENU>(idOrMenu);
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = param;
    if (!PreCreateWindow(cs))
        return FALSE;
    if (!HookWindowCreate({this, cs.hwndParent, cs.lpszClass, true, cs.hMenu, cs.lpCreateParams}))
        return FALSE;
    HWND hwnd = CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    UnhookWindowCreate();
    return hwnd != nullptr;
}

INT_PTR CWnd::DialogBoxAttached(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner, DLGPROC procedure) {
    if (!HookWindowCreate({this, owner, DialogClassOf(dialogTemplate)}))
        return -1;
    INT_PTR result =
        DialogBoxIndirectParamW(instance, dialogTemplate, owner, procedure, reinterpret_cast<LPARAM>(this));
    UnhookWindowCreate();
    return result;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

void CWnd::PostNcDestroy() {}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper)
        return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam))
            return 0;
    } else if (message == WM_NOTIFY) {
        LRESULT result = 0;
        if (OnNotify(wParam, lParam, &result))
            return result;
    } else {
        LRESULT result = 0;
        if (DispatchWindowMessage(message, wParam, lParam, result))
            return result;
    }
    return DefWindowProc(message, wParam, lParam);
}

bool CWnd::DispatchWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const MessageMapEntry* entry = FindEntry(message, 0, 0);
    if (!entry)
        return false;
    switch (entry->shape) {
    case HandlerShape::Create:
        result = (this->*entry->handler.create)(reinterpret_cast<LPCREATESTRUCTW>(lParam));
        return true;
    case HandlerShape::Message:
        result = (this->*entry->handler.message)(wParam, lParam);
        return true;
    default:
        return false;
    }
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    UINT id = LOWORD(wParam);
    UINT code = HIWORD(wParam);
    // Menus (0), accelerators (1) and button clicks (BN_CLICKED, 0) are commands; other
    // control notifications are not.
    if (code > 1)
        return FALSE;
    return OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx;
    dx.m_bSaveAndValidate = saveAndValidate;
    DoDataExchange(&dx);
    return TRUE;
}

std::wstring CWnd::GetWindowText() const {
    int length = GetWindowTextLengthW(m_hWnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    int copied = ::GetWindowTextW(m_hWnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

CWnd* CWnd::GetOwner() const { return FromHandlePermanent(GetParent(m_hWnd)); }

CFrameWnd* CWnd::GetParentFrame() const {
    for (HWND parent = GetParent(m_hWnd); parent; parent = GetParent(parent)) {
        if (CWnd* wnd = FromHandlePermanent(parent); wnd && wnd->AsFrame())
            return wnd->AsFrame();
    }
    return nullptr;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL onlyPermanent) {
    for (HWND child = GetTopWindow(m_hWnd); child; child = GetNextWindow(child, GW_HWNDNEXT)) {
        CWnd* wnd = FromHandlePermanent(child);
        if (wnd) {
            wnd->SendMessage(message, wParam, lParam);
            wnd->SendMessageToDescendants(message, wParam, lParam, onlyPermanent);
        } else if (!onlyPermanent) {
            ::SendMessageW(child, message, wParam, lParam);
        }
    }
}

void CWnd::CenterWindow(HWND alternateOwner) {
    HWND owner = alternateOwner ? alternateOwner : GetWindow(m_hWnd, GW_OWNER);
    RECT self{}, area{};
    GetWindowRect(m_hWnd, &self);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner ? owner : m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT work = monitor.rcWork;
    if (owner && ::IsWindowVisible(owner) && !IsIconic(owner))
        GetWindowRect(owner, &area);
    else
        area = work;
    int width = self.right - self.left, height = self.bottom - self.top;
    int x = (area.left + area.right - width) / 2;
    int y = (area.top + area.bottom - height) / 2;
    // Keep the whole window on the work area.
    x = std::max<int>(work.left, std::min<int>(x, work.right - width));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
    SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {
// The classes registered so far, by name, kept until the program's end.
std::unordered_map<std::wstring, bool>& RegisteredClasses() {
    static std::unordered_map<std::wstring, bool> registered;
    return registered;
}
} // namespace

const wchar_t* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
    auto& registered = RegisteredClasses();
    wchar_t name[96];
    std::swprintf(name, 96, L"ZelFw:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor),
                  static_cast<void*>(background), static_cast<void*>(icon));
    auto [it, inserted] = registered.emplace(name, true);
    if (inserted) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = classStyle;
        wc.lpfnWndProc = DefWindowProcW; // replaced by AfxWndProc when the object attaches
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = cursor;
        wc.hbrBackground = background;
        wc.hIcon = icon;
        wc.lpszClassName = it->first.c_str();
        if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            registered.erase(it);
            return nullptr;
        }
    }
    return it->first.c_str();
}

void AfxUnregisterWndClasses() {
    auto& registered = RegisteredClasses();
    for (auto it = registered.begin(); it != registered.end();) {
        // A class that still has windows stays registered, and known.
        if (UnregisterClassW(it->first.c_str(), AfxGetInstanceHandle()) || GetLastError() == ERROR_CLASS_DOES_NOT_EXIST)
            it = registered.erase(it);
        else
            ++it;
    }
}

const wchar_t* AfxFrameOrViewClassName() {
    return AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, LoadCursorW(nullptr, IDC_ARROW),
                               reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), nullptr);
}
