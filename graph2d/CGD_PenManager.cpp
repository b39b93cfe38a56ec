/*
 * Caches pens by colour and then by style and width. Each pen is created on its first request and
 * kept until the manager is destroyed. A single process-wide manager and eight stock pens live
 * while at least one ViewReference exists: the first one created builds them and the last one
 * destroyed frees them. Pointers from GetPenManager, GetPen and GetStockPen therefore stay valid
 * only while some ViewReference lives. GetPenOr falls back to the caller's own pen when no manager
 * exists.
 */
#include "graph2d/CGD_PenManager.h"

#include "platform/gdi/CPen.h"
#include "platform/gdi/GdiTypes.h"

#include <array>
#include <memory>

namespace graph2d {

namespace {

// The width goes in the high 32 bits and the style in the low 32 bits. For example, PS_DASH (1) at
// width 2 gives 0x0000000200000001.
ULONGLONG penKey(int style, int width)
{
    return (static_cast<ULONGLONG>(static_cast<DWORD>(width)) << 32) | static_cast<DWORD>(style);
}

struct StockPenSpec {
    UINT style;
    COLORREF colour;
};

// Light grey, lighter grey, then black solid and in every broken style, and pure blue (red is the
// low byte of a colour value).
constexpr std::array<StockPenSpec, CGD_PenManager::kStockPenCount> kStockPens{{
    {PS_SOLID, 0xC8C8C8},
    {PS_SOLID, 0xE6E6E6},
    {PS_SOLID, 0x000000},
    {PS_DOT, 0x000000},
    {PS_DASH, 0x000000},
    {PS_DASHDOT, 0x000000},
    {PS_DASHDOTDOT, 0x000000},
    {PS_SOLID, 0xFF0000},
}};

struct ProcessPens {
    CGD_PenManager manager;
    std::array<std::unique_ptr<CPen>, CGD_PenManager::kStockPenCount> stock;

    ProcessPens()
    {
        for (size_t i = 0; i < kStockPens.size(); ++i)
            stock[i] = std::make_unique<CPen>(static_cast<int>(kStockPens[i].style), 1, kStockPens[i].colour);
    }
};

// The graph control runs on the user-interface thread only.
int s_viewCount = 0;
std::unique_ptr<ProcessPens> s_pens;

} // namespace

CGD_PenManager::CGD_PenManager() = default;

// The manager owns every entry and pen in its maps, so both levels are deleted here.
CGD_PenManager::~CGD_PenManager()
{
    POSITION position = m_colours.GetStartPosition();
    while (position) {
        COLORREF colour = 0;
        structPenPointers* entry = nullptr;
        m_colours.GetNextAssoc(position, colour, entry);
        POSITION penPosition = entry->pens.GetStartPosition();
        while (penPosition) {
            ULONGLONG key = 0;
            CPen* pen = nullptr;
            entry->pens.GetNextAssoc(penPosition, key, pen);
            delete pen;
        }
        delete entry;
    }
    m_colours.RemoveAll();
}

CPen* CGD_PenManager::GetPen(int style, int width, COLORREF colour)
{
    // operator[] inserts a null slot for a new colour. The reference lets the new entry be stored
    // straight into that slot.
    structPenPointers*& entry = m_colours[colour];
    if (!entry)
        entry = new structPenPointers;
    // Repeated requests with the same colour, style and width return the same pen.
    CPen*& pen = entry->pens[penKey(style, width)];
    if (!pen)
        pen = new CPen(style, width, colour);
    return pen;
}

INT_PTR CGD_PenManager::GetPenCount() const
{
    INT_PTR count = 0;
    POSITION position = m_colours.GetStartPosition();
    while (position) {
        COLORREF colour = 0;
        structPenPointers* entry = nullptr;
        m_colours.GetNextAssoc(position, colour, entry);
        count += entry->pens.GetCount();
    }
    return count;
}

CGD_PenManager::ViewReference::ViewReference()
{
    // Only the change from zero to one view creates the shared pens, and the change back to zero
    // frees them.
    if (s_viewCount++ == 0)
        s_pens = std::make_unique<ProcessPens>();
}

CGD_PenManager::ViewReference::~ViewReference()
{
    if (--s_viewCount == 0)
        s_pens.reset();
}

CGD_PenManager* CGD_PenManager::GetPenManager()
{
    return s_pens ? &s_pens->manager : nullptr;
}

CPen* CGD_PenManager::GetPenOr(CPen& fallback, int style, int width, COLORREF colour)
{
    if (CGD_PenManager* manager = GetPenManager())
        return manager->GetPen(style, width, colour);
    // The caller's pen then holds the GDI pen, and the returned pointer lives only as long as that
    // pen.
    fallback.CreatePen(style, width, colour);
    return &fallback;
}

CPen* CGD_PenManager::GetStockPen(int index)
{
    // Valid indices run from 0 to kStockPenCount - 1. Any other index gives nullptr, and so does a
    // call when no view exists.
    if (!s_pens || index < 0 || index >= kStockPenCount)
        return nullptr;
    return s_pens->stock[static_cast<size_t>(index)].get();
}

} // namespace graph2d
