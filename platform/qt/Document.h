// The document: one open file of the program, with its views, title, path and modified flag. The
// document framework (its template, the application's file commands) makes, opens, saves and closes
// it through the overridables below; a derived document overrides Serialize for its file format and
// the On...Document steps for what it does around them.
#pragma once

#include "platform/base/CList.h"
#include "platform/base/CString.h"
#include "platform/qt/CmdTarget.h"

#include <string>

class CArchive;
class CDocTemplate;
class CException;
class CFile;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    // Views still attached forget their document.
    ~CDocument() override;

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& rPosition) const;
    // OnUpdate of every view but pSender, in the order they were added.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
    // Called after a view was added or removed; closes the document when its last view went and
    // m_bAutoDelete is set.
    virtual void OnChangedViewList();

    // Retitles the frames of the views.
    virtual void SetTitle(LPCTSTR lpszTitle);
    const CString& GetTitle() const { return m_strTitle; }
    // Takes the full path, makes the title the file's name and, with bAddToMRU, puts the path first
    // in the application's recent-file list.
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
    const CString& GetPathName() const { return m_strPathName; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    // The file steps the framework runs.
    // Empties the document (DeleteContents), clears the modified flag and the path; TRUE.
    virtual BOOL OnNewDocument();
    // Opens the file for reading (a failure is reported with the system's reason and answers FALSE),
    // empties the document and reads it through an archive with Serialize. A file or archive
    // exception is reported (ReportSaveLoadException) and the document emptied; FALSE then.
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    // Writes the document through Serialize into a file beside the target and moves it into place,
    // so a failed save leaves the previous file as it was; clears the modified flag. Failures are
    // reported; FALSE then.
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    // Destroys the frames of the views (which destroy the views), then the document when
    // m_bAutoDelete is set.
    virtual void OnCloseDocument();
    // Empties the document's data; the framework calls it before reusing or destroying it.
    virtual void DeleteContents();
    // Reads or writes the document's data.
    void Serialize(CArchive& ar) override;
    // Tells the user that a load or save failed: the exception's own text when it has one, else
    // `nIDPDefault`'s text (AFX_IDP_FAILED_TO_OPEN_DOC or AFX_IDP_FAILED_TO_SAVE_DOC) with the path.
    virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);

    // Save (path known) or Save As. A null or empty path asks for one (DoPromptFileName through the
    // application) starting from the path or, with bReplace, the title cut at the first of " #%;/\"
    // plus the template's filter extension; bReplace makes the new path the document's.
    virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
    // The extension a proposed file name gets when the document has no template to name one; none by
    // default.
    virtual CString DefaultFileExtension() const { return CString(); }
    // Save: DoSave(path) when the document has a path we may write, else Save As.
    virtual BOOL DoFileSave();
    // The file dialog of Save As; by default the application's (CWinApp::DoPromptFileName). TRUE on OK,
    // with the chosen full path in fileName.
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                  CDocTemplate* pTemplate);

    // Asked before a frame showing the document closes: TRUE lets it close. Asks to save when this is
    // the document's last frame.
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    // A modified document asks "Save changes to <title>?" (Yes, No, Cancel): Yes saves (DoFileSave),
    // No lets go, Cancel (or a failed save) answers FALSE.
    virtual BOOL SaveModified();
    // The framework's hook before the frames close (closing the application or the document).
    virtual void PreCloseFrame(CFrameWnd* pFrame);

    // The document's tables (its template's, once there are templates).
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    BOOL m_bModified = FALSE;
    BOOL m_bAutoDelete = TRUE;
    // TRUE while OnCloseDocument runs, so views leaving do not close the document again.
    BOOL m_bClosing = FALSE;

    // What stood at a path when the document last read or wrote it there; a save that finds the
    // file there changed or replaced since asks before putting its own over it.
    struct FileStamp {
        std::string path;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = 0;
        long long modifiedSeconds = 0;
        long long modifiedNanoseconds = 0;

        bool SameFileAs(const FileStamp& other) const
        {
            return device == other.device && inode == other.inode && size == other.size
                   && modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
        }
    };

protected:
    // Save, Save As and Close of the File menu. Close asks as closing the document's window does
    // (SaveModified) and then closes the document with its windows.
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileClose();
    void OnUpdateFileSave(CCmdUI* pCmdUI);

    CPtrList m_viewList;

    DECLARE_MESSAGE_MAP()

private:
    // Asks whether to replace `target` when another program wrote or replaced it since this
    // document read or wrote it; TRUE to go on.
    BOOL MayReplaceChangedFile(const std::string& target);

    FileStamp m_fileStamp;
};

// Default failure texts of the document framework (string ids, the texts are the framework's).
constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 0xF104;
constexpr UINT AFX_IDP_FAILED_TO_SAVE_DOC = 0xF105;
constexpr UINT AFX_IDP_ASK_TO_SAVE = 0xF106;
// Titles of the file dialog: open, save as, save a copy.
constexpr UINT AFX_IDS_OPENFILE = 0xF000;
constexpr UINT AFX_IDS_SAVEFILE = 0xF001;
constexpr UINT AFX_IDS_SAVEFILECOPY = 0xF004;
// The all-files filter's name ("All Files (*.*)").
constexpr UINT AFX_IDS_ALLFILTER = 0xF006;
// The name of a document without a title.
constexpr UINT AFX_IDS_UNTITLED = 0xF007;
// The file commands.
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_CLOSE = 0xE102;
constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_FILE_SAVE_AS = 0xE104;
constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;
constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
constexpr UINT ID_FILE_MRU_FILE4 = 0xE113;
constexpr UINT ID_FILE_MRU_FILE16 = 0xE11F;
constexpr UINT ID_APP_ABOUT = 0xE140;
constexpr UINT ID_APP_EXIT = 0xE141;
