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

CGD_ResourceManager::~CGD_ResourceManager()
{
    for (auto& pen : Pens())
        pen.reset();
}

void CGD_ResourceManager::CreateResources()
{
    auto& pens = Pens();
    pens[0] = std::make_unique<CPen>(PS_SOLID, 1, RGB(0, 0, 0));
    pens[1] = std::make_unique<CPen>(PS_SOLID, 3, RGB(150, 150, 150));
    pens[2] = std::make_unique<CPen>(PS_SOLID, 3, RGB(200, 200, 200));
    pens[3] = std::make_unique<CPen>(PS_SOLID, 1, RGB(0, 100, 80));
    pens[4] = std::make_unique<CPen>(PS_SOLID, 3, RGB(0, 100, 80));
    pens[5] = std::make_unique<CPen>(PS_SOLID, 1, RGB(200, 200, 200));
    pens[kGridPen] = MakeGridPen();
    pens[7] = std::make_unique<CPen>(PS_DASH, 0, RGB(0, 0, 0));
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
