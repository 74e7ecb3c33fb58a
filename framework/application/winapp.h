// The application object: it owns the document templates, the registry profile, the recent-file
// list and the printer, carries out the command line, and drives documents (New, Open, the
// recent files). Documents, frames and views never call it; they see only its thread
// (winthread.h), the message boxes (dialog.h) and what their template was given.
#pragma once

#include "io/commandline.h"
#include "io/printer.h"
#include "io/profile.h"
#include "io/recentfiles.h"
#include "windows/winthread.h"
#include "res/fwres.h"

#include <memory>
#include <string>
#include <vector>

class CDocTemplate;
class CDocument;

class CWinApp : public CWinThread {
public:
    explicit CWinApp(const wchar_t* appName = nullptr);
    ~CWinApp() override;

    const MessageMap* GetMessageMap() const override;
    static const MessageMap* ThisMessageMap();

    // Filled by the entry point before InitInstance.
    void SetStartupState(HINSTANCE instance, int cmdShow);
    virtual BOOL InitApplication();
    int ExitInstance() override;

    // Documents.
    void AddDocTemplate(CDocTemplate* docTemplate);
    virtual CDocument* OpenDocumentFile(const wchar_t* path);
    void CloseAllDocuments(BOOL endSession);
    BOOL SaveAllModified();
    const std::vector<std::unique_ptr<CDocTemplate>>& DocTemplates() const { return m_templates; }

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
    BOOL Unregister();

    // Printing: the printer chosen for the next job. Without any printer installed, the print
    // dialog is not shown; the user is told instead.
    BOOL GetPrinterDeviceDefaults(PRINTDLGW* printDialog);
    INT_PTR DoPrintDialog(PRINTDLGW* printDialog);

    // Command handlers.
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();
    void OnUpdateRecentFileMenu(CCmdUI* cmdUI);
    BOOL OnOpenRecentFile(UINT id);

    // Pages the preview shows side by side (1 or 2), kept in the profile; 0 until chosen.
    int GetPreviewPages() const { return m_nNumPreviewPages; }
    void SetPreviewPages(int pages) { m_nNumPreviewPages = pages; }

    std::unique_ptr<CRecentFileList> m_pRecentFileList;

private:
    int m_nNumPreviewPages = 0;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    CRegistryProfile m_profile;
    CPrinterSettings m_printer;
    CCommandLineInfo::ShellCommand m_nShellCommandRun = CCommandLineInfo::FileNew;

    BOOL CarryOutShellCommand(CCommandLineInfo& info);
    // The templates add the documents they open or save to the list the application keeps.
    void GiveRecentFileListToTemplates();
    friend void AfxWinTerm();
    void DestroyTemplates();
};

CWinApp* AfxGetApp();

BOOL AfxOleInit();
void AfxEnableControlContainer(void* containerManager = nullptr);

// The framework's entry point, called by wWinMain.
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR cmdLine, int cmdShow);
// The start of a run as the entry point makes it, up to the message loop: the start-up state,
// InitApplication and InitInstance, an exception from them told to the user. True when the
// instance is ready for its loop. A start that failed has destroyed its main window and run the
// exit step, whose code is in `exitCode` (-1 when it stopped before the instance began).
bool AfxStartInstance(CWinApp* app, HINSTANCE instance, int cmdShow, int& exitCode);
// Frees what the application object still owns (templates, recent-file list) once its run is
// over, and in diagnostic builds reports every tracked block still allocated.
void AfxWinTerm();
