// The application object: starts the program (libraries, component types, the user component
// library, settings, the document template, the main frame), filters input while a calculation
// runs, and offers the shell's application-wide services.
#pragma once

#include "platform/base/CArray.h"
#include "platform/base/CString.h"
#include "platform/qt/WinApp.h"

#include <vector>

class CDS_CalculationScheduler;
class CDS_ComponentLibraryMgr;
class CDS_ComponentProperties;
class CDS_SignalLibraryMgr;
class CDS_SystemManager;
class CMultiDocTemplate;
class CUID_LoadingProgress;
class QObject;

class CVellich_DesignApp : public CWinApp {
public:
    CVellich_DesignApp();
    ~CVellich_DesignApp() override;

    BOOL InitInstance() override;
    // Drops input to everything but the calculation dialog and its four buttons (and the window of a
    // modal loop, which the run opened) while a calculation runs.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void UpdateAllDocuments();
    // The running program's folder (empty when it cannot be read), and its parent.
    static CString GetAppDirectory();
    static CString GetAppParentDirectory();
    void SetActiveScheduler(CDS_CalculationScheduler* scheduler) { m_pActiveScheduler = scheduler; }
    CDS_CalculationScheduler* GetActiveScheduler() const { return m_pActiveScheduler; }
    // Forgets the scheduler if it is the active one: the project that owns it is going.
    void ReleaseActiveScheduler(const CDS_CalculationScheduler* scheduler);
    // Stops every project's running calculation, as its dialog's Stop does.
    void StopAllCalculations();
    // The schedulers whose run goes on (from its Start to its end-of-run message), of every open
    // project and the active one: a run in a project that is not in front holds the input as well.
    std::vector<CDS_CalculationScheduler*> GetRunningSchedulers() const;
    bool IsCalculationRunning() const { return !GetRunningSchedulers().empty(); }
    CDS_ComponentLibraryMgr* GetComponentLibraryMgr() const { return m_pComponentLibraryMgr; }
    CDS_SignalLibraryMgr* GetSignalLibraryMgr() const { return m_pSignalLibraryMgr; }
    // Appends the class identifier text of every component library that loaded.
    void GetInstalledLibraryCLSIDs(CStringArray& identifiers) const;
    void SaveUserComponentLibrary();
    void HideAllCalculationDialogs();
    CMultiDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    // Commands; the browsers are offered once the user interface has set them.
    void OnAppAbout();
    void OnSignalLibraryBrowser();
    void OnComponentLibraryBrowser();
    void OnUpdateSignalLibraryBrowser(CCmdUI* pCmdUI);
    void OnUpdateComponentLibraryBrowser(CCmdUI* pCmdUI);

protected:
    DECLARE_MESSAGE_MAP()

private:
    // The start-up steps after the libraries and settings: the types, the user component library,
    // the services the model asks for.
    void RegisterComponentTypes(CUID_LoadingProgress& progress);
    void LoadUserComponentLibrary(CUID_LoadingProgress& progress);
    void FillAppServices();
    // Whether a running calculation keeps the message from its window.
    bool IsHeldByCalculation(const MSG& msg) const;

    CDS_CalculationScheduler* m_pActiveScheduler = nullptr;
    CDS_SignalLibraryMgr* m_pSignalLibraryMgr = nullptr;
    CDS_ComponentLibraryMgr* m_pComponentLibraryMgr = nullptr;
    CDS_ComponentProperties* m_pSubsystemProperties = nullptr;
    CMultiDocTemplate* m_pDocTemplate = nullptr;
    // Drops the input no window of ours sees as a message (menus, shortcuts) while a calculation runs;
    // calls queued for the event loop go with it.
    QObject* m_pCalculationInputFilter = nullptr;
};

// The application object, or null (no application in this process, as in most tests).
CVellich_DesignApp* GetDesignApp();

// Whether a calculation runs anywhere in the program (false without an application): the one
// answer the input filter, Calculate and the commands go by.
bool IsCalculationRunning();

// Set once a project has been created or opened in this process, never cleared; until then
// GetActiveSystemManager answers null.
void SetProjectOpened();
bool IsProjectOpened();
