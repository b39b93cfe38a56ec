// The decision of the dispatch loop, apart from the threads that act on it.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

struct ICIDF;

namespace vell::detail {

// One scan of the dispatch loop: the positions, in list order, of the components to queue now,
// those that are idle and answer IsReady. Queued and calculating components are left alone and are
// not asked. Runs component code: never call it while holding the scheduler's lock.
std::vector<std::size_t> FindReadyComponents(const std::vector<ICIDF*>& components);
// Called inside the handler of what a component's question threw; the component counts as not ready.
using ThrowHandler = std::function<void(ICIDF* component)>;
// The same for the components at the given positions only, which are in list order. Without a
// handler, what a component throws goes on to the caller.
std::vector<std::size_t> FindReadyComponents(const std::vector<ICIDF*>& components,
                                             const std::vector<std::size_t>& positions,
                                             const ThrowHandler& onThrow = {});

// Where the output ports of the listed components lead, by list position.
struct ComponentLinks {
    // The components component i feeds: targets[first[i]] up to targets[first[i + 1]], ascending.
    std::vector<std::size_t> first;
    std::vector<std::size_t> targets;
    // Component i also feeds something that is not a listed component (a subsystem's relay port, a
    // visualizer through a monitor): what it makes ready only a scan of the whole list finds.
    std::vector<bool> feedsUnlisted;

    std::size_t Size() const { return feedsUnlisted.size(); }
    // Whether an output port of component `from` leads to component `to`.
    bool Feeds(std::size_t from, std::size_t to) const;
};

// Follows every output port of every component to the component at its other end. Runs component
// code: never call it while holding the scheduler's lock.
ComponentLinks FindComponentLinks(const std::vector<ICIDF*>& components);

// Which components a scan asks. A component becomes ready when one it is linked from finishes, so
// after a finish a scan asks the finished component (it may answer ready again), those its output
// ports feed, and those that no listed component feeds and that have not been queued yet (whose
// readiness no link tells), in list order: the components, and the order, that a scan of the whole
// list would queue, without asking the rest. Readiness that changes otherwise is found when the
// dispatcher has nothing left to wait for: then the components the last scan did not ask are asked.
class ScanCandidates {
public:
    // The first scan asks every component.
    explicit ScanCandidates(ComponentLinks links);

    // The component at that position has finished its calculation.
    void Finished(std::size_t position);
    // The component at that position has been queued.
    void Queued(std::size_t position);
    // The component at that position was found ready but held back: the next scan asks it again.
    void AskAgain(std::size_t position);
    // The next scan asks every component the last one did not ask.
    void AskRest();
    // The positions the next scan asks, ascending; the scan is then under way.
    const std::vector<std::size_t>& Take();
    // The scan under way completes a scan of the whole list: nothing else is left to ask.
    bool TookRest() const { return m_bTookRest; }
    const ComponentLinks& Links() const { return m_Links; }

private:
    void TakeTargeted();

    ComponentLinks m_Links;
    // Fed by no listed component, and never queued in this iteration yet; ascending.
    std::vector<std::size_t> m_Unlinked;
    std::vector<bool> m_Queued;
    // The finished components and those they feed, each once.
    std::vector<std::size_t> m_Candidates;
    std::vector<bool> m_IsCandidate;
    bool m_bAll = true;
    bool m_bRest = false;
    bool m_bTookRest = false;
    std::vector<std::size_t> m_Scan;
};

} // namespace vell::detail
