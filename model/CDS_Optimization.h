// An optimization of a design version: run by the calculation once per sweep iteration, in the
// order of its design version's optimization list, while the run-optimizations option is set. The
// base class runs nothing; the user optimization derives from it and brings the search.
#pragma once

#include "framework/CExtObject.h"

class CDS_CalculationScheduler;

class CDS_Optimization : public CExtObject {
    DECLARE_DYNCREATE(CDS_Optimization)

public:
    // Enabled, without a scheduler.
    CDS_Optimization();
    ~CDS_Optimization() override;

    // Class operations, in the order derived classes override them.

    // Called before a run for every enabled optimization; FALSE when it cannot run. TRUE here.
    virtual BOOL Prepare();
    // Clears the state of the last run before the next; nothing here.
    virtual void Reset();
    // Runs the optimization on the scheduler's control thread; TRUE when it reached its goal.
    // A plain optimization has nothing to run and answers FALSE, which fails the run.
    virtual BOOL Run();
    // TRUE when the optimization works on an object of that component, so that it must go with it.
    virtual BOOL ReferencesComponent(IExtObject* component);

    // Only enabled optimizations are prepared and run.
    void SetEnabled(BOOL enabled);
    BOOL IsEnabled() const;
    // The scheduler that runs it, not owned; handed out before every run.
    void SetScheduler(CDS_CalculationScheduler* scheduler);
    CDS_CalculationScheduler* GetScheduler() const;

    // The design version around it is being destroyed: nothing of it may be looked up any more.
    void SetClosing() { m_bClosing = true; }

    // The design object record, then version and enabled flag.
    using CExtObject::Serialize;
    void Serialize(CArchive& ar) override;

    // IExtObject, where an optimization differs
    DWORD GetID() override;
    CString GetVersion() override;

protected:
    CDS_CalculationScheduler* m_pScheduler = nullptr;
    BOOL m_bEnabled = TRUE;
    bool m_bClosing = false;
};
