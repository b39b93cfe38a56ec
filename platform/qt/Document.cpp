/*
 * Implements the document side of the document/view framework: it keeps the attached views and
 * their back-pointers, and runs the document's title, path, open, save and close. Opening reads a
 * size-capped file through a load archive into Serialize. Saving first checks a stamp (device,
 * inode, size, modification time) that the last open or save recorded at that path, then writes
 * through Serialize into a file beside the target. The File menu commands run Save or Save As
 * through DoFileSave, DoSave, DoPromptFileName, OnSaveDocument and SetPathName, and Close through
 * SaveModified and OnCloseDocument. Closing destroys the views' frames until the view list is
 * empty and, with m_bAutoDelete, deletes the document; m_bClosing keeps those removals from
 * starting a second close.
 */
#include "platform/qt/Document.h"

#include "platform/base/ArchiveSave.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/CFile.h"
#include "platform/base/OutsideFile.h"
#include "platform/base/ResourceModule.h"
#include "platform/base/UiServices.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/CmdUI.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/View.h"
#include "platform/qt/WinApp.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The largest document read: beyond it a file is not one of ours.
constexpr ULONGLONG kMaxDocumentBytes = 1ULL << 30;

// The framework's own texts; a program that registers the same ids later replaces them.
[[maybe_unused]] const bool kFrameworkStrings = [] {
    // Runs once while this file's statics are initialised, and the bool only holds its result. %1
    // is the slot AfxFormatString1 fills with a path or a title.
    vell::ApplicationResources().AddStrings({
        {AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document %1."},
        {AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save document %1."},
        {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"},
        {AFX_IDS_OPENFILE, "Open"},
        {AFX_IDS_SAVEFILE, "Save As"},
        {AFX_IDS_SAVEFILECOPY, "Save As"},
        {AFX_IDS_ALLFILTER, "All Files (*.*)"},
        {AFX_IDS_UNTITLED, "Untitled"},
    });
    return true;
}();

// Exceptions that say themselves what went wrong; others get the framework's default text.
bool HasOwnText(const CException* e)
{
    // Each test is a dynamic_cast, so a class derived from any of these four also counts, and a
    // null pointer matches none of them.
    return dynamic_cast<const CFileException*>(e) || dynamic_cast<const CArchiveException*>(e) ||
           dynamic_cast<const CMemoryException*>(e) || dynamic_cast<const CNotSupportedException*>(e);
}

// The file at `path` as it stands now; an empty path when there is none.
CDocument::FileStamp StampOf(const std::string& path)
{
    // stat follows symbolic links, so a link's target is what gets stamped.
    struct stat status {};
    // A missing or unreadable file gives an empty stamp, which MayReplaceChangedFile takes as
    // nothing to protect.
    if (::stat(path.c_str(), &status) != 0)
        return {};
    return {path,
            static_cast<unsigned long long>(status.st_dev),
            static_cast<unsigned long long>(status.st_ino),
            static_cast<long long>(status.st_size),
            static_cast<long long>(status.st_mtim.tv_sec),
            static_cast<long long>(status.st_mtim.tv_nsec)};
}

// Makes a relative path absolute against the current directory and drops "." and ".." lexically,
// without resolving links; for example, "docs/../a.txt" run from /home/u gives "/home/u/a.txt".
// Stamps are compared by this string, so open and save must both pass through here. On a
// filesystem error the path comes back as given.
CString FullPath(LPCTSTR path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? CString(path) : CString(absolute.lexically_normal().string());
}

} // namespace

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // The views are told before the list is cleared, so none keeps pointing at the freed document.
    POSITION position = m_viewList.GetHeadPosition();
    while (position) {
        auto* view = static_cast<CView*>(m_viewList.GetNext(position));
        view->m_pDocument = nullptr;
    }
    m_viewList.RemoveAll();
    // The document is also detached from the template that holds it.
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::AddView(CView* pView)
{
    // A null view, or one already attached here, changes nothing.
    if (!pView || pView->m_pDocument == this)
        return;
    // A view is first taken from its previous document, which may then close itself if that was
    // its last view.
    if (pView->m_pDocument)
        pView->m_pDocument->RemoveView(pView);
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    // A view not in the list returns before anything changes, so removing it twice does nothing
    // the second time.
    POSITION position = m_viewList.Find(pView);
    if (!position)
        return;
    m_viewList.RemoveAt(position);
    pView->m_pDocument = nullptr;
    // Removing the last view of an auto-delete document can delete the document inside this call,
    // so a caller must not use it afterwards.
    OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const
{
    return m_viewList.GetHeadPosition();
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    return static_cast<CView*>(m_viewList.GetNext(rPosition));
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // With a null pSender, every view is updated.
    POSITION position = GetFirstViewPosition();
    while (position) {
        CView* view = GetNextView(position);
        if (view != pSender)
            view->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::OnChangedViewList()
{
    // m_bClosing stops the removals made by OnCloseDocument from closing the document again.
    if (m_bAutoDelete && !m_bClosing && m_viewList.IsEmpty())
        OnCloseDocument();
}

void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    // A null title is stored as empty.
    m_strTitle = lpszTitle ? lpszTitle : "";
    POSITION position = GetFirstViewPosition();
    while (position) {
        CView* view = GetNextView(position);
        // The parent frame and the top-level frame are both told, and they can be the same frame.
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle(TRUE);
        if (CFrameWnd* top = view->GetTopLevelFrame())
            top->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    // A null or empty path clears it. For example, "a/b/report.txt" becomes an absolute path whose
    // title is "report.txt", and an empty path gives an empty title.
    m_strPathName = lpszPathName && *lpszPathName ? FullPath(lpszPathName) : CString();
    const std::string name = std::filesystem::path(m_strPathName.str()).filename().string();
    SetTitle(name.c_str());
    CWinApp* app = AfxGetApp();
    // The recent-file list only gets a real path, and only when an application object exists.
    if (bAddToMRU && app && !m_strPathName.IsEmpty())
        app->AddToRecentFileList(m_strPathName);
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    // Clearing the stamp keeps a later save from comparing against the file that was open before.
    m_fileStamp = {};
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    vell::OutsideFileError error;
    // kMaxDocumentBytes caps the file. When the open is refused, `error` is what
    // ReportSaveLoadException shows.
    const std::unique_ptr<CFile> file = vell::OpenOutsideFile(lpszPathName, kMaxDocumentBytes, &error);
    if (!file) {
        ReportSaveLoadException(lpszPathName, &error, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    // The contents are emptied only once the file has opened, so a failed open keeps the current
    // document.
    DeleteContents();
    // Taken before reading, so that a change made while it is read is one the user hears of.
    m_fileStamp = StampOf(FullPath(lpszPathName).str());
    // Modified while it is half read, so nothing treats a failed load as a clean document.
    SetModifiedFlag(TRUE);
    try {
        CWaitCursor wait;
        CArchive ar(file.get(), CArchive::load, 4096);
        ar.m_pDocument = this;
        // A zero-length file skips Serialize and opens as an empty document.
        if (file->GetLength() != 0)
            Serialize(ar);
        // The archive is closed before the file it reads from.
        ar.Close();
        file->Close();
    } catch (CException* e) {
        vell::OwnedException<> owned(e);
        // On failure, the file is aborted rather than closed and the partly read data is dropped.
        // The modified flag set above stays TRUE.
        file->Abort();
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    // Only a complete read clears the flag.
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::MayReplaceChangedFile(const std::string& target)
{
    // A save to another path, or one with no stamp, goes ahead without asking. For example, after
    // opening /a/x.txt, saving to /a/y.txt answers TRUE.
    if (m_fileStamp.path != target)
        return TRUE;
    const FileStamp now = StampOf(target);
    // A file that has since vanished, or whose device, inode, size and modification time all match
    // the stamp, is replaced without asking.
    if (now.path.empty() || now.SameFileAs(m_fileStamp))
        return TRUE;
    // Another program, or another copy of this one, saved there since: replacing it loses that work.
    const CString question = "'" + CString(target.c_str())
                           + "' was changed by another program since it was opened or saved here.\n"
                             "Replace it with this version?";
    // MB_DEFBUTTON2 makes No the default, so pressing Enter keeps the other program's file.
    return AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName)
{
    // The target is normalised the same way as the stamp's path, so the string comparison can
    // match.
    const std::string target = FullPath(lpszPathName).str();
    if (!MayReplaceChangedFile(target))
        return FALSE;
    // `failure` is empty on success and otherwise holds the exception the write threw.
    const vell::OwnedException<> failure =
        vell::SaveThroughAsideFile(target, vell::AsideFile::Permissions::KeepTarget, [this](CArchive& ar) {
            CWaitCursor wait;
            ar.m_pDocument = this;
            Serialize(ar);
        });
    if (failure) {
        ReportSaveLoadException(lpszPathName, failure.get(), TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    // The document restamps after its own write, so its next save does not mistake that write for
    // an outside change.
    m_fileStamp = StampOf(target);
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // Views leaving while their frames go must not close the document a second time.
    m_bClosing = TRUE;
    // Each pass removes the head view, either through its frame's destruction or through the
    // RemoveView below, so the loop ends.
    while (!m_viewList.IsEmpty()) {
        auto* view = static_cast<CView*>(m_viewList.GetHead());
        CFrameWnd* frame = view->GetParentFrame();
        if (frame) {
            PreCloseFrame(frame);
            frame->DestroyWindow();
        } else {
            view->DestroyWindow();
        }
        // A view whose window outlives its frame still leaves the list.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == view)
            RemoveView(view);
    }
    // The document's members may not be touched after `delete this`, and neither may the caller
    // touch the document once it returns with m_bAutoDelete set.
    m_bClosing = FALSE;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

void CDocument::DeleteContents() {}

void CDocument::Serialize(CArchive&) {}

void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL, UINT nIDPDefault)
{
    CString prompt;
    // Filling in an empty file name lets the exception's own message name the file.
    if (auto* fileError = dynamic_cast<CFileException*>(e); fileError && fileError->m_strFileName.IsEmpty())
        fileError->m_strFileName = lpszPathName;
    if (auto* archiveError = dynamic_cast<CArchiveException*>(e); archiveError && archiveError->m_strFileName.IsEmpty())
        archiveError->m_strFileName = lpszPathName;
    if (e && HasOwnText(e))
        prompt = e->GetErrorMessage();
    else
        AfxFormatString1(prompt, nIDPDefault, lpszPathName ? lpszPathName : "");
    AfxMessageBox(prompt, MB_OK | MB_ICONEXCLAMATION);
}

BOOL CDocument::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                 CDocTemplate* pTemplate)
{
    CWinApp* app = AfxGetApp();
    // Without an application object it answers FALSE, as though the dialog were cancelled.
    return app && app->DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    // For example, an untitled document titled "Draft copy" proposes "Draft" plus the template's
    // filterExt, or DefaultFileExtension() when the template names none.
    CString newName = lpszPathName ? lpszPathName : "";
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        // A copy (bReplace FALSE) of a document with no path starts from an empty proposal.
        if (bReplace && newName.IsEmpty()) {
            newName = m_strTitle;
            // Characters that a file name cannot hold, or that would make it a path, end the proposal.
            const int bad = newName.FindOneOf(" #%;/\\");
            if (bad >= 0)
                newName = newName.Left(bad);
            CString extension;
            if (!m_pDocTemplate || !m_pDocTemplate->GetDocString(extension, CDocTemplate::filterExt)
                || extension.IsEmpty())
                extension = DefaultFileExtension();
            newName += extension;
        }
        // Cancelling the dialog ends the save with FALSE and leaves everything as it was.
        if (!DoPromptFileName(newName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                              OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, m_pDocTemplate))
            return FALSE;
    }
    {
        CWaitCursor wait;
        // A failed save leaves nothing behind at the chosen path (it writes beside it), so there is
        // no half-made file to remove here.
        if (!OnSaveDocument(newName))
            return FALSE;
    }
    // A copy leaves the document's path and title unchanged.
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    // A file we may not write is saved under a new name instead.
    const bool writable = !m_strPathName.IsEmpty() &&
                          (::access(m_strPathName, W_OK) == 0 || !std::filesystem::exists(m_strPathName.str()));
    return DoSave(writable ? static_cast<LPCTSTR>(m_strPathName) : nullptr);
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame)
{
    // Another frame still shows the document: closing this one loses nothing.
    POSITION position = GetFirstViewPosition();
    // Views without a frame do not count as another frame.
    while (position) {
        CFrameWnd* frame = GetNextView(position)->GetParentFrame();
        if (frame && frame != pFrame)
            return TRUE;
    }
    return SaveModified();
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name = m_strTitle;
    // AFX_IDS_UNTITLED is registered by kFrameworkStrings; "Untitled" is kept for when it cannot
    // be loaded.
    if (name.IsEmpty() && !name.LoadString(AFX_IDS_UNTITLED))
        name = "Untitled";
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        // A failed or cancelled save answers FALSE, so the close that asked stops.
        return DoFileSave();
    default:
        // No, and any other answer, lets the document go unsaved.
        return TRUE;
    }
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    DoSave(nullptr);
}

void CDocument::OnFileClose()
{
    // Cancel, or a failed save, keeps the document open.
    if (!SaveModified())
        return;
    OnCloseDocument();
}

void CDocument::OnUpdateFileSave(CCmdUI* pCmdUI)
{
    // Save stays enabled even when nothing has changed.
    pCmdUI->Enable(TRUE);
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // A handler found in the document's own map ends the search.
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The template's tables come after the document's own.
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
