#include "application/winapp.h"
#include "windows/dialog.h"
#include "docview/document.h"
#include "base/exception.h"
#include "windows/filedialog.h"
#include "docview/frame.h"
#include "base/handles.h"
#include "io/longpath.h"
#include "base/resources.h"
#include "base/startupmarks.h"
#include "docview/view.h"

#include <commdlg.h>
#include <ole2.h>

namespace {
bool g_oleInitialized = false;

// Ends OLE at the end of the exit step, when it was begun, even if the settings could not be
// written first: the failure is told by the step's caller.
class OleEnd {
public:
    OleEnd() = default;
    OleEnd(const OleEnd&) = delete;
    OleEnd& operator=(const OleEnd&) = delete;
    ~OleEnd() {
        if (g_oleInitialized)
            OleUninitialize();
        g_oleInitialized = false;
    }
};

// The registration switches end the run without saving settings.
bool IsRegistrationRun(CCommandLineInfo::ShellCommand command) {
    return command == CCommandLineInfo::AppRegister || command == CCommandLineInfo::AppUnregister;
}

// The shell's policy against keeping recent documents, set for this user or for the machine.
// The machine's policy is read from the 64-bit view, where 64-bit Windows keeps it, also by the
// 32-bit build (the flag changes nothing elsewhere).
bool NoRecentDocsPolicy() {
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer", 0,
                          KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
            continue;
        UniqueRegKey policies(key);
        DWORD value = 0, size = sizeof value;
        if (RegGetValueW(policies.get(), nullptr, L"NoRecentDocsHistory", RRF_RT_REG_DWORD, nullptr, &value, &size) ==
                ERROR_SUCCESS &&
            value != 0)
            return true;
    }
    return false;
}
} // namespace

CWinApp* AfxGetApp() { return dynamic_cast<CWinApp*>(AfxGetThread()); }

const MessageMap* CWinApp::ThisMessageMap() {
    static const MessageMapEntry entries[] = {
        OnCommandEntry(ID_APP_EXIT, &CWinApp::OnAppExit),
        OnUpdateEntry(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu),
        OnCommandRangeEx(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CWinApp::OnOpenRecentFile),
    };
    static const MessageMap map = MakeMessageMap(CCmdTarget::ThisMessageMap(), entries);
    return &map;
}
const MessageMap* CWinApp::GetMessageMap() const { return ThisMessageMap(); }

CWinApp::CWinApp(const wchar_t* appName) {
    if (appName)
        AfxSetAppName(appName);
}

CWinApp::~CWinApp() { DestroyTemplates(); }

void CWinApp::SetStartupState(HINSTANCE instance, int cmdShow) {
    AfxSetInstanceHandle(instance);
    m_nCmdShow = cmdShow;
    ResetExit();
    std::wstring name = AfxGetAppName();
    if (name.empty() && !AfxLoadString(AFX_IDS_APP_TITLE, name)) {
        // Without a title string, the executable's base name stands for the application.
        wchar_t path[MAX_PATH] = L"";
        GetModuleFileNameW(instance, path, MAX_PATH);
        name = path;
        name = name.substr(name.find_last_of(L"\\/") + 1);
        name = name.substr(0, name.rfind(L'.'));
    }
    AfxSetAppName(name);
}

BOOL CWinApp::InitApplication() { return TRUE; }

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    AfxStartupMark("command line");
    std::vector<std::wstring> args = AfxSplitCommandLine(GetCommandLineW());
    for (std::size_t i = 1; i < args.size(); ++i) {
        const wchar_t* arg = args[i].c_str();
        bool isSwitch = arg[0] == L'/' || arg[0] == L'-';
        info.ParseParam(isSwitch ? arg + 1 : arg, isSwitch, i + 1 == args.size());
    }
}

int CWinApp::ExitInstance() {
    OleEnd oleEnd;
    if (!IsRegistrationRun(m_nShellCommandRun))
        SaveStdProfileSettings();
    return CWinThread::ExitInstance();
}

// ---------------------------------------------------------------------------------------------
// Documents

void CWinApp::DestroyTemplates() { m_templates.clear(); }

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
    // Ours from here on, even when it cannot be kept.
    std::unique_ptr<CDocTemplate> owned(docTemplate);
    owned->LoadTemplate();
    m_templates.push_back(std::move(owned));
    GiveRecentFileListToTemplates();
}

void CWinApp::GiveRecentFileListToTemplates() {
    for (const auto& docTemplate : m_templates)
        docTemplate->SetRecentFileList(m_pRecentFileList.get());
}

CDocument* CWinApp::OpenDocumentFile(const wchar_t* path) {
    if (m_templates.empty() || !path)
        return nullptr;
    // A document that already holds this file is only brought forward.
    std::wstring fullPath = FullPathOrAsGiven(path);
    for (const auto& docTemplate : m_templates) {
        CDocument* doc = docTemplate->GetOnlyDocument();
        if (doc && !doc->GetPathName().empty() &&
            CompareStringOrdinal(doc->GetPathName().c_str(), -1, fullPath.c_str(), -1, TRUE) == CSTR_EQUAL) {
            if (!doc->Views().empty()) {
                if (CFrameWnd* frame = doc->Views().front()->GetParentFrame())
                    frame->ActivateFrame();
            }
            return doc;
        }
    }
    return m_templates.front()->OpenDocumentFile(fullPath.c_str());
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
    for (const auto& docTemplate : m_templates)
        docTemplate->CloseAllDocuments(endSession);
}

BOOL CWinApp::SaveAllModified() {
    for (const auto& docTemplate : m_templates) {
        CDocument* doc = docTemplate->GetOnlyDocument();
        if (doc && !doc->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CWinApp::OnFileNew() {
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    std::wstring fileName;
    if (!AfxDoPromptFileName(fileName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST,
                             TRUE))
        return;
    OpenDocumentFile(fileName.c_str());
}

BOOL CWinApp::OnOpenRecentFile(UINT id) {
    if (!m_pRecentFileList)
        return FALSE;
    int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    if (index < 0 || index >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[index].empty())
        return FALSE;
    std::wstring path = (*m_pRecentFileList)[index];
    // A Cancel at a prompt keeps the entry; a file that could not be read leaves the list.
    if (!OpenDocumentFile(path.c_str()) && !m_templates.empty() && m_templates.front()->LastOpenFailedOnFile())
        m_pRecentFileList->Remove(index);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// The shell command

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    m_nShellCommandRun = info.m_nShellCommand;
    return CarryOutShellCommand(info);
}

BOOL CWinApp::CarryOutShellCommand(CCommandLineInfo& info) {
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(info.m_strFileName.c_str()) != nullptr;
    case CCommandLineInfo::FilePrintTo:
        // The printer the command line names is the one the job goes to.
        m_printer.SelectPrinter({info.m_strPrinterName, info.m_strDriverName, info.m_strPortName});
        [[fallthrough]];
    case CCommandLineInfo::FilePrint:
        // The window stays hidden: the document is opened, printed without a dialog, and the
        // run ends.
        m_nCmdShow = SW_HIDE;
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
// Registry profile

void CWinApp::SetRegistryKey(const wchar_t* companyKey) {
    m_profile.SetKeys(companyKey ? companyKey : L"", AfxGetAppName());
}

UINT CWinApp::GetProfileInt(const wchar_t* section, const wchar_t* entry, int defaultValue) {
    return m_profile.GetInt(section, entry, defaultValue);
}

std::wstring CWinApp::GetProfileString(const wchar_t* section, const wchar_t* entry, const wchar_t* defaultValue) {
    return m_profile.GetString(section, entry, defaultValue);
}

BOOL CWinApp::WriteProfileInt(const wchar_t* section, const wchar_t* entry, int value) {
    return m_profile.WriteInt(section, entry, value);
}

BOOL CWinApp::WriteProfileString(const wchar_t* section, const wchar_t* entry, const wchar_t* value) {
    return m_profile.WriteString(section, entry, value);
}

BOOL CWinApp::Unregister() { return m_profile.Unregister(); }

void CWinApp::LoadStdProfileSettings(UINT maxRecentFiles) {
    AfxStartupMark("profile");
    if (maxRecentFiles > 16)
        maxRecentFiles = 16;
    if (maxRecentFiles > 0 && !NoRecentDocsPolicy()) {
        // Kept only once read: a list cut short is not written back at the end.
        auto list = std::make_unique<CRecentFileList>(ID_FILE_MRU_FILE1, L"Recent File List", L"File%1",
                                                      static_cast<int>(maxRecentFiles));
        list->ReadList(m_profile);
        m_pRecentFileList = std::move(list);
        GiveRecentFileListToTemplates();
    }
    int pages = static_cast<int>(GetProfileInt(L"Settings", L"PreviewPages", 0));
    // Only one or two pages can be shown side by side; anything else means "not set".
    m_nNumPreviewPages = (pages == 1 || pages == 2) ? pages : 0;
}

void CWinApp::SaveStdProfileSettings() {
    if (!m_profile.IsSet())
        return;
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList(m_profile);
    if (m_nNumPreviewPages != 0)
        WriteProfileInt(L"Settings", L"PreviewPages", m_nNumPreviewPages);
}

// ---------------------------------------------------------------------------------------------
// The printer

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLGW* printDialog) { return m_printer.GetDefaults(*printDialog); }

INT_PTR CWinApp::DoPrintDialog(PRINTDLGW* printDialog) {
    // Without a printer the dialogs would only show the system's own complaint; we tell the
    // user ourselves instead.
    if (!CPrinterSettings::AnyPrinterInstalled()) {
        AfxMessageBox(AFX_IDP_NO_PRINTER);
        return IDCANCEL;
    }
    CNestedLoop dialogLoop;
    return m_printer.DoPrintDialog(*printDialog) ? IDOK : IDCANCEL;
}

// ---------------------------------------------------------------------------------------------
// Command handlers

void CWinApp::OnFilePrintSetup() {
    PRINTDLGW setup{};
    setup.lStructSize = sizeof setup;
    setup.hwndOwner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    setup.Flags = PD_PRINTSETUP;
    DoPrintDialog(&setup);
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* cmdUI) {
    if (m_pRecentFileList)
        m_pRecentFileList->UpdateMenu(cmdUI);
    else
        cmdUI->Enable(FALSE);
}

// ---------------------------------------------------------------------------------------------
// OLE

BOOL AfxOleInit() {
    AfxStartupMark("ole");
    HRESULT result = OleInitialize(nullptr);
    AfxStartupMark("ole done");
    if (FAILED(result))
        return FALSE;
    g_oleInitialized = true;
    return TRUE;
}

void AfxEnableControlContainer(void*) {}

// ---------------------------------------------------------------------------------------------
// Entry point

bool AfxStartInstance(CWinApp* app, HINSTANCE instance, int cmdShow, int& exitCode) {
    exitCode = -1;
    app->SetStartupState(instance, cmdShow);
    bool applicationReady = false, instanceReady = false;
    try {
        applicationReady = app->InitApplication();
        instanceReady = applicationReady && app->InitInstance();
    } catch (...) {
        AfxReportCurrentException(app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr);
    }
    if (!instanceReady && applicationReady) {
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
            app->m_pMainWnd->DestroyWindow();
        exitCode = app->ExitOnce();
    }
    return instanceReady;
}

int AfxWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int cmdShow) {
    AfxStartupMark("entry");
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    int result = -1;
    // Nothing may leave the run: the exit step too writes settings and can fail half-way.
    try {
        if (AfxStartInstance(app, instance, cmdShow, result)) {
            AfxStartupMark("message loop");
            result = app->Run();
        }
    } catch (...) {
        AfxReportCurrentException(app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr);
        result = -1;
    }
    AfxWinTerm();
    return result;
}

void AfxWinTerm() {
    if (CWinApp* app = AfxGetApp()) {
        app->DestroyTemplates();
        app->m_pRecentFileList.reset();
        app->m_printer = CPrinterSettings{};
    }
    // What the program made once for all its windows goes with them.
    AfxUnregisterWndClasses();
#ifdef _DEBUG
    AfxDumpTrackedBlocks();
#endif
}
