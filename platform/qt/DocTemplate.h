// Document templates: what makes a document with its frame and view (three run-time classes and
// a resource id), the texts that name the document type (the template string), and the list of
// the documents it made. CMultiDocTemplate makes one MDI child frame per document and numbers the
// titles of new documents ("Project1", "Project2"...).
#pragma once

#include "platform/base/CList.h"
#include "platform/base/CString.h"
#include "platform/qt/Accelerators.h"
#include "platform/qt/CmdTarget.h"

class CDocument;
class CFrameWnd;
class CMenu;
struct CRuntimeClass;
struct HACCEL__;
using HACCEL = HACCEL__*;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    // The fields of the template string ("\n"-separated, in this order).
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };
    enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative, yesAlreadyOpen };

    ~CDocTemplate() override;

    // The string resource nIDResource's field; FALSE (and empty) when there is none.
    virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;
    UINT GetResourceID() const { return m_nIDResource; }

    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);

    // A document of the document class, added to this template; null when the class cannot be made.
    virtual CDocument* CreateNewDocument();
    // A frame of the frame class loaded from the resource id, with a view of the view class on the
    // document; null (frame destroyed) when it cannot be made.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    // Null path: a new document (OnNewDocument, a numbered title). Otherwise the file is opened
    // (OnOpenDocument); when that fails the frame and the document are destroyed and null answered.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    // The title of a new document: fileNewName followed by its number.
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;
    // How well the template handles the path: yesAlreadyOpen (rpDocMatch set) when a document of it
    // has that path, yesAttemptNative when the extension is the filter extension.
    virtual Confidence MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch);
    // Asks every document to save (SaveModified); FALSE when one says Cancel.
    virtual BOOL SaveAllModified();
    // Closes every document (OnCloseDocument).
    virtual void CloseAllDocuments(BOOL bEndSession);

    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;

protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);

    UINT m_nIDResource;
    CString m_strDocStrings;
};

class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    // The menu and accelerators of nIDResource become the child frames' shared menu.
    CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
    ~CMultiDocTemplate() override;

    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* pDocument) override;

    CMenu* GetSharedMenu() const;
    HACCEL m_hAccelTable = nullptr;

protected:
    CPtrList m_docList;
    // The number of the next new document's title, from 1.
    UINT m_nUntitledCount = 0;

private:
    struct SharedMenu;
    SharedMenu* m_pShared = nullptr;
};
