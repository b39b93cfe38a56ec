// The document of one open project: it owns the project's model (system manager, design versions,
// views, splitter record, calculation scheduler, in that order), reads and writes the project file,
// and answers the project window's commands that act on the project as a whole.
#pragma once

#include "model/CDS_CalculationScheduler.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_SplitterView.h"
#include "model/CDS_SystemManager.h"
#include "model/CDS_ViewMgr.h"
#include "platform/base/CArray.h"
#include "platform/gdi/Geometry.h"
#include "platform/qt/Document.h"

class CDS_DesignVersion;
class CVellich_DesignLayoutView;

class CVellich_DesignDoc : public CDocument, public ISystemManagerDocument, public ICalculationDocument {
    DECLARE_DYNCREATE(CVellich_DesignDoc)
public:
    // One design version "Version 1" with a 640 x 480 sheet; holds the application's OLE lock.
    CVellich_DesignDoc();
    ~CVellich_DesignDoc() override;

    // The project file: the envelope (signature, version, libraries, monitor flag), the model parts
    // and the shown sheet's size. Loading checks every length and count against the bytes left and
    // raises the archive exception on damage.
    void Serialize(CArchive& ar) override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    void OnCloseDocument() override;
    BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE) override;
    // The project file dialog with its "Save monitor data" box; TRUE on OK.
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                  CDocTemplate* pTemplate);

    // Also the scheduler's way to the system manager (ICalculationDocument).
    CDS_SystemManager* GetSystemManager() override { return &m_SystemManager; }
    CDS_DesignVersionMgr* GetDesignVersionMgr() override { return &m_DesignVersionMgr; }
    CDS_ViewMgr* GetViewMgr() override { return &m_ViewMgr; }
    CDS_SplitterView* GetSplitterView() { return &m_SplitterView; }
    CDS_CalculationScheduler* GetCalculationScheduler() override { return &m_CalculationScheduler; }
    CDS_DesignVersion* GetCurrentDesignVersion();
    // The sheet shown for the current design version: its own, or the innermost entered subsystem's.
    CSize GetLayoutSize();
    void SetLayoutSize(int width, int height);
    BOOL GetSaveMonitorData() override { return m_bSaveMonitorData; }
    void SetSaveMonitorData(BOOL save) { m_bSaveMonitorData = save; }
    BOOL IsSignatureRecognised() const { return m_bSignatureRecognised; }
    // The library pairs the project file lists: for every component (inside subsystems too) its
    // library's class identifier text and name, once per component.
    void GetRequiredLibraries(CStringArray& identifiers, CStringArray& names);
    // The layout view of the active project window, or null.
    CVellich_DesignLayoutView* GetActiveLayoutView();
    BOOL CanBringForward();
    BOOL CanSendBackward();

    // ISystemManagerDocument and ICalculationDocument
    void SetModifiedFlag(BOOL bModified = TRUE) override { CDocument::SetModifiedFlag(bModified); }
    void UpdateAllViews() override { CDocument::UpdateAllViews(nullptr); }
    CString GetTitle() override { return CDocument::GetTitle(); }
    using CDocument::UpdateAllViews;

    // The name of the next added or duplicated design version: "Version k", k from 2 on, raised by
    // one for every design version that bears the candidate, until no design version bears it.
    CString NewDesignVersionName();

    // Commands
    void OnCalculate();
    void OnRefreshLayout();
    void OnGraphBuilder();
    void OnSetCurrentSweepIteration();
    void OnSetTotalSweepIterations();
    void OnPreviousSweepIteration();
    void OnNextSweepIteration();
    void OnAddDesignVersion();
    void OnDuplicateDesignVersion();
    void OnDeleteDesignVersion();
    void OnDesignVersionProperties();

protected:
    DECLARE_MESSAGE_MAP()

private:
    CDS_SystemManager m_SystemManager;
    CDS_DesignVersionMgr m_DesignVersionMgr;
    CDS_ViewMgr m_ViewMgr;
    CDS_SplitterView m_SplitterView;
    CDS_CalculationScheduler m_CalculationScheduler;
    BOOL m_bSignatureRecognised = TRUE;
    BOOL m_bSaveMonitorData = FALSE;
};
