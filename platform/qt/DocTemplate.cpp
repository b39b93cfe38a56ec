/*
 * Makes documents and their frames from run-time classes and a resource id, and keeps track of the
 * documents it made. The base template reads fields of the "\n"-separated template string, matches
 * paths against open documents and the filter extension, and walks documents through the position
 * pair a subclass supplies. CMultiDocTemplate keeps its documents in a pointer list, numbers the
 * titles of new documents, and holds one menu per main MDI frame that every child frame shares.
 * OpenDocumentFile runs the sequence: document, frame, new or open, then InitialUpdateFrame.
 */
#include "platform/qt/DocTemplate.h"

#include "platform/base/UiServices.h"
#include "platform/qt/Accelerators.h"
#include "platform/qt/CommandActions.h"
#include "platform/qt/Document.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/MDIFrameWnd.h"
#include "platform/qt/Menu.h"
#include "platform/qt/View.h"
#include "platform/qt/WinApp.h"

#include <QCoreApplication>

#include <filesystem>
#include <vector>

namespace {

// Paths name the same file when their absolute, normalised forms agree.
std::string Normalised(LPCTSTR path)
{
    // When absolute() fails the path is compared as given; a null path counts as empty. From one
    // working directory, "a/../b.txt" and "./b.txt" agree.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path ? path : "", error);
    return error ? std::string(path ? path : "") : absolute.lexically_normal().string();
}

std::vector<CDocument*> DocumentsOf(const CDocTemplate& docTemplate)
{
    // A copy of the list, so the loops below are unaffected when a document removes itself through
    // RemoveDocument while they run.
    std::vector<CDocument*> documents;
    POSITION position = docTemplate.GetFirstDocPosition();
    while (position)
        documents.push_back(docTemplate.GetNextDoc(position));
    return documents;
}

} // namespace

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass), m_nIDResource(nIDResource)
{
    m_strDocStrings.LoadString(m_nIDResource);
}

CDocTemplate::~CDocTemplate() = default;

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    rString.Empty();
    // The copy lets this const method load the strings; m_strDocStrings stays empty, so an
    // unregistered string is looked up again on every call.
    CString strings = m_strDocStrings;
    // A template made before its strings were registered reads them when first asked.
    if (strings.IsEmpty() && !strings.LoadString(m_nIDResource))
        return FALSE;
    int start = 0;
    // Skips `index` newlines: for "\nProject\nProject\nProject Files\n.prj" and filterExt (4),
    // four are skipped and ".prj" is taken; a string with fewer fields answers FALSE.
    for (int field = 0; field < index; ++field) {
        const int end = strings.Find('\n', start);
        if (end < 0)
            return FALSE;
        start = end + 1;
    }
    const int end = strings.Find('\n', start);
    rString = end < 0 ? strings.Mid(start) : strings.Mid(start, end - start);
    return TRUE;
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    CObject* made = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    // An object of another class is deleted and null answered; a document is added through the
    // virtual AddDocument, so a subclass lists it.
    auto* document = dynamic_cast<CDocument*>(made);
    if (!document) {
        delete made;
        return nullptr;
    }
    AddDocument(document);
    return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    // The context tells LoadFrame which view class to make on which document.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* made = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(made);
    if (!frame) {
        delete made;
        return nullptr;
    }
    // A frame whose window fails is deleted with it (PostNcDestroy).
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    const std::string wanted = Normalised(lpszPathName);
    for (CDocument* document : DocumentsOf(*this)) {
        // Open documents are checked first, so a path already open wins over the extension;
        // documents with no path never match.
        if (!document->GetPathName().IsEmpty() && Normalised(document->GetPathName()) == wanted) {
            rpDocMatch = document;
            return yesAlreadyOpen;
        }
    }
    CString extension;
    if (GetDocString(extension, filterExt) && !extension.IsEmpty()) {
        // path::extension keeps the dot and the compare ignores case, so filterExt ".txt" matches
        // "NOTES.TXT"; an empty filterExt answers yesAttemptForeign for every path not open.
        const CString actual(std::filesystem::path(wanted).extension().string());
        if (actual.CompareNoCase(extension) == 0)
            return yesAttemptNative;
    }
    return yesAttemptForeign;
}

BOOL CDocTemplate::SaveAllModified()
{
    for (CDocument* document : DocumentsOf(*this)) {
        // The first refusal stops the loop; later documents are not asked.
        if (!document->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    for (CDocument* document : DocumentsOf(*this))
        document->OnCloseDocument();
}

// The menu of the template's resource id, loaded once with the commands of the MDI frame that shows
// it, so every child frame of the template shows the same menu.
struct CMultiDocTemplate::SharedMenu {
    CMenu menu;
    HWND frame = nullptr;
};

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_pShared(new SharedMenu)
{
    m_hAccelTable = LoadAccelerators(nullptr, nIDResource);
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Documents that outlive the template lose their back-pointer.
    for (CDocument* document : DocumentsOf(*this))
        document->m_pDocTemplate = nullptr;
    // Widgets cannot be deleted once the toolkit is gone; the process is ending then anyway.
    if (!QCoreApplication::instance())
        m_pShared->menu.Detach();
    delete m_pShared;
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const
{
    return m_docList.GetHeadPosition();
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    return static_cast<CDocument*>(m_docList.GetNext(rPos));
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    if (POSITION position = m_docList.Find(pDoc))
        m_docList.RemoveAt(position);
}

CMenu* CMultiDocTemplate::GetSharedMenu() const
{
    auto* mdiFrame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!mdiFrame || !mdiFrame->GetSafeHwnd() || !vell::MenuResource::Find(m_nIDResource))
        return nullptr;
    // A menu made for a main frame that is gone chose that frame's commands: made again.
    if (m_pShared->frame != mdiFrame->GetSafeHwnd() || !m_pShared->menu.GetSafeHmenu()) {
        m_pShared->menu.DestroyMenu();
        // frame is cleared before loading so that a failed load is retried on the next call.
        m_pShared->frame = nullptr;
        if (!mdiFrame->Actions().LoadMenu(m_pShared->menu, m_nIDResource))
            return nullptr;
        m_pShared->frame = mdiFrame->GetSafeHwnd();
    }
    return &m_pShared->menu;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString title;
    // With fileNewName "Project" and m_nUntitledCount 1 the title is "Project2"; without that
    // field the AFX_IDS_UNTITLED string, else "Untitled", is used unnumbered.
    if (GetDocString(title, fileNewName) && !title.IsEmpty()) {
        title.AppendFormat("%u", m_nUntitledCount + 1);
    } else if (!title.LoadString(AFX_IDS_UNTITLED)) {
        title = "Untitled";
    }
    pDocument->SetTitle(title);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* document = CreateNewDocument();
    if (!document)
        return nullptr;
    // Nothing may delete the document while its frame is being made.
    const BOOL autoDelete = document->m_bAutoDelete;
    document->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(document, nullptr);
    document->m_bAutoDelete = autoDelete;
    if (!frame) {
        delete document;
        return nullptr;
    }
    const HWND frameHandle = frame->GetSafeHwnd();
    // The frame's window takes its view and, with an auto-deleting document, the document along.
    const auto discard = [&] {
        // FromHandle answering the same object shows the frame's window still exists, so it is
        // destroyed only then.
        if (CWnd::FromHandle(frameHandle) == frame)
            frame->DestroyWindow();
        if (m_docList.Find(document))
            delete document;
    };
    if (!lpszPathName || !*lpszPathName) {
        SetDefaultTitle(document);
        if (!document->OnNewDocument()) {
            discard();
            return nullptr;
        }
        // Counted only after OnNewDocument succeeds, so a failed new document's number is used
        // again by the next one.
        ++m_nUntitledCount;
    } else {
        CWaitCursor wait;
        if (!document->OnOpenDocument(lpszPathName)) {
            discard();
            return nullptr;
        }
        document->SetPathName(lpszPathName);
    }
    // The frame is updated and shown only once the document is new or opened.
    InitialUpdateFrame(frame, document, bMakeVisible);
    return document;
}
