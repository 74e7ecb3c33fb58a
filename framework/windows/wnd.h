// Windows as C++ objects: CWnd owns an HWND and turns its messages into virtual calls and
// command-table lookups.
#pragma once

#include "base/cmdtarget.h"

#include <memory>
#include <string>

class CBarSite;
class CFrameWnd;

// Private messages between the framework's windows.
constexpr UINT WM_SETMESSAGESTRING = 0x0362; // wParam: string number, or lParam: text
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;  // wParam: disable commands without handler
constexpr UINT WM_INITIALUPDATE = 0x0364;    // sent to a view once its frame is ready
constexpr UINT WM_RECALCPARENT = 0x0368;     // a child asks its frame to lay out again

class CDataExchange {
public:
    bool m_bSaveAndValidate = false;
};

// ---------------------------------------------------------------------------------------------
// Who frees a window object
//
// A window object that frees itself when its window goes (its PostNcDestroy deletes it: frames,
// views, dock bars, tool frames, the print preview) has one owner at every moment:
//  - until its window exists, the std::unique_ptr it was made into;
//  - from the moment the window exists (before the window's first message), the window: only
//    PostNcDestroy frees it from then on, also when the creation fails after that moment, since a
//    window whose WM_CREATE answers -1 still gets WM_NCDESTROY.
// A creation that fails before the window exists (no class, a hook that says no, no creation
// hook to be had, a parent that is gone) leaves the object with the unique_ptr, which frees it.
// Either way it is freed exactly once, whoever failed, and nothing may touch it after a failed
// creation.
//
// AfxCreateOwned carries this out: `create(object)` makes the window (through CreateEx) and
// answers whether it did. The result is the object, owned by its window now, or null.
template <class T, class Create> T* AfxCreateOwned(std::unique_ptr<T> object, Create create);

class CWnd : public CCmdTarget {
public:
    HWND m_hWnd = nullptr;

    CWnd() = default;
    ~CWnd() override;

    static const CRuntimeClass classCWnd;
    const CRuntimeClass* GetRuntimeClass() const override;
    const MessageMap* GetMessageMap() const override;
    static const MessageMap* ThisMessageMap();

    // The object attached to a window made or subclassed by the framework, or null.
    static CWnd* FromHandlePermanent(HWND hwnd);
    HWND GetSafeHwnd() const { return m_hWnd; }

    virtual BOOL PreCreateWindow(CREATESTRUCTW& cs);
    BOOL CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, void* param = nullptr);
    // For top-level windows: the position may be CW_USEDEFAULT and idOrMenu is the menu.
    BOOL CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style, int x, int y,
                  int width, int height, HWND parent, UINT_PTR idOrMenu, void* param);
    virtual BOOL DestroyWindow();

    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void PostNcDestroy();
    virtual void DoDataExchange(CDataExchange* dx);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Small conveniences over the API.
    BOOL ShowWindow(int cmdShow) { return ::ShowWindow(m_hWnd, cmdShow); }
    BOOL UpdateWindow() { return ::UpdateWindow(m_hWnd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::PostMessageW(m_hWnd, message, wParam, lParam);
    }
    UINT GetDlgCtrlID() const { return static_cast<UINT>(::GetDlgCtrlID(m_hWnd)); }
    std::wstring GetWindowText() const;
    void SetWindowText(const wchar_t* text) { ::SetWindowTextW(m_hWnd, text); }
    // The nearest frame among the parents.
    CFrameWnd* GetParentFrame() const;
    // This window as a frame, or null: frames answer for themselves.
    virtual CFrameWnd* AsFrame() { return nullptr; }
    CWnd* GetOwner() const;
    // The dock site that bars made as this window's children join; frames keep one.
    CBarSite* GetDockSiteForBars() const { return m_pDockSiteForBars; }
    void SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL onlyPermanent = TRUE);
    void CenterWindow(HWND alternateOwner = nullptr);

protected:
    // The window procedure the window had before the framework attached to it.
    WNDPROC m_pfnSuper = nullptr;
    CBarSite* m_pDockSiteForBars = nullptr;

    // Runs the message-table entry for a window message, if there is one.
    bool DispatchWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Runs a modal dialog from the template with this object attached to the dialog's window
    // before its first message.
    INT_PTR DialogBoxAttached(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner, DLGPROC procedure);

    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    template <class T, class Create> friend T* AfxCreateOwned(std::unique_ptr<T> object, Create create);
    friend LRESULT CALLBACK AfxCbtHook(int, WPARAM, LPARAM);
    void Attach(HWND hwnd);
    HWND Detach();

private:
    // The unique_ptr that holds this object until its window exists (see AfxCreateOwned).
    std::unique_ptr<CWnd>* m_pOwnerUntilCreated = nullptr;
};

template <class T, class Create> T* AfxCreateOwned(std::unique_ptr<T> object, Create create) {
    T* wnd = object.get();
    if (!wnd)
        return nullptr;
    std::unique_ptr<CWnd> owner(std::move(object));
    wnd->m_pOwnerUntilCreated = &owner;
    bool made = create(*wnd);
    if (owner) {
        // The window never existed: the object is still ours, and goes with `owner`.
        owner->m_pOwnerUntilCreated = nullptr;
        return nullptr;
    }
    return made ? wnd : nullptr;
}

// The window procedure of every window the framework makes or subclasses.
LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers (once) and returns the name of the framework's class for frames and views:
// double clicks, redraw on resize, the given icon and background.
const wchar_t* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon);
// The class name used for frame windows and views.
const wchar_t* AfxFrameOrViewClassName();
// Unregisters the classes registered above, at the program's end (AfxWinTerm).
void AfxUnregisterWndClasses();
