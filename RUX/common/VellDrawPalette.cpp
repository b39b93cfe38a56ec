/*
 * Keeps one colour table in task-allocator memory owned by the palette. Every new table is
 * allocated through m_allocate, filled completely, and only then swapped in by Replace, which
 * frees the previous one, so a failed allocation leaves the old table untouched. GetPalette hands
 * out the table pointer itself, so it stays valid only until the next change.
 */
#include "RUX/common/VellDrawPalette.h"

#include "platform/com/Com.h"

#include <algorithm>

namespace rux {

namespace {

// The default allocator, matched by the CoTaskMemFree in Replace and the destructor.
void* TaskAllocate(std::size_t bytes)
{
    return CoTaskMemAlloc(bytes);
}

} // namespace

VellDrawPalette::VellDrawPalette(vell::ServerModule& module, Allocator allocate)
    : ServerObject(module), m_allocate(allocate ? allocate : &TaskAllocate)
{
}

VellDrawPalette::~VellDrawPalette()
{
    CoTaskMemFree(m_colors);
}

void VellDrawPalette::Replace(ULONG* table, ULONG count)
{
    CoTaskMemFree(m_colors);
    m_colors = table;
    m_count = count;
}

HRESULT VellDrawPalette::CreatePalette()
{
    auto* table = static_cast<ULONG*>(m_allocate(kDefaultRampSize * sizeof(ULONG)));
    if (!table)
        return E_OUTOFMEMORY;
    for (ULONG i = 0; i < kDefaultRampSize; ++i)
        table[i] = DefaultRampColor(i);
    Replace(table, kDefaultRampSize);
    return S_OK;
}

HRESULT VellDrawPalette::SetPalette(ULONG* pdwpalette, ULONG size)
{
    // An empty palette frees the old table, whatever the source pointer is.
    if (size == 0) {
        Replace(nullptr, 0);
        return S_OK;
    }
    if (!pdwpalette)
        return E_POINTER;
    // Widened to size_t before the multiplication, so the byte count is worked out in size_t.
    auto* table = static_cast<ULONG*>(m_allocate(static_cast<std::size_t>(size) * sizeof(ULONG)));
    if (!table)
        return E_OUTOFMEMORY;
    std::copy_n(pdwpalette, size, table);
    Replace(table, size);
    return S_OK;
}

HRESULT VellDrawPalette::GetPalette(ULONG** pdwpalette, ULONG* psize)
{
    if (pdwpalette)
        *pdwpalette = m_colors;
    if (psize)
        *psize = m_count;
    return S_OK;
}

HRESULT VellDrawPalette::GetColor(ULONG index, ULONG* color)
{
    // An index past the table or a null output leaves *color as it was; the answer is S_OK either
    // way.
    if (index < m_count && color)
        *color = m_colors[index];
    return S_OK;
}

} // namespace rux
