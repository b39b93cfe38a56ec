// The decision of the dispatch loop, apart from the threads that act on it.
#pragma once

#include <cstddef>
#include <vector>

struct ICIDF;

namespace vell::detail {

// One scan of the dispatch loop: the positions, in list order, of the components to queue now,
// those that are idle and answer IsReady. Queued and calculating components are left alone and are
// not asked. Runs component code: never call it while holding the scheduler's lock.
std::vector<std::size_t> FindReadyComponents(const std::vector<ICIDF*>& components);

} // namespace vell::detail
