// The application-wide state that the document sets and the application reads, kept apart from the
// application object so that documents work (and are tested) without one.
#include "app/CVellich_DesignApp.h"

#include <atomic>

namespace {

std::atomic<bool> projectOpened{false};

} // namespace

void SetProjectOpened()
{
    projectOpened = true;
}

bool IsProjectOpened()
{
    return projectOpened;
}
