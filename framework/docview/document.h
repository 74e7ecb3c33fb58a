// Documents and document templates: what a document is, how it is created, opened, saved and
// closed, and which frame and view show it.
#pragma once

#include "io/archive.h"
#include "base/cmdtarget.h"

#include <string>
#include <vector>

class CDocTemplate;
class CRecentFileList;
class CDocument;
class CFrameWnd;
class CView;
class CWnd;

// What a frame needs to make its view for a document.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CDocument : public CCmdTarget {
public:
    CDocument() = default;
    ~CDocument() override;

    static const CRuntimeClass classCDocument;
    const CRuntimeClass* GetRuntimeClass() const override;
    const MessageMap* GetMessageMap() const override;
    static const MessageMap* ThisMessageMap();
#ifdef _DEBUG
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;
#endif

    const std::wstring& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const wchar_t* title);
    const std::wstring& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(const wchar_t* path, BOOL addToRecentList = TRUE);
    // A name made whole before the save or the load it follows, which cannot be taken back:
    // taking it afterwards cannot fail.
    struct Name {
        std::wstring path;  // full
        std::wstring title; // the file's name, without its folder
    };
    static Name MakeName(const std::wstring& path);
    void TakeName(Name name, BOOL addToRecentList = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    BOOL IsModified() const { return m_bModified; }
    void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& Views() const { return m_viewList; }
    void UpdateAllViews(CView* sender);
    // Puts the document's title on the frames that show it.
    void UpdateFrameTitles();

    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(const wchar_t* path);
    virtual BOOL OnSaveDocument(const wchar_t* path);
    virtual void OnCloseDocument();
    virtual void DeleteContents();
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd* frame);
    // Save (path given) or Save As (path null) with replace, or Save a Copy without.
    virtual BOOL DoSave(const wchar_t* path, BOOL replace = TRUE);
    virtual BOOL DoFileSave();
    virtual void ReportSaveLoadException(const wchar_t* path, const CFileException* error, BOOL saving,
                                         UINT defaultPromptId);

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

    std::wstring m_strTitle;
    std::wstring m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_viewList;
    BOOL m_bModified = FALSE;
    BOOL m_bAutoDelete = TRUE;

private:
    // Serialize through an archive of this mode on the file, closed afterwards.
    void SerializeThrough(CFile& file, CArchive::Mode mode);
};

class CDocTemplate : public CCmdTarget {
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

    CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                 const CRuntimeClass* viewClass);
    ~CDocTemplate() override = default;

    const MessageMap* GetMessageMap() const override;
    static const MessageMap* ThisMessageMap();

    // Reads the document-type string (resource number of the template) the first time.
    virtual void LoadTemplate();
    BOOL GetDocString(std::wstring& text, DocStringIndex index) const;

    virtual void AddDocument(CDocument* doc);
    virtual void RemoveDocument(CDocument* doc);
    virtual CDocument* GetOnlyDocument() const = 0;
    // Opens the file, or makes a new document when path is null.
    virtual CDocument* OpenDocumentFile(const wchar_t* path, BOOL makeVisible = TRUE) = 0;
    // After OpenDocumentFile gave no document: true when the file itself could not be read (the
    // user was told why), false when the open stopped before reading it (a Cancel at the
    // question whether to save, a window that could not be made).
    bool LastOpenFailedOnFile() const { return m_lastOpenFailedOnFile; }
    virtual void SetDefaultTitle(CDocument* doc) = 0;
    virtual void CloseAllDocuments(BOOL endSession);

    // The list that documents of this template join when they are opened or saved under a name;
    // the application gives it.
    void SetRecentFileList(CRecentFileList* list) { m_pRecentFileList = list; }
    CRecentFileList* GetRecentFileList() const { return m_pRecentFileList; }

    CDocument* CreateNewDocument();
    CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
    void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible = TRUE);

    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    std::wstring m_strDocStrings;

protected:
    bool m_lastOpenFailedOnFile = false;

private:
    CRecentFileList* m_pRecentFileList = nullptr;
};

class CSingleDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
    ~CSingleDocTemplate() override;

    void AddDocument(CDocument* doc) override;
    void RemoveDocument(CDocument* doc) override;
    CDocument* GetOnlyDocument() const override { return m_pOnlyDoc; }
    CDocument* OpenDocumentFile(const wchar_t* path, BOOL makeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* doc) override;

private:
    CDocument* m_pOnlyDoc = nullptr;
};
