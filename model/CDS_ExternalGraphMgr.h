// The external graphs of one design version. The manager owns its graphs: it deletes those whose
// sources leave the project, and all of them when it is destroyed. Its record is the container
// record.
#pragma once

#include "framework/CExtObjectMgr.h"

class CDS_ExternalGraphMgr : public CExtObjectMgr {
    DECLARE_DYNAMIC(CDS_ExternalGraphMgr)

public:
    // An owning container.
    CDS_ExternalGraphMgr();
    CDS_ExternalGraphMgr(const CDS_ExternalGraphMgr&) = delete;
    CDS_ExternalGraphMgr& operator=(const CDS_ExternalGraphMgr&) = delete;

    // Creates n empty external graphs, each put first, with the manager's system manager; loading
    // calls it when the record holds more graphs.
    void CreateChildren(int n) override;

    // Updates every graph, first to last; TRUE when all of them succeeded (also with no graph), so
    // one disabled graph makes it FALSE. Called when the sweep iteration count changes.
    BOOL UpdateAll();

    // IExtObject, where the manager differs
    DWORD GetID() override;

    // IExtObjectMgr, where the manager differs

    // Drops, with a removal notice to the system manager, the graphs that plot a removed object or
    // an object of a removed component, and a removed external graph itself.
    void OnObjectRemoved(DWORD id) override;
    int GetMaxNumber() override;
    DWORD GetIDFieldMask() override;
};
