/*
 * Keeps eight shared pens in one function-local static array, so every instance and every static
 * call sees the same pens. CreateResources fills only the empty slots and always remakes the grid
 * pen; RecreateResource remakes only the grid pen, from the current colour.
 */
#include "app/CGD_ResourceManager.h"

#include "model/CDS_Properties.h"
#include "platform/gdi/CPen.h"

#include <array>
#include <memory>

namespace {

std::array<std::unique_ptr<CPen>, CGD_ResourceManager::kResourceCount>& Pens()
{
    static std::array<std::unique_ptr<CPen>, CGD_ResourceManager::kResourceCount> pens;
    return pens;
}

std::unique_ptr<CPen> MakeGridPen()
{
    return std::make_unique<CPen>(PS_SOLID, 1, CDS_Properties::GetGridColor());
}

} // namespace

// The array is shared, so destroying any instance empties it for all of them; GetResource then
// answers null until CreateResources runs again.
CGD_ResourceManager::~CGD_ResourceManager()
{
    for (auto& pen : Pens())
        pen.reset();
}

void CGD_ResourceManager::CreateResources()
{
    // Views keep pointers to the pens they were made with: a pen that exists already stays, and
    // only the grid pen follows the settings (RecreateResource).
    auto& pens = Pens();
    const auto make = [&pens](int index, int style, int width, COLORREF colour) {
        auto& pen = pens[static_cast<std::size_t>(index)];
        if (!pen)
            pen = std::make_unique<CPen>(style, width, colour);
    };
    make(0, PS_SOLID, 1, RGB(0, 0, 0));
    make(1, PS_SOLID, 3, RGB(150, 150, 150));
    make(2, PS_SOLID, 3, RGB(200, 200, 200));
    make(3, PS_SOLID, 1, RGB(0, 100, 80));
    make(4, PS_SOLID, 3, RGB(0, 100, 80));
    make(5, PS_SOLID, 1, RGB(200, 200, 200));
    // Unlike the other pens, this one is replaced on every call, so it picks up a changed grid
    // colour.
    pens[kGridPen] = MakeGridPen();
    make(7, PS_DASH, 0, RGB(0, 0, 0));
}

CGdiObject* CGD_ResourceManager::GetResource(int index)
{
    if (index < 0 || index >= kResourceCount)
        return nullptr;
    return Pens()[static_cast<std::size_t>(index)].get();
}

void CGD_ResourceManager::RecreateResource(int index)
{
    if (index != kGridPen)
        return;
    Pens()[kGridPen] = MakeGridPen();
}
