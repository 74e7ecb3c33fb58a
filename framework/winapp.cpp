/*
 * Runs the program from entry to exit: AfxWinMain fills in the application object, calls its two
 * initialisation steps, enters the message loop and frees what is left afterwards. The constructor
 * records the object in g_app, through which the free functions reach it, so it must exist before
 * AfxWinMain is called. The loop alternates between idle work and pumping messages until WM_QUIT.
 * Command-line arguments are first parsed into a record and then carried out from it. Files named
 * in a dialog, the recent list or the command line go through OpenDocumentFile, which looks for an
 * open document before asking the first template.
 */
#include "winapp.h"
#include "document.h"
#include "frame.h"
#include "ondemand.h"
#include "recentfiles.h"

#include <commdlg.h>
#include <ole2.h>
#include <shellapi.h>

namespace {
CWinApp* g_app = nullptr;
// Set by a successful AfxOleInit and cleared in ExitInstance, so OleUninitialize is called there
// only when there is something to undo.
bool g_oleInitialized = false;

// The registration switches end the run without saving settings.
bool IsRegistrationRun(CCommandLineInfo::ShellCommand command) {
    return command == CCommandLineInfo::AppRegister || command == CCommandLineInfo::AppUnregister;
}
} // namespace

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
HINSTANCE AfxGetInstanceHandle() {
    // Until SetStartupState has stored a handle, the executable's own module stands in.
    return g_app && g_app->m_hInstance ? g_app->m_hInstance : GetModuleHandleW(nullptr);
}
HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }
const wchar_t* AfxGetAppName() { return g_app ? g_app->m_strAppName.c_str() : L""; }

// ---------------------------------------------------------------------------------------------
// Command line

void CCommandLineInfo::ParseParam(const wchar_t* param, BOOL isSwitch, BOOL) {
    if (isSwitch)
        ParseSwitch(param);
    else
        ParsePlain(param);
}

void CCommandLineInfo::ParseSwitch(const wchar_t* param) {
    auto is = [param](const wchar_t* name) { return _wcsicmp(param, name) == 0; };
    // "p", "pt" and "dde" are compared with case; the others without.
    if (wcscmp(param, L"pt") == 0) {
        m_nShellCommand = FilePrintTo;
        m_printToNamesExpected = true;
    } else if (wcscmp(param, L"p") == 0) {
        m_nShellCommand = FilePrint;
    } else if (wcscmp(param, L"dde") == 0) {
        m_nShellCommand = FileDDE;
    } else if (is(L"Register") || is(L"Regserver")) {
        m_nShellCommand = AppRegister;
    } else if (is(L"Unregister") || is(L"Unregserver")) {
        m_nShellCommand = AppUnregister;
    } else if (is(L"Embedding")) {
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (is(L"Automation")) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    }
}

// Each plain argument fills the next empty field. After "/pt", the arguments "a.txt P D O" give
// file a.txt, printer P, driver D and port O, and a fifth is dropped. Without "pt", whatever
// follows the file name is ignored.
void CCommandLineInfo::ParsePlain(const wchar_t* param) {
    if (m_strFileName.empty()) {
        m_strFileName = param;
        // Only the default command turns into FileOpen; a print or DDE switch given earlier keeps
        // its own.
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
    } else if (m_printToNamesExpected && m_strPrinterName.empty()) {
        m_strPrinterName = param;
    } else if (m_printToNamesExpected && m_strDriverName.empty()) {
        m_strDriverName = param;
    } else if (m_printToNamesExpected && m_strPortName.empty()) {
        m_strPortName = param;
    }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args)
        return;
    // Element 0 is the program itself, so the arguments start at 1.
    for (int i = 1; i < count; ++i) {
        const wchar_t* arg = args[i];
        bool isSwitch = arg[0] == L'/' || arg[0] == L'-';
        info.ParseParam(isSwitch ? arg + 1 : arg, isSwitch, i == count - 1);
    }
    // The array and its strings are one block, so a single call frees them; the record's string
    // fields hold copies.
    LocalFree(args);
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    // The record lives on the caller's stack: it is reachable only while the command runs.
    m_pCmdInfo = &info;
    // Outlives the record: ExitInstance reads it to decide whether settings are saved.
    m_nShellCommandRun = info.m_nShellCommand;
    BOOL result = CarryOutShellCommand(info);
    m_pCmdInfo = nullptr;
    return result;
}

// The print and registration cases return FALSE whatever their outcome, so FALSE does not by
// itself mean failure.
BOOL CWinApp::CarryOutShellCommand(CCommandLineInfo& info) {
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // Routed through the message map instead of calling OnFileNew directly, so the result is
        // judged by whether a main window exists afterwards.
        OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(info.m_strFileName.c_str()) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        // The window stays hidden: the document is opened, printed, and the run ends.
        m_nCmdShow = SW_HIDE;
        // SendMessage returns only after the print command has been handled, so the run cannot end
        // before that.
        if (OpenDocumentFile(info.m_strFileName.c_str()) && m_pMainWnd)
            m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        return FALSE;
    case CCommandLineInfo::FileDDE:
        // No window and no document: the shell would talk to us next.
        m_nCmdShow = SW_HIDE;
        return TRUE;
    case CCommandLineInfo::AppRegister:
        return FALSE;
    case CCommandLineInfo::AppUnregister:
        Unregister();
        if (!info.m_bRunEmbedded)
            AfxMessageBox(AFX_IDP_UNREG_DONE);
        return FALSE;
    case CCommandLineInfo::FileNothing:
        return TRUE;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Application object

const MessageMap* CWinApp::ThisMessageMap() {
    static const MessageMapEntry entries[] = {
        OnCommandEntry(ID_APP_EXIT, &CWinApp::OnAppExit),
        OnUpdateEntry(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu),
        OnCommandRangeEx(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CWinApp::OnOpenRecentFile),
    };
    // Static locals are built on the first call, so the base map is ready whatever the order in
    // which global objects are constructed.
    static const MessageMap map = MakeMessageMap(CCmdTarget::ThisMessageMap(), entries);
    return &map;
}
const MessageMap* CWinApp::GetMessageMap() const { return ThisMessageMap(); }

CWinApp::CWinApp(const wchar_t* appName) {
    if (appName)
        m_strAppName = appName;
    g_app = this;
}

CWinApp::~CWinApp() {
    DestroyTemplates();
    if (m_hDevMode)
        GlobalFree(m_hDevMode);
    if (m_hDevNames)
        GlobalFree(m_hDevNames);
    // A later application object may have taken the slot, and its entry must stay.
    if (g_app == this)
        g_app = nullptr;
}

void CWinApp::DestroyTemplates() {
    for (CDocTemplate* docTemplate : m_templates)
        delete docTemplate;
    // Both AfxWinTerm and the destructor come through here; the emptied list keeps the second call
    // from deleting the templates again.
    m_templates.clear();
}

void CWinApp::SetStartupState(HINSTANCE instance, const wchar_t* cmdLine, int cmdShow) {
    m_hInstance = instance;
    // Only the pointer is kept, so the caller's string must stay valid as long as m_lpCmdLine is
    // used.
    m_lpCmdLine = cmdLine ? cmdLine : L"";
    m_nCmdShow = cmdShow;
    // A name given to the constructor comes before the title string.
    if (m_strAppName.empty() && !AfxLoadString(AFX_IDS_APP_TITLE, m_strAppName)) {
        // Without a title string, the executable's base name stands for the application.
        wchar_t path[MAX_PATH] = L"";
        GetModuleFileNameW(instance, path, MAX_PATH);
        std::wstring name = path;
        // "C:\Tools\Edit.exe" becomes "Edit.exe" here and "Edit" on the next line, which makes the
        // profile name "Edit.INI". Without a separator, npos + 1 wraps to 0 and the whole name is
        // kept.
        name = name.substr(name.find_last_of(L"\\/") + 1);
        m_strAppName = name.substr(0, name.rfind(L'.'));
    }
    m_strProfileName = m_strAppName + L".INI";
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
    // Offer the message to each framework window from the target up to the top-level window.
    for (HWND hwnd = msg->hwnd; hwnd; hwnd = GetParent(hwnd)) {
        CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
        if (wnd && wnd->PreTranslateMessage(msg))
            return TRUE;
        // GetParent returns the owner of a popup window, so without this stop a dialog's messages
        // would also be offered to the window that owns it.
        if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD))
            break;
    }
    return FALSE;
}

BOOL CWinApp::PumpMessage() {
    if (!GetMessageW(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    // A message claimed here is neither translated nor dispatched.
    if (!PreTranslateMessage(&m_msgCur)) {
        TranslateMessage(&m_msgCur);
        DispatchMessageW(&m_msgCur);
    }
    return TRUE;
}

bool CWinApp::IsIdleMessage(const MSG& msg) {
    // Messages that come back on their own (a mouse that did not move, paints, the caret's
    // timer) must not start another idle round, or the loop would never rest.
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
        // A move counts as new when the position or the kind of message differs from the last one.
        // The first move passes because m_lastMessage starts at 0.
        bool same = msg.pt.x == m_lastMousePoint.x && msg.pt.y == m_lastMousePoint.y && msg.message == m_lastMessage;
        m_lastMousePoint = msg.pt;
        m_lastMessage = msg.message;
        return !same;
    }
    return msg.message != WM_PAINT && msg.message != 0x0118 /* caret blink */;
}

int CWinApp::Run() {
    bool idle = true;
    LONG idleCount = 0;
    MSG peek;
    for (;;) {
        // Idle work goes on only while the queue is empty, and stops as soon as OnIdle returns
        // FALSE.
        while (idle && !PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = false;
        }
        // With idle work done and no message waiting, GetMessageW blocks inside PumpMessage, so
        // the loop uses no processor time.
        do {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(m_msgCur)) {
                idle = true;
                // Starting again from 0 matters: OnIdle refreshes the command states only for that
                // count.
                idleCount = 0;
            }
        } while (PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinApp::OnIdle(LONG count) {
    if (count == 0) {
        // The cast gives null when there is no main window or it is not a frame, and the update is
        // skipped.
        auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
        if (frame && frame->m_hWnd && IsWindowVisible(frame->m_hWnd))
            frame->OnIdleUpdateCmdUI();
    }
    return FALSE;
}

int CWinApp::ExitInstance() {
    // Saving after an unregister run could bring back the registry key that was just removed.
    if (!IsRegistrationRun(m_nShellCommandRun))
        SaveStdProfileSettings();
    if (g_oleInitialized) {
        OleUninitialize();
        g_oleInitialized = false;
    }
    // After WM_QUIT, m_msgCur still holds that message, and its wParam is the exit code given to
    // PostQuitMessage.
    return static_cast<int>(m_msgCur.wParam);
}

// Takes ownership: DestroyTemplates deletes the template, so it must come from new and the caller
// must not delete it.
void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
    docTemplate->LoadTemplate();
    m_templates.push_back(docTemplate);
}

CDocument* CWinApp::OpenDocumentFile(const wchar_t* path) {
    if (m_templates.empty() || !path)
        return nullptr;
    // A document that already holds this file is only brought forward.
    wchar_t full[MAX_PATH * 4];
    // Made absolute so that a relative name and the full path of the same file compare equal. If
    // the path cannot be resolved or does not fit, it is used as given.
    DWORD length = GetFullPathNameW(path, MAX_PATH * 4, full, nullptr);
    std::wstring fullPath = (length > 0 && length < MAX_PATH * 4) ? full : path;
    for (CDocTemplate* docTemplate : m_templates) {
        CDocument* doc = docTemplate->GetOnlyDocument();
        // Compared without case, as Windows file names are: "C:\A.TXT" matches "c:\a.txt".
        // Untitled documents have an empty path and are passed over.
        if (doc && !doc->GetPathName().empty() &&
            CompareStringOrdinal(doc->GetPathName().c_str(), -1, fullPath.c_str(), -1, TRUE) == CSTR_EQUAL) {
            if (!doc->Views().empty()) {
                if (CFrameWnd* frame = reinterpret_cast<CWnd*>(doc->Views().front())->GetParentFrame())
                    frame->ActivateFrame();
            }
            return doc;
        }
    }
    // The other templates are only searched above; a file not yet open goes to the first one.
    return m_templates.front()->OpenDocumentFile(fullPath.c_str());
}

void CWinApp::AddToRecentFileList(const wchar_t* path) {
    if (m_pRecentFileList)
        m_pRecentFileList->Add(path);
}

BOOL CWinApp::DoPromptFileName(std::wstring& fileName, UINT titleId, DWORD flags, BOOL openFileDialog) {
    std::wstring title = AfxLoadString(titleId);
    // The filter: "All Files (*.*)" then its pattern, each ending in a zero, and a final zero.
    std::wstring filter = AfxLoadString(AFX_IDS_ALLFILTER);
    filter.push_back(L'\0');
    filter += L"*.*";
    filter.push_back(L'\0');
    filter.push_back(L'\0');

    std::wstring buffer(32768, L'\0');
    // The proposed name is cut if need be, so that at least one terminating zero remains.
    fileName.copy(buffer.data(), std::min<std::size_t>(fileName.size(), buffer.size() - 1));

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
    BOOL chosen = openFileDialog ? ondemand::GetOpenFileNameW(&ofn) : ondemand::GetSaveFileNameW(&ofn);
    // Assigning from c_str() stops at the first zero and drops the unused rest of the buffer.
    // After a cancel, fileName keeps its old value.
    if (chosen)
        fileName = buffer.c_str();
    return chosen;
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
    for (CDocTemplate* docTemplate : m_templates)
        docTemplate->CloseAllDocuments(endSession);
}

BOOL CWinApp::SaveAllModified() {
    for (CDocTemplate* docTemplate : m_templates) {
        CDocument* doc = docTemplate->GetOnlyDocument();
        // The first refusal ends the loop, and the remaining documents are not asked.
        if (doc && !doc->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CWinApp::OnFileNew() {
    // Goes straight to the template, because the application's own OpenDocumentFile returns null
    // for a null path.
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    std::wstring fileName;
    if (!DoPromptFileName(fileName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, TRUE))
        return;
    OpenDocumentFile(fileName.c_str());
}

void CWinApp::OnAppExit() {
    // Sent as WM_CLOSE so that the main window's own close handling runs.
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* cmdUI) {
    if (m_pRecentFileList)
        m_pRecentFileList->UpdateMenu(cmdUI);
    else
        cmdUI->Enable(FALSE);
}

BOOL CWinApp::OnOpenRecentFile(UINT id) {
    if (!m_pRecentFileList)
        return FALSE;
    // The offset from the first command is the list index: ID_FILE_MRU_FILE1 + 2 gives 2, the
    // third file.
    int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    // The command range can be longer than the list, and an entry may be empty.
    if (index < 0 || index >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[index].empty())
        return FALSE;
    // A copy, since the list may change while the file is being opened.
    std::wstring path = (*m_pRecentFileList)[index];
    if (!OpenDocumentFile(path.c_str()))
        m_pRecentFileList->Remove(index);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Message boxes, OLE

int CWinApp::DoMessageBox(const wchar_t* prompt, UINT type, UINT) {
    // An OK or OK/Cancel box without an icon gets the exclamation mark; Yes/No boxes the question mark.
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
    // While the main window is missing or hidden, as in a print run, the box has no owner.
    if (m_pMainWnd && m_pMainWnd->m_hWnd && IsWindowVisible(m_pMainWnd->m_hWnd))
        owner = m_pMainWnd->m_hWnd;
    // With a dialog open over the main window, the box must belong to that dialog, or the dialog
    // would still take input beneath it.
    if (owner)
        owner = GetLastActivePopup(owner);
    return MessageBoxW(owner, prompt, m_strAppName.c_str(), type);
}

int AfxMessageBox(const wchar_t* text, UINT type, UINT helpId) {
    if (CWinApp* app = AfxGetApp())
        return app->DoMessageBox(text, type, helpId);
    return MessageBoxW(nullptr, text, L"", type | MB_ICONEXCLAMATION);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
    std::wstring prompt = AfxLoadString(promptId);
    if (helpId == static_cast<UINT>(-1))
        helpId = promptId;
    return AfxMessageBox(prompt.c_str(), type, helpId);
}

BOOL AfxOleInit() {
    HRESULT result = OleInitialize(nullptr);
    // S_FALSE, returned when OLE was already initialised on this thread, passes as success and
    // also calls for a matching OleUninitialize.
    if (FAILED(result))
        return FALSE;
    g_oleInitialized = true;
    return TRUE;
}

void AfxEnableControlContainer(void*) {}

// ---------------------------------------------------------------------------------------------
// Entry point

int AfxWinMain(HINSTANCE instance, HINSTANCE, LPWSTR cmdLine, int cmdShow) {
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    app->SetStartupState(instance, cmdLine, cmdShow);
    int result = 0;
    if (!app->InitApplication()) {
        result = -1;
    } else if (!app->InitInstance()) {
        // The loop is never entered on this path, so a window that was already created is
        // destroyed here, before ExitInstance.
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
            app->m_pMainWnd->DestroyWindow();
        result = app->ExitInstance();
    } else {
        result = app->Run();
    }
    AfxWinTerm();
    return result;
}

void AfxWinTerm() {
    if (CWinApp* app = AfxGetApp()) {
        app->DestroyTemplates();
        app->m_pRecentFileList.reset();
    }
#ifdef _DEBUG
    // Runs last so that the templates and the recent-file list freed above do not show up in the
    // report.
    AfxDumpTrackedBlocks();
#endif
}
