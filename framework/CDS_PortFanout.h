// The monitor of an output port: its own copies of every signal put into the port, one list per
// sweep iteration, kept for the visualizer ports attached to it. The copies outlive the
// calculation and may be saved with the project.
//
// The port list's owner is the monitored port's IOutputPort; its members are the IPort pointers of
// the attached fan-out input ports.
#pragma once

#include "framework/CDS_PortList.h"
#include "platform/base/Guid.h"

#include <memory>
#include <vector>

class CArchive;
class CDS_PtrList;
struct ISignal;
struct IOutputPort;

class CDS_PortFanout : public CDS_PortList {
public:
    explicit CDS_PortFanout(IOutputPort* owner = nullptr);
    // Releases every copy and disconnects every attached port, which leaves the monitor.
    ~CDS_PortFanout() override;

    IOutputPort* GetOwner() const { return static_cast<IOutputPort*>(m_pOwner); }

    // Keeps a clone of the signal in that iteration's list; an iteration outside the lists is
    // ignored.
    void AddSignal(int iteration, ISignal* signal);
    // Releases the copies of that iteration (or of all of them) and empties the lists.
    void ClearIteration(int iteration);
    void ClearAll();
    // Both empty the copies first.
    void SetIterationCount(int count);
    void SetCurrentIteration(int iteration);
    int GetIterationCount() const { return m_nIterationCount; }
    int GetCurrentIteration() const { return m_nCurrentIteration; }

    // The copies of an iteration: how many, and the one at a 0-based place (null past the end).
    int GetCopyCount(int iteration) const;
    ISignal* GetCopy(int iteration, int index) const;
    int GetListCount() const { return static_cast<int>(m_copies.size()); }

    // The copies, as lists of (type text, signal data). Loading creates each copy through the
    // owner component's signal library manager and raises the archive exception when it cannot,
    // since the copy's data has no length to skip it by.
    void Serialize(CArchive& ar) override;

private:
    CDS_PtrList* ListOf(int iteration) const;
    void ResizeLists(int count);
    ISignal* CreateCopy(CArchive& ar, const GUID& type);

    std::vector<std::unique_ptr<CDS_PtrList>> m_copies;
    int m_nIterationCount = 0;
    int m_nCurrentIteration = 0;
};
