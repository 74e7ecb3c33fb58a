/*
 * Runs modal dialogs built from template resources, and message boxes. DoModal starts the dialog,
 * AfxDlgProc answers WM_INITDIALOG by calling OnInitDialog, and the OK and Cancel buttons arrive
 * through the message map at handlers that end it. Commands in the program's own range that the
 * dialog leaves unhandled go on to its owner and then to the thread object.
 */
#include "windows/dialog.h"
#include "base/exception.h"
#include "base/resources.h"
#include "windows/winthread.h"
#include "res/fwres.h"

#include <commctrl.h>

const CRuntimeClass CDialog::classCDialog = {"CDialog", 0xFFFF, nullptr, &CWnd::classCWnd};
const CRuntimeClass* CDialog::GetRuntimeClass() const { return &classCDialog; }

const MessageMap* CDialog::ThisMessageMap() {
    static const MessageMapEntry entries[] = {
        OnCommandEntry(IDOK, &CDialog::OnOK),
        OnCommandEntry(IDCANCEL, &CDialog::OnCancel),
    };
    static const MessageMap map = MakeMessageMap(CWnd::ThisMessageMap(), entries);
    return &map;
}
const MessageMap* CDialog::GetMessageMap() const { return ThisMessageMap(); }

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

INT_PTR CALLBACK AfxDlgProc(HWND box, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG)
        return FALSE;
    // An exception must not pass through the system code that calls this procedure. The -1 below
    // is also what DoModal returns for a missing template.
    try {
        return reinterpret_cast<CDialog*>(lParam)->OnInitDialog();
    } catch (...) {
        // A dialog that could not be set up is not shown half made.
        EndDialog(box, -1);
        AfxReportCurrentException(box);
        return FALSE;
    }
}

INT_PTR CDialog::DoModal() {
    HINSTANCE instance = AfxGetResourceHandle();
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(m_nIDTemplate), MAKEINTRESOURCEW(5));
    HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
    auto* dialogTemplate = loaded ? static_cast<const DLGTEMPLATE*>(LockResource(loaded)) : nullptr;
    if (!dialogTemplate)
        return -1;

    // The slider and other common controls must be registered before any dialog holds them.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!owner && AfxGetMainWnd())
        owner = AfxGetMainWnd()->m_hWnd;
    // A child window cannot own a dialog, so its top-level window is taken and is disabled while
    // the dialog runs.
    if (owner)
        owner = GetAncestor(owner, GA_ROOT);

    CNestedLoop dialogLoop;
    INT_PTR result = DialogBoxAttached(instance, dialogTemplate, owner, AfxDlgProc);
    // Drops a handle that is still attached once the dialog has ended.
    if (m_hWnd)
        Detach();
    return result;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    CenterWindow();
    // TRUE lets the system set the first focus; an override that sets the focus itself must return
    // FALSE.
    return TRUE;
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

void CDialog::OnOK() {
    // When the fields cannot be read back, the dialog stays open.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(m_pfnSuper ? m_pfnSuper : DefDlgProcW, m_hWnd, message, wParam, lParam);
}

BOOL CDialog::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    // Only the program's own command numbers travel on to the owner and the application.
    if (id < 0x8000 || id > 0xEFFF)
        return FALSE;
    CWnd* owner = GetOwner();
    if (!owner && m_hWnd)
        owner = FromHandlePermanent(GetWindow(m_hWnd, GW_OWNER));
    // Without the test against this, a dialog that is its own owner would call itself endlessly.
    if (owner && owner != this && owner->OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    CWinThread* app = AfxGetThread();
    return app ? app->OnCmdMsg(id, code, extra, handlerInfo) : FALSE;
}

// ---------------------------------------------------------------------------------------------

int AfxMessageBox(const wchar_t* text, UINT type, UINT) {
    if ((type & MB_ICONMASK) == 0) {
        switch (type & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
            type |= MB_ICONEXCLAMATION;
            break;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            type |= MB_ICONQUESTION;
            break;
        default:
            break;
        }
    }
    HWND owner = nullptr;
    CWnd* main = AfxGetMainWnd();
    if (main && main->m_hWnd && IsWindowVisible(main->m_hWnd))
        owner = GetLastActivePopup(main->m_hWnd);
    // MessageBoxW runs a message loop of its own, and this object lives until it returns.
    CNestedLoop boxLoop;
    return MessageBoxW(owner, text, AfxGetAppName(), type);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
    std::wstring prompt = AfxLoadString(promptId);
    if (helpId == static_cast<UINT>(-1))
        helpId = promptId;
    return AfxMessageBox(prompt.c_str(), type, helpId);
}
