#include "zel.h"
#include "mainfrm.h"
#include "resource.h"
#include "zeldoc.h"
#include "zelview.h"

#include <commctrl.h>

CZelApp theApp;

CZelApp::CZelApp() = default;
CZelApp::~CZelApp() = default;

const MessageMap* CZelApp::GetMessageMap() const {
    static const MessageMapEntry entries[] = {
        OnCommandEntry(ID_APP_ABOUT, &CZelApp::OnAppAbout),
        OnCommandEntry(ID_FILE_NEW, &CZelApp::OnFileNew),
        OnCommandEntry(ID_FILE_OPEN, &CZelApp::OnFileOpen),
        OnCommandEntry(ID_FILE_PRINT_SETUP, &CZelApp::OnFilePrintSetup),
        OnCommandEntry(ID_OPTION_1, &CZelApp::OnOption1),
    };
    static const MessageMap map = MakeMessageMap(CWinApp::ThisMessageMap(), entries);
    return &map;
}

BOOL CZelApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    CWinApp::InitInstance();

    if (!AfxOleInit()) {
        AfxMessageBox(IDP_OLE_INIT_FAILED, MB_OK, static_cast<UINT>(-1));
        return FALSE;
    }
    AfxEnableControlContainer();

    SetRegistryKey(L"Applications locales générées par AppWizard");
    LoadStdProfileSettings(4);

    // new throws rather than answering null: the template is there or start-up has ended.
    AddDocTemplate(DEBUG_NEW CSingleDocTemplate(IDR_MAINFRAME, &CZelDoc::classCZelDoc, &CMainFrame::classCMainFrame,
                                                &CZelView::classCZelView));

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;

    // A "dde" start succeeds without a main window; with nothing to show, the run ends here.
    if (!m_pMainWnd)
        return FALSE;
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

void CZelApp::OnAppAbout() {
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}

void CZelApp::OnOption1() { AfxMessageBox(L"Option 1", MB_OK, 0); }

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(CDataExchange* dx) { CWnd::DoDataExchange(dx); }
