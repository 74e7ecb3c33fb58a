/*
 * Ties each Win32 window to a C++ object and routes its messages there, then builds modal dialogs
 * and string-resource loading on top. A creation puts the object in a thread-local slot. The CBT
 * hook takes it from there, records it in the handle map and swaps in AfxWndProc. From then on a
 * message goes from AfxWndProc through the map to the virtual WindowProc, and what no handler
 * takes ends in the window's former procedure. Commands go through OnCommand to OnCmdMsg, which a
 * dialog extends to its owner and the application. WM_NCDESTROY breaks the tie.
 */
#include "wnd.h"
#include "frame.h"
#include "winapp.h"

#include <commctrl.h>
#include <algorithm>
#include <cstdio>
#include <unordered_map>

LRESULT CALLBACK AfxCbtHook(int code, WPARAM wParam, LPARAM lParam);

namespace {
// Windows made or subclassed by the framework, and the objects attached to them. Windows live
// on the one user-interface thread, so the map needs no lock.
std::unordered_map<HWND, CWnd*>& HandleMap() {
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

// The object waiting for the next window this thread creates.
thread_local CWnd* t_creating = nullptr;
// Null while no creation is waiting; HookWindowCreate tests it so that a second hook is not
// installed over the first.
thread_local HHOOK t_cbtHook = nullptr;
// The number of the command whose handler is running, 0 outside OnCommand.
thread_local UINT t_currentCommand = 0;

void HookWindowCreate(CWnd* wnd) {
    t_creating = wnd;
    if (!t_cbtHook)
        t_cbtHook = SetWindowsHookExW(WH_CBT, AfxCbtHook, nullptr, GetCurrentThreadId());
}

// Clears the waiting object as well as the hook. If the creation failed before the hook ran, the
// object would otherwise be attached to the next, unrelated window this thread makes.
void UnhookWindowCreate() {
    if (t_cbtHook) {
        UnhookWindowsHookEx(t_cbtHook);
        t_cbtHook = nullptr;
    }
    t_creating = nullptr;
}
} // namespace

// Attaches the waiting object to the window being created, before the window's first message.
LRESULT CALLBACK AfxCbtHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && t_creating) {
        auto hwnd = reinterpret_cast<HWND>(wParam);
        CWnd* wnd = t_creating;
        // Emptied before anything else can create a window: a dialog's controls, or children made
        // during WM_CREATE, also pass through this hook and must not be attached to the same
        // object.
        t_creating = nullptr;
        wnd->Attach(hwnd);
        auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
        // The class procedure is kept as the fallback for unhandled messages. Were AfxWndProc
        // stored as its own predecessor, DefWindowProc would call back into it without end.
        if (current != AfxWndProc) {
            wnd->m_pfnSuper = current;
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc));
        }
    }
    // A non-zero answer to HCBT_CREATEWND would stop the window from being made, so the result is
    // left to the next hook.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    // Windows without an object, such as one whose object has already been detached, still need
    // default handling.
    if (!wnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    LRESULT result = wnd->WindowProc(message, wParam, lParam);
    // WM_NCDESTROY is the last message a window gets. The handler runs first, while the object is
    // still attached; then the handle is dropped, so PostNcDestroy sees a null m_hWnd. The result
    // sits in a local because the object may be gone by the return.
    if (message == WM_NCDESTROY) {
        wnd->Detach();
        wnd->PostNcDestroy(); // may delete the object
    }
    return result;
}

const CRuntimeClass CWnd::classCWnd = {"CWnd", sizeof(CWnd), 0xFFFF, nullptr, &CCmdTarget::classCObject};
const CRuntimeClass* CWnd::GetRuntimeClass() const { return &classCWnd; }

const MessageMap* CWnd::ThisMessageMap() {
    static const MessageMap map{CCmdTarget::ThisMessageMap(), nullptr, 0};
    return &map;
}
const MessageMap* CWnd::GetMessageMap() const { return ThisMessageMap(); }

// If the window outlives its object, the former procedure is put back and the map entry removed
// before the window is destroyed. The messages of that destruction then cannot reach virtual
// methods of an object whose derived parts are already gone.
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

// Leaves the window itself alone and only forgets it; calling this twice is harmless because the
// second call finds a null handle.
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
    // Turns corners into a size: {10, 20, 110, 70} becomes position 10, 20 with width 100 and
    // height 50. The child's id travels in the argument that holds the menu for top-level windows.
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
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    HookWindowCreate(this);
    // Reads every value back from cs, so whatever PreCreateWindow changed there takes effect.
    // WM_NCCREATE and WM_CREATE reach the object before this call returns. A handler that creates
    // children removes the hook early, which does no harm since this object is attached by then.
    HWND hwnd = CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    UnhookWindowCreate();
    return hwnd != nullptr;
}

// For a window that already exists, so no hook is needed. A window that already has an object is
// refused, as the map holds one object per handle. Attaching comes before the procedure is swapped
// so that AfxWndProc finds the object from its first message.
BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (!hwnd || FromHandlePermanent(hwnd))
        return FALSE;
    Attach(hwnd);
    m_pfnSuper =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
    return TRUE;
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

// WM_COMMAND and WM_NOTIFY have their own virtual methods and are not looked up as plain messages
// here. A handled command answers 0, while a notification or a table handler supplies its own
// result.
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
    // The shape tells which member of the handler union is valid, and so which signature to call.
    // An entry of another shape counts as unhandled and the message goes on to DefWindowProc.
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
    // Saved and restored because commands nest: a handler may open a modal dialog whose buttons
    // run commands of their own, and the outer number must be back afterwards.
    UINT outer = t_currentCommand;
    t_currentCommand = id;
    BOOL handled = OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
    t_currentCommand = outer;
    return handled;
}

UINT AfxGetCurrentCommandId() { return t_currentCommand; }

BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }

void CWnd::DoDataExchange(CDataExchange*) {}

// The direction travels in the CDataExchange: FALSE to fill the controls, TRUE to read them back.
// The work itself is left to the DoDataExchange override.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx;
    dx.m_bSaveAndValidate = saveAndValidate;
    DoDataExchange(&dx);
    return TRUE;
}

std::wstring CWnd::GetWindowText() const {
    int length = GetWindowTextLengthW(m_hWnd);
    // One extra character leaves room for the terminator. The reported length may exceed the real
    // one, so the string is cut to what was actually copied, and becomes empty when nothing was.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    int copied = ::GetWindowTextW(m_hWnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

CFrameWnd* CWnd::GetParentFrame() const {
    // Starts at the parent, so a frame never finds itself. Windows without an object are stepped
    // over, and for a popup GetParent gives the owner, so the search continues there.
    for (HWND parent = GetParent(m_hWnd); parent; parent = GetParent(parent)) {
        CWnd* wnd = FromHandlePermanent(parent);
        if (wnd && wnd->IsKindOf(&CFrameWnd::classCFrameWnd))
            return static_cast<CFrameWnd*>(wnd);
    }
    return nullptr;
}

CWnd* CWnd::GetOwner() const {
    if (m_pOwner)
        return m_pOwner;
    // Without an explicit owner the parent's object stands in; null if the parent has none.
    return FromHandlePermanent(GetParent(m_hWnd));
}

// Goes depth first, each child before its own children. The descent continues only through
// children that have an object; with onlyPermanent FALSE a plain child gets the message too, but
// the windows below it do not.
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
    // A hidden or minimized owner has no useful position on screen, so the window is centred on
    // the work area of the owner's monitor instead.
    if (owner && ::IsWindowVisible(owner) && !IsIconic(owner))
        GetWindowRect(owner, &area);
    else
        area = work;
    int width = self.right - self.left, height = self.bottom - self.top;
    // An owner spanning 100 to 900 and a window 400 wide give x = (100 + 900 - 400) / 2 = 300.
    int x = (area.left + area.right - width) / 2;
    int y = (area.top + area.bottom - height) / 2;
    // Keep the whole window on the work area.
    x = std::max<int>(work.left, std::min<int>(x, work.right - width));
    // The lower bound is applied last, so a window larger than the work area keeps its top left
    // corner visible and runs over at the other side.
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
    SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

const wchar_t* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
    static std::unordered_map<std::wstring, bool> registered;
    wchar_t name[96];
    std::swprintf(name, 96, L"ZelFw:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor),
                  static_cast<void*>(background), static_cast<void*>(icon));
    // The name is built from all four arguments, so equal arguments find the same entry and
    // register once. The key is also the returned string, which stays valid because map nodes do
    // not move when the map grows.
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
            // Forgets the name again, so that a later call retries instead of returning a class
            // that does not exist.
            registered.erase(it);
            return nullptr;
        }
    }
    return it->first.c_str();
}

const wchar_t* AfxFrameOrViewClassName() {
    // Windows takes a system colour in place of a brush as its index plus one, which keeps index 0
    // apart from a null brush.
    return AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, LoadCursorW(nullptr, IDC_ARROW),
                               reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), nullptr);
}

// ---------------------------------------------------------------------------------------------

const CRuntimeClass CDialog::classCDialog = {"CDialog", sizeof(CDialog), 0xFFFF, nullptr, &CWnd::classCWnd};
const CRuntimeClass* CDialog::GetRuntimeClass() const { return &classCDialog; }

const MessageMap* CDialog::ThisMessageMap() {
    // The dialog manager also sends these two numbers for Enter and Esc, so the keys take the same
    // path as the buttons.
    static const MessageMapEntry entries[] = {
        OnCommandEntry(IDOK, &CDialog::OnOK),
        OnCommandEntry(IDCANCEL, &CDialog::OnCancel),
    };
    static const MessageMap map = MakeMessageMap(CWnd::ThisMessageMap(), entries);
    return &map;
}
const MessageMap* CDialog::GetMessageMap() const { return ThisMessageMap(); }

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

INT_PTR CALLBACK AfxDlgProc(HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The dialog and its controls exist by now, so the hook need not stay for the whole modal
        // loop.
        UnhookWindowCreate();
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        return dialog->OnInitDialog();
    }
    return FALSE;
}

INT_PTR CDialog::DoModal() {
    HINSTANCE instance = AfxGetResourceHandle();
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(m_nIDTemplate), MAKEINTRESOURCEW(5));
    HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
    auto* dialogTemplate = loaded ? static_cast<const DLGTEMPLATE*>(LockResource(loaded)) : nullptr;
    // The same value DialogBoxIndirectParamW gives when it cannot create the dialog.
    if (!dialogTemplate)
        return -1;

    // The slider and other common controls must be registered before any dialog holds them.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!owner && AfxGetMainWnd())
        owner = AfxGetMainWnd()->m_hWnd;
    // The owner is disabled while the dialog is open. Taking the top-level window blocks the whole
    // frame, not just the child that asked.
    if (owner)
        owner = GetAncestor(owner, GA_ROOT);

    // The first window created after this is the dialog itself, so this object is attached to it
    // and not to one of its controls.
    HookWindowCreate(this);
    INT_PTR result =
        DialogBoxIndirectParamW(instance, dialogTemplate, owner, AfxDlgProc, reinterpret_cast<LPARAM>(this));
    // Covers a dialog that failed before WM_INITDIALOG, where AfxDlgProc had no chance to remove
    // the hook.
    UnhookWindowCreate();
    if (m_hWnd)
        Detach();
    return result;
}

// Runs before the dialog is shown, so it appears filled and in place. TRUE lets the system set the
// initial focus.
BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    CenterWindow();
    return TRUE;
}

// Only marks the dialog as finished: it closes after the running handler returns, and DoModal then
// returns this result.
void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

// Closes without UpdateData, so edits still in the controls are not copied back.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The former procedure is the dialog class's own, which calls AfxDlgProc and provides the
    // keyboard and default-button behaviour that plain DefWindowProcW lacks.
    return CallWindowProcW(m_pfnSuper ? m_pfnSuper : DefDlgProcW, m_hWnd, message, wParam, lParam);
}

BOOL CDialog::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    // Only the program's own command numbers travel on to the owner and the application.
    if (id < 0x8000 || id > 0xEFFF)
        return FALSE;
    CWnd* owner = GetOwner();
    // GetParent reports an owner only for popup windows; this finds it for a dialog of another
    // style.
    if (!owner && m_hWnd)
        owner = FromHandlePermanent(GetWindow(m_hWnd, GW_OWNER));
    if (owner && owner != this && owner->OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app ? app->OnCmdMsg(id, code, extra, handlerInfo) : FALSE;
}

// ---------------------------------------------------------------------------------------------

bool AfxLoadString(UINT id, std::wstring& text) {
    HINSTANCE instance = AfxGetResourceHandle();
    // Strings are stored sixteen to a block: each a length, then that many characters.
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW((id >> 4) + 1), MAKEINTRESOURCEW(6));
    if (!resource)
        return false;
    HGLOBAL loaded = LoadResource(instance, resource);
    auto* cursor = loaded ? static_cast<const WCHAR*>(LockResource(loaded)) : nullptr;
    if (!cursor)
        return false;
    const WCHAR* end = cursor + SizeofResource(instance, resource) / sizeof(WCHAR);
    for (UINT index = 0; index < (id & 15); ++index) {
        if (cursor >= end)
            return false;
        // A length may carry the cursor past the block's end, hence the check before each read
        // here and after the loop.
        cursor += 1 + *cursor;
    }
    if (cursor >= end || *cursor == 0 || cursor + 1 + *cursor > end)
        return false;
    text.assign(cursor + 1, *cursor);
    return true;
}

// A missing string gives an empty one; callers that must tell the difference use the two-argument
// form.
std::wstring AfxLoadString(UINT id) {
    std::wstring text;
    AfxLoadString(id, text);
    return text;
}

std::wstring AfxFormatString1(UINT id, const wchar_t* argument) {
    std::wstring text = AfxLoadString(id);
    // Only the first %1 is replaced: "Save %1?" with "a.txt" gives "Save a.txt?". A null argument
    // removes the mark, and text without one comes back as it is.
    std::size_t at = text.find(L"%1");
    if (at != std::wstring::npos)
        text.replace(at, 2, argument ? argument : L"");
    return text;
}
