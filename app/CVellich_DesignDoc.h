// The document of one open project: it owns the project's model (system manager, design versions,
// views, splitter record, calculation scheduler, in that order), reads and writes the project file,
// and answers the project window's commands that act on the project as a whole.
#pragma once

#include "app/Commands.h"
#include "browser/IProjectDocument.h"
#include "model/CDS_CalculationScheduler.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_SplitterView.h"
#include "model/CDS_SystemManager.h"
#include "model/CDS_ViewMgr.h"
#include "platform/base/CArray.h"
#include "platform/base/Geometry.h"
#include "platform/qt/CoalescedCall.h"
#include "platform/qt/Document.h"

#include <functional>
#include <vector>

class CDS_DesignVersion;
class CVellich_DesignLayoutView;

class CVellich_DesignDoc : public CDocument,
                           public ISystemManagerDocument,
                           public ICalculationDocument,
                           public IProjectDocument {
    DECLARE_DYNCREATE(CVellich_DesignDoc)
public:
    // Commands of the project window that the document handles or whose state it decides, under the
    // names the document gives them (their ids and rows: app/Commands.h, browser/Commands.h).

    // The project file's signature and the format version this program writes.
    static constexpr const char* FileSignature = "$SIG #Vellich_Design";
    static constexpr const char* FileVersion = "$VER 1.0";
    static constexpr const char* FileExtension = ".vkd";
    // The most sweep iterations the total-iterations command accepts.
    static constexpr int MaxSweepIterations = 499;

    // The dialogs of the sweep iteration and graph builder commands come with later parts of the
    // program; until one is set, its command is disabled. The iteration dialogs get the current
    // iteration (1-based) and the count and answer TRUE on OK with the chosen value.
    struct DialogHooks {
        std::function<BOOL(int current, int count, int& chosen)> currentIteration;
        std::function<BOOL(int current, int count, int& total)> totalIterations;
        std::function<void(CVellich_DesignDoc& document)> graphBuilder;
    };
    // Answers the hooks set before.
    static DialogHooks SetDialogHooks(DialogHooks hooks);

    // One design version "Version 1" with a 640 x 480 sheet; holds the application's OLE lock.
    CVellich_DesignDoc();
    ~CVellich_DesignDoc() override;

    // The project file: the envelope (signature, version, libraries, monitor flag), the model parts
    // and the shown sheet's size. Loading checks every length and count against the bytes left and
    // raises the archive exception on damage.
    void Serialize(CArchive& ar) override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    // A project refused for its missing libraries was told in the box that lists them; the archive
    // exception that ends its load is not told again.
    void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) override;
    void OnCloseDocument() override;
    CString DefaultFileExtension() const override { return FileExtension; }
    // The project file dialog with its "Save monitor data" box; TRUE on OK.
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                  CDocTemplate* pTemplate);

    // Also the scheduler's (ICalculationDocument) and the browser's (IProjectDocument) way to the
    // system manager.
    CDS_SystemManager* GetSystemManager() override { return &m_SystemManager; }
    CDS_DesignVersionMgr* GetDesignVersionMgr() override { return &m_DesignVersionMgr; }
    CDS_ViewMgr* GetViewMgr() override { return &m_ViewMgr; }
    CDS_SplitterView* GetSplitterView() override { return &m_SplitterView; }
    CDS_CalculationScheduler* GetCalculationScheduler() override { return &m_CalculationScheduler; }
    CDS_DesignVersion* GetCurrentDesignVersion() override;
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
    // The model asks once per changed object: the views are updated once on the next turn of the
    // event loop, however many ask before then. Only when every request named its object do the
    // views hear of those objects alone, so that they repaint no more than the objects can touch.
    void UpdateAllViews() override;
    void UpdateViewsOfObject(DWORD id) override;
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
    // The enabling and check rules; each leaves the command alone when the window it asks about
    // does not exist.
    void OnUpdateToolCommand(CCmdUI* pCmdUI);
    void OnUpdateMonitorTool(CCmdUI* pCmdUI);
    void OnUpdatePortTool(CCmdUI* pCmdUI);
    void OnUpdateGraphBuilder(CCmdUI* pCmdUI);
    void OnUpdateLayoutTabCommand(CCmdUI* pCmdUI);
    void OnUpdateSpreadCommand(CCmdUI* pCmdUI);
    void OnUpdateLookInside(CCmdUI* pCmdUI);
    void OnUpdateCloseSubsystem(CCmdUI* pCmdUI);
    void OnUpdateSendBackward(CCmdUI* pCmdUI);
    void OnUpdateBringForward(CCmdUI* pCmdUI);
    void OnUpdateComponentProperties(CCmdUI* pCmdUI);
    void OnUpdateDeleteDesignVersion(CCmdUI* pCmdUI);
    void OnUpdateSetCurrentSweepIteration(CCmdUI* pCmdUI);
    void OnUpdateSetTotalSweepIterations(CCmdUI* pCmdUI);

    DECLARE_MESSAGE_MAP()

private:
    // Adding and duplicating a design version both start here: FALSE, after telling the user the
    // maximum, when the project already holds as many design versions as it may.
    BOOL CanAddDesignVersion();
    // Adding and duplicating both end here: the new design version is announced to every page, made
    // the one shown, and the layout's selection cleared.
    void AnnounceNewDesignVersion(DWORD id);
    void ClearActiveSelection();
    // Makes the iteration of the current design version current when it is one of its iterations.
    void GoToIteration(int iteration);
    // The drawing-order test against the object at one end of the active sheet's list.
    BOOL CanMoveAgainst(BOOL towardsFront);
    void SerializeEnvelopeIn(CArchive& ar);

    CDS_SystemManager m_SystemManager;
    CDS_DesignVersionMgr m_DesignVersionMgr;
    CDS_ViewMgr m_ViewMgr;
    CDS_SplitterView m_SplitterView;
    CDS_CalculationScheduler m_CalculationScheduler;
    BOOL m_bSignatureRecognised = TRUE;
    bool m_bMissingLibrariesTold = false;
    BOOL m_bSaveMonitorData = FALSE;
    void UpdateRequestedViews();

    // The objects named since the views were last updated, each once; a request that named none
    // sets the flag.
    std::vector<DWORD> m_ChangedObjects;
    bool m_bAllViewsRequested = false;
    vell::CoalescedCall m_viewsUpdate{[this] { UpdateRequestedViews(); }};
};
