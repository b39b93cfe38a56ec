// The optimizations of one design version, in the order the calculation runs them. The manager
// owns its optimizations: it deletes those whose objects leave the project, the one a message
// drops, and all of them when it is destroyed.
//
// User optimizations are found by their run-time class name, "CDS_UserOptimization": a class of
// that name that derives from CDS_Optimization and is creatable by name is what the manager
// creates for new optimizations and for records of kind 1, and what it writes as kind 1.
#pragma once

#include "framework/CExtObjectMgr.h"

#include <vector>

class CDS_CalculationScheduler;
class CDS_Optimization;

// Codes of the messages the optimizations page sends the manager. Each acts on the last
// optimization of the list, the one added last:
//   FORWARD  hands the message on to it; it sets the code to DROP_ME to be dropped.
//   DISCARD  drops it (its creation was given up) and selects OPTIMIZATION_DISCARD_TOOL.
constexpr int OPTIMIZATION_MESSAGE_FORWARD = 0;
constexpr int OPTIMIZATION_MESSAGE_DISCARD = 1;
constexpr int OPTIMIZATION_MESSAGE_DROP_ME = 2;

// The layout view's tool selected after a discarded creation.
constexpr int OPTIMIZATION_DISCARD_TOOL = 8;

// What the project file writes before each optimization's record.
constexpr LONG OPTIMIZATION_KIND_PLAIN = 0;
constexpr LONG OPTIMIZATION_KIND_USER = 1;

class CDS_OptimizationMgr : public CExtObjectMgr {
    DECLARE_DYNAMIC(CDS_OptimizationMgr)

public:
    // An owning container.
    CDS_OptimizationMgr();
    // Tells every optimization that it is closing; the container then deletes them.
    ~CDS_OptimizationMgr() override;
    CDS_OptimizationMgr(const CDS_OptimizationMgr&) = delete;
    CDS_OptimizationMgr& operator=(const CDS_OptimizationMgr&) = delete;

    // Every optimization of the list gets the scheduler of the coming run.
    void SetScheduler(CDS_CalculationScheduler* scheduler);

    // Creates n new user optimizations, each put first, with the manager's system manager; none
    // while no user optimization class is loaded.
    void CreateChildren(int n) override;

    // Version, count, then a kind word and the record of each optimization in list order; not the
    // container record. Loading appends what it reads.
    using CExtObject::Serialize;
    void Serialize(CArchive& ar) override;

    // IExtObject, where the manager differs
    void OnMessage(CExtMessage& message) override;
    DWORD GetID() override;
    CString GetVersion() override;

    // IExtObjectMgr, where the manager differs

    // Drops, with a removal notice to the system manager, the optimizations that reference a
    // removed component or depend on another removed object.
    void OnObjectRemoved(DWORD id) override;

    // An optimization a removal took off the list, with its place there at that moment.
    struct RemovedOptimization {
        int index;
        CDS_Optimization* optimization;
    };
    // While a keeper is set, the optimizations OnObjectRemoved drops are appended to it, and so
    // pass to its owner, instead of being deleted: an undo record can list them again. Null
    // restores deletion.
    void SetRemovalKeeper(std::vector<RemovedOptimization>* keeper) { m_pRemovalKeeper = keeper; }
    // Lists the kept optimizations again at their places, the last removed first, with an added
    // notice each; the manager owns them again and `removed` is left empty.
    void Restore(std::vector<RemovedOptimization>& removed);
    int GetMaxNumber() override;
    DWORD GetIDFieldMask() override;

private:
    CDS_Optimization* NewOptimization(LONG kind, CArchive& ar);
    LONG KindOf(CDS_Optimization& optimization) const;
    template <typename Depends>
    void RemoveDependents(Depends depends);
    void Delete(CDS_Optimization* optimization);

    std::vector<RemovedOptimization>* m_pRemovalKeeper = nullptr;
};
