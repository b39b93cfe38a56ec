#include "platform/base/CollectionHelpers.h"

#include <cstdio>
#include <cstdlib>

namespace vell {

void CollectionCheckFailed(const char* message)
{
    // The one report a library makes itself: the program is about to stop on a programmer error.
    std::fprintf(stderr, "collection misuse: %s\n", message);
    std::abort();
}

} // namespace vell
