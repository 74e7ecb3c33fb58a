#include "docview/document.h"
#include "windows/dialog.h"
#include "base/exception.h"
#include "io/filereplace.h"
#include "io/longpath.h"
#include "docview/frame.h"
#include "base/resources.h"
#include "io/recentfiles.h"
#include "docview/view.h"
#include "windows/winthread.h"

#include <commdlg.h>

// ---------------------------------------------------------------------------------------------
// CDocument

const CRuntimeClass CDocument::classCDocument = {"CDocument", 0xFFFF, nullptr, &CCmdTarget::classCObject};
const CRuntimeClass* CDocument::GetRuntimeClass() const { return &classCDocument; }

const MessageMap* CDocument::ThisMessageMap() {
    static const MessageMapEntry entries[] = {
        OnCommandEntry(ID_FILE_CLOSE, &CDocument::OnFileClose),
        OnCommandEntry(ID_FILE_SAVE, &CDocument::OnFileSave),
        OnCommandEntry(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs),
    };
    static const MessageMap map = MakeMessageMap(CCmdTarget::ThisMessageMap(), entries);
    return &map;
}
const MessageMap* CDocument::GetMessageMap() const { return ThisMessageMap(); }

CDocument::~CDocument() {
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

#ifdef _DEBUG
void CDocument::AssertValid() const { CObject::AssertValid(); }
void CDocument::Dump(CDumpContext& dc) const {
    CObject::Dump(dc);
    dc << "title = " << m_strTitle.c_str() << "\npath = " << m_strPathName.c_str() << "\n";
}
#endif

void CDocument::SetTitle(const wchar_t* title) {
    m_strTitle = title ? title : L"";
    UpdateFrameTitles();
}

void CDocument::SetPathName(const wchar_t* path, BOOL addToRecentList) {
    TakeName(MakeName(path ? path : L""), addToRecentList);
}

CDocument::Name CDocument::MakeName(const std::wstring& path) {
    Name name{FullPathOrAsGiven(path), {}};
    name.title = name.path.substr(name.path.find_last_of(L"\\/") + 1);
    return name;
}

void CDocument::TakeName(Name name, BOOL addToRecentList) {
    // Moved, not copied, and the frame's title made without allocating: known by its new name
    // from here on, whatever memory is left.
    m_strPathName = std::move(name.path);
    m_strTitle = std::move(name.title);
    UpdateFrameTitles();
    // The recent list only shows the name: short of memory for it, it stays as it was, and the
    // save or open that led here, which has taken effect, is not reported as failed.
    try {
        CRecentFileList* recentFiles = m_pDocTemplate ? m_pDocTemplate->GetRecentFileList() : nullptr;
        if (addToRecentList && recentFiles)
            recentFiles->Add(m_strPathName.c_str());
    } catch (const std::bad_alloc&) {
        TRACE(traceGeneral, 0, "%s", "no memory to add the document to the recent files\n");
    }
}

void CDocument::AddView(CView* view) {
    m_viewList.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
    std::erase(m_viewList, view);
    view->m_pDocument = nullptr;
    if (m_bAutoDelete && m_viewList.empty())
        OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* sender) {
    for (CView* view : m_viewList)
        if (view != sender)
            view->OnUpdate(sender, 0, nullptr);
}

void CDocument::UpdateFrameTitles() {
    for (CView* view : m_viewList) {
        if (!view->m_hWnd)
            continue;
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle(TRUE);
    }
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::DeleteContents() {}

namespace {
// The words for a failed save or open: the cause's text with the file's name, or the default.
std::wstring SaveLoadPrompt(const wchar_t* path, const CFileException* error, UINT defaultPromptId) {
    std::wstring prompt;
    if (error && error->m_cause != CFileException::none && error->m_cause != CFileException::generic)
        prompt = error->GetErrorMessage();
    if (prompt.empty() && error && error->m_cause == CFileException::generic)
        prompt = AfxFormatString1(AFX_IDP_FILE_GENERIC, path);
    if (prompt.empty())
        prompt = AfxLoadString(defaultPromptId);
    return prompt;
}
} // namespace

void CDocument::ReportSaveLoadException(const wchar_t* path, const CFileException* error, BOOL, UINT defaultPromptId) {
    AfxMessageBox(SaveLoadPrompt(path, error, defaultPromptId).c_str(), MB_ICONEXCLAMATION, defaultPromptId);
}

BOOL CDocument::OnOpenDocument(const wchar_t* path) {
    CFile file;
    CFileException error;
    if (!file.Open(ExtendedLengthPath(path).c_str(), CFile::modeRead | CFile::shareDenyWrite, &error)) {
        error.m_strFileName = path;
        ReportSaveLoadException(path, &error, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    // A document gives up its data only through Serialize, and reads a file only once emptied
    // (DeleteContents). So what it holds is stored aside first, and read back if the load
    // fails half-way: a failed open leaves the document as it was.
    CMemFile kept;
    SerializeThrough(kept, CArchive::store);
    const BOOL wasModified = IsModified();
    DeleteContents();
    SetModifiedFlag(TRUE); // dirty while loading
    // Whatever stops the load (a file error, memory, any other exception) puts the old content
    // back; only a file error has words of its own for the user.
    auto restore = [&] {
        file.Abort();
        DeleteContents();
        kept.SeekToBegin();
        SerializeThrough(kept, CArchive::load);
        SetModifiedFlag(wasModified);
    };
    try {
        if (file.GetLength() != 0)
            SerializeThrough(file, CArchive::load);
        file.Close();
    } catch (CFileException& failure) {
        restore();
        failure.m_strFileName = path;
        ReportSaveLoadException(path, &failure, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    } catch (...) {
        restore();
        ReportSaveLoadException(path, nullptr, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::SerializeThrough(CFile& file, CArchive::Mode mode) {
    CArchive archive(&file, mode);
    Serialize(archive);
    archive.Close();
}

BOOL CDocument::OnSaveDocument(const wchar_t* path) {
    // A failed save leaves the old file as it was (filereplace.h).
    FileReplacement replacement(path);
    CFileException error;
    bool saved = replacement.Prepare();
    if (saved) {
        CFile file;
        saved = file.Open(replacement.TemporaryPath().c_str(),
                          CFile::modeReadWrite | CFile::shareExclusive | CFile::modeCreate, &error);
        try {
            if (saved) {
                SerializeThrough(file, CArchive::store);
                file.Flush();
                file.Close();
            }
        } catch (const CFileException& failure) {
            file.Abort();
            error = failure;
            saved = false;
        }
        saved = saved && replacement.Commit();
    }
    if (!saved) {
        if (LONG osError = static_cast<LONG>(replacement.Error()))
            error = CFileException(CFileException::OsErrorToCause(osError), osError, path);
        error.m_strFileName = path; // the user knows the file by its own name
        if (replacement.KeptAt().empty()) {
            ReportSaveLoadException(path, &error, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        } else {
            // The old file could not be put back: its content is safe only if the user learns
            // where it is, on the message's last line.
            std::wstring prompt =
                SaveLoadPrompt(path, &error, AFX_IDP_FAILED_TO_SAVE_DOC) + L"\n" + replacement.KeptAt();
            AfxMessageBox(prompt.c_str(), MB_ICONEXCLAMATION, AFX_IDP_FAILED_TO_SAVE_DOC);
        }
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    // Closing the frames destroys the views, which would otherwise close us again.
    BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    while (!m_viewList.empty()) {
        CView* view = m_viewList.front();
        CFrameWnd* frame = view->GetParentFrame();
        if (frame)
            frame->DestroyWindow();
        else
            view->DestroyWindow();
        std::erase(m_viewList, view);
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::SaveModified() {
    if (!IsModified())
        return TRUE;
    std::wstring name = m_strPathName.empty() ? m_strTitle : m_strPathName;
    std::wstring prompt = AfxFormatString1(AFX_IDP_ASK_TO_SAVE, name.c_str());
    switch (AfxMessageBox(prompt.c_str(), MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd*) { return SaveModified(); }

BOOL CDocument::DoSave(const wchar_t* path, BOOL replace) {
    std::wstring newName = path ? path : L"";
    if (newName.empty()) {
        newName = m_strPathName;
        if (replace && newName.empty()) {
            // Propose the title, cut before anything that cannot be part of a file name.
            newName = m_strTitle.substr(0, m_strTitle.find_first_of(L":/\\"));
        }
        if (!AfxDoPromptFileName(newName, AFX_IDS_SAVEFILE, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT,
                                 FALSE))
            return FALSE;
    }
    // The name is made before the save, which cannot be taken back once done.
    Name name = replace ? MakeName(newName) : Name{};
    if (!OnSaveDocument(newName.c_str()))
        return FALSE;
    if (replace)
        TakeName(std::move(name));
    return TRUE;
}

BOOL CDocument::DoFileSave() {
    DWORD attributes =
        m_strPathName.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(ExtendedLengthPath(m_strPathName).c_str());
    // A new document, or one whose file vanished or became read-only, is saved under a new name.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY))
        return DoSave(nullptr);
    return DoSave(m_strPathName.c_str());
}

void CDocument::OnFileClose() {
    if (!SaveModified())
        return;
    OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave(nullptr); }

BOOL CDocument::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    if (CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(id, code, extra, handlerInfo);
}

// ---------------------------------------------------------------------------------------------
// Templates

const MessageMap* CDocTemplate::ThisMessageMap() {
    static const MessageMap map{CCmdTarget::ThisMessageMap(), nullptr, 0};
    return &map;
}
const MessageMap* CDocTemplate::GetMessageMap() const { return ThisMessageMap(); }

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {}

void CDocTemplate::LoadTemplate() {
    if (m_strDocStrings.empty())
        AfxLoadString(m_nIDResource, m_strDocStrings);
}

BOOL CDocTemplate::GetDocString(std::wstring& text, DocStringIndex index) const {
    text.clear();
    std::size_t start = 0;
    for (int field = 0; field < index; ++field) {
        start = m_strDocStrings.find(L'\n', start);
        if (start == std::wstring::npos)
            return FALSE;
        ++start;
    }
    std::size_t end = m_strDocStrings.find(L'\n', start);
    text = m_strDocStrings.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    return TRUE;
}

void CDocTemplate::AddDocument(CDocument* doc) { doc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* doc) { doc->m_pDocTemplate = nullptr; }

void CDocTemplate::CloseAllDocuments(BOOL) {
    if (CDocument* doc = GetOnlyDocument())
        doc->OnCloseDocument();
}

CDocument* CDocTemplate::CreateNewDocument() {
    std::unique_ptr<CDocument> doc = CreateObjectAs<CDocument>(m_pDocClass);
    if (!doc)
        return nullptr;
    AddDocument(doc.get());
    return doc.release(); // it frees itself when its last view goes (m_bAutoDelete)
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    return AfxCreateOwned(CreateObjectAs<CFrameWnd>(m_pFrameClass), [&](CFrameWnd& frame) {
        return frame.LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context);
    });
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible) {
    frame->InitialUpdateFrame(doc, makeVisible);
}

CSingleDocTemplate::~CSingleDocTemplate() {
    if (m_pOnlyDoc) {
        CDocument* doc = m_pOnlyDoc;
        m_pOnlyDoc = nullptr;
        doc->m_pDocTemplate = nullptr;
        doc->m_bAutoDelete = FALSE;
        doc->OnCloseDocument();
        delete doc;
    }
}

void CSingleDocTemplate::AddDocument(CDocument* doc) {
    CDocTemplate::AddDocument(doc);
    m_pOnlyDoc = doc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* doc) {
    CDocTemplate::RemoveDocument(doc);
    if (m_pOnlyDoc == doc)
        m_pOnlyDoc = nullptr;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* doc) {
    std::wstring title;
    if (!GetDocString(title, docName) || title.empty())
        title = AfxLoadString(AFX_IDS_UNTITLED);
    doc->SetTitle(title.c_str());
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const wchar_t* path, BOOL makeVisible) {
    m_lastOpenFailedOnFile = false;
    CDocument* doc = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    bool created = false;
    if (doc) {
        if (!doc->SaveModified())
            return nullptr;
        if (!doc->Views().empty())
            frame = doc->Views().front()->GetParentFrame();
    } else {
        doc = CreateNewDocument();
        created = true;
    }
    if (!doc) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    if (!frame) {
        // The frame is made with the document attached, so that a failure can take it back.
        BOOL autoDelete = doc->m_bAutoDelete;
        doc->m_bAutoDelete = FALSE;
        const unsigned toldBefore = AfxReportedExceptionCount();
        frame = CreateNewFrame(doc, nullptr);
        doc->m_bAutoDelete = autoDelete;
        if (!frame) {
            // A window that threw while being made has been told about where it threw.
            if (AfxReportedExceptionCount() == toldBefore)
                AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            if (created)
                delete doc;
            return nullptr;
        }
    }
    if (!path) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            if (created)
                frame->DestroyWindow();
            return nullptr;
        }
    } else {
        // A failed open leaves the document as it was (OnOpenDocument), and its frame when it
        // existed before. The name is made first: once the content is read, nothing may fail
        // before the document is known by it.
        CDocument::Name name = CDocument::MakeName(path);
        if (!doc->OnOpenDocument(path)) {
            m_lastOpenFailedOnFile = true;
            if (created)
                frame->DestroyWindow();
            return nullptr;
        }
        doc->TakeName(std::move(name));
    }
    CWinThread* thread = AfxGetThread();
    if (created && thread && !thread->m_pMainWnd)
        thread->m_pMainWnd = frame;
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}
