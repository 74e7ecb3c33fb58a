// The application object: entry point, message loop with idle updates, document templates,
// command line, registry profile and message boxes.
#pragma once

#include "wnd.h"
#include "res/fwres.h"

#include <memory>
#include <string>
#include <vector>

class CDocTemplate;
class CDocument;
class CRecentFileList;

class CCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing };

    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;
    // Takes one argument; isSwitch says it began with '/' or '-' (the mark removed).
    virtual void ParseParam(const wchar_t* param, BOOL isSwitch, BOOL isLast);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    ShellCommand m_nShellCommand = FileNew;
    std::wstring m_strFileName;
    std::wstring m_strPrinterName;
    std::wstring m_strDriverName;
    std::wstring m_strPortName;

private:
    void ParseSwitch(const wchar_t* param);
    void ParsePlain(const wchar_t* param);
    bool m_printToNamesExpected = false; // "pt" seen: printer, driver and port follow the file
};

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const wchar_t* appName = nullptr);
    ~CWinApp() override;

    const MessageMap* GetMessageMap() const override;
    static const MessageMap* ThisMessageMap();

    // Start-up and the message loop.
    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    virtual int Run();
    virtual BOOL OnIdle(LONG count);
    virtual int ExitInstance();
    virtual BOOL PreTranslateMessage(MSG* msg);
    BOOL PumpMessage();

    // Documents.
    void AddDocTemplate(CDocTemplate* docTemplate);
    virtual CDocument* OpenDocumentFile(const wchar_t* path);
    virtual void AddToRecentFileList(const wchar_t* path);
    BOOL DoPromptFileName(std::wstring& fileName, UINT titleId, DWORD flags, BOOL openFileDialog);
    void CloseAllDocuments(BOOL endSession);
    BOOL SaveAllModified();
    const std::vector<CDocTemplate*>& DocTemplates() const { return m_templates; }

    // Command line.
    void ParseCommandLine(CCommandLineInfo& info);
    BOOL ProcessShellCommand(CCommandLineInfo& info);

    // Registry profile.
    void SetRegistryKey(const wchar_t* companyKey);
    void LoadStdProfileSettings(UINT maxRecentFiles = 4);
    void SaveStdProfileSettings();
    UINT GetProfileInt(const wchar_t* section, const wchar_t* entry, int defaultValue);
    std::wstring GetProfileString(const wchar_t* section, const wchar_t* entry, const wchar_t* defaultValue = L"");
    BOOL WriteProfileInt(const wchar_t* section, const wchar_t* entry, int value);
    BOOL WriteProfileString(const wchar_t* section, const wchar_t* entry, const wchar_t* value);
    // HKCU\Software\<company>\<application>, created when missing; null without a company key.
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(const wchar_t* section);
    // Removes the program's key with everything under it, and the company key once empty.
    BOOL Unregister();

    // Message boxes: the main window is the owner, the caption is the application's name.
    virtual int DoMessageBox(const wchar_t* prompt, UINT type, UINT helpId);

    // Printing: the printer chosen for the next job.
    BOOL GetPrinterDeviceDefaults(PRINTDLGW* printDialog);
    INT_PTR DoPrintDialog(PRINTDLGW* printDialog);
    void SelectPrinter(HANDLE devNames, HANDLE devMode, BOOL freeOld = TRUE);

    // Command handlers.
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();
    void OnUpdateRecentFileMenu(CCmdUI* cmdUI);
    BOOL OnOpenRecentFile(UINT id);

    HINSTANCE m_hInstance = nullptr;
    const wchar_t* m_lpCmdLine = L"";
    int m_nCmdShow = SW_SHOWNORMAL;
    std::wstring m_strAppName;
    std::wstring m_strRegistryKey;
    std::wstring m_strProfileName;
    CWnd* m_pMainWnd = nullptr;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    int m_nNumPreviewPages = 0;
    CCommandLineInfo* m_pCmdInfo = nullptr; // set while the command line is carried out
    CCommandLineInfo::ShellCommand m_nShellCommandRun = CCommandLineInfo::FileNew;
    HANDLE m_hDevMode = nullptr;
    HANDLE m_hDevNames = nullptr;
    MSG m_msgCur{};

    // Filled by the entry point before InitInstance.
    void SetStartupState(HINSTANCE instance, const wchar_t* cmdLine, int cmdShow);

private:
    std::vector<CDocTemplate*> m_templates;
    bool IsIdleMessage(const MSG& msg);
    BOOL CarryOutShellCommand(CCommandLineInfo& info);
    POINT m_lastMousePoint{-1, -1};
    UINT m_lastMessage = 0;
    friend void AfxWinTerm();
    void DestroyTemplates();
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
const wchar_t* AfxGetAppName();

int AfxMessageBox(const wchar_t* text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

BOOL AfxOleInit();
void AfxEnableControlContainer(void* containerManager = nullptr);

// The framework's entry point, called by wWinMain.
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR cmdLine, int cmdShow);
// Frees what the application object still owns (templates, recent-file list) once its run is
// over, and in diagnostic builds reports every tracked block still allocated.
void AfxWinTerm();
