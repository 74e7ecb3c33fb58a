// Modal dialogs from a template, message boxes and the file dialogs, all owned by the main window.
#pragma once

#include "windows/wnd.h"

class CDialog : public CWnd {
public:
    CDialog(UINT templateId, CWnd* parent = nullptr);

    static const CRuntimeClass classCDialog;
    const CRuntimeClass* GetRuntimeClass() const override;
    const MessageMap* GetMessageMap() const override;
    static const MessageMap* ThisMessageMap();

    // Runs the dialog modally with the main window (or the given parent) as owner; returns the
    // end code, or -1 when the dialog cannot be created.
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    void EndDialog(int result);

    virtual void OnOK();
    virtual void OnCancel();

    UINT m_nIDTemplate;

protected:
    CWnd* m_pParentWnd;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // After the dialog's own table: the owner, then the application, for the program's commands.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
};

// Shows a message box: the main window (while it is shown) owns it, the application's name is
// its caption, and an OK box without an icon gets the exclamation mark, a Yes/No box the
// question mark. The number form loads the text from the string resources.
int AfxMessageBox(const wchar_t* text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

// Asks for a file to open (or to save under) with the title of that string and an "All Files"
// filter; fileName is proposed, and replaced by the choice. False when the user cancels.
BOOL AfxDoPromptFileName(std::wstring& fileName, UINT titleId, DWORD flags, BOOL openFileDialog);
