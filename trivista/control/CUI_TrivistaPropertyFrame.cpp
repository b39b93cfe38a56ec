// The control's property frame: all six pages from the control menu and Alt+Enter, the one page of an
// axis or of the info window when it is double-clicked, and the page of a property for containers.
#include "trivista/control/CUI_TrivistaCtrl.h"

#include "trivista/control/TrivistaIds.h"
#include "platform/com/ComPtr.h"
#include "platform/qt/OlePropertyFrame.h"

#include <new>

namespace trivista {

namespace {

// The pages in the order the full frame lists them, with the properties each edits.
struct PageProperties {
    const CLSID* page;
    std::vector<std::pair<DISPID, DISPID>> ranges;
};

const std::vector<PageProperties>& PageTable()
{
    static const std::vector<PageProperties> table{
        {&CLSID_TrivistaGeneralPage, {{3, 7}}},
        {&CLSID_TrivistaXAxisPage, {{1, 2}, {8, 14}, {33, 33}}},
        {&CLSID_TrivistaYAxisPage, {{15, 23}, {34, 34}}},
        {&CLSID_TrivistaZAxisPage, {{24, 32}, {35, 35}}},
        {&CLSID_TrivistaInfoPage, {{36, 45}}},
        {&CLSID_Trivista3DViewPage, {{46, 52}}},
    };
    return table;
}

constexpr DISPID kInfoProperty = 44;
constexpr DISPID kXAxisProperty = 1;
constexpr DISPID kYAxisProperty = 15;
constexpr DISPID kZAxisProperty = 24;

} // namespace

BOOL CUI_TrivistaCtrl::OnMapPropertyToPage(DISPID dispid, CLSID* page, BOOL* optional)
{
    for (const PageProperties& entry : PageTable()) {
        for (const auto& [low, high] : entry.ranges) {
            if (dispid >= low && dispid <= high) {
                if (page)
                    *page = *entry.page;
                return TRUE;
            }
        }
    }
    return COleControl::OnMapPropertyToPage(dispid, page, optional);
}

std::vector<CLSID> CUI_TrivistaCtrl::PropertyFramePages(DISPID initial)
{
    std::vector<CLSID> pages;
    if (initial == 0) {
        for (const PageProperties& entry : PageTable())
            pages.push_back(*entry.page);
        return pages;
    }
    CLSID page{};
    BOOL optional = FALSE;
    if (OnMapPropertyToPage(initial, &page, &optional))
        pages.push_back(page);
    return pages;
}

HRESULT CUI_TrivistaCtrl::ShowPropertyFrame(CUI_TrivistaCtrl* control, DISPID initial)
{
    if (!control)
        return E_POINTER;
    const vell::ComPtr<IDispatch> dispatch(static_cast<IDispatch*>(control));
    // The platform's containers give no ambient locale: the user's.
    const LCID locale = LOCALE_USER_DEFAULT;
    if (m_bPropertyFrameOpen)
        return S_OK;
    m_bPropertyFrameOpen = TRUE;
    std::vector<CLSID> pages;
    try {
        pages = PropertyFramePages(initial);
    } catch (const std::bad_alloc&) {
        m_bPropertyFrameOpen = FALSE;
        return E_OUTOFMEMORY;
    }
    IUnknown* objects[] = {static_cast<IDispatch*>(dispatch.get())};
    OCPFIPARAMS params;
    params.hWndOwner = GetSafeHwnd();
    params.x = 500;
    params.y = 500;
    params.lpszCaption = u"Trivista Control Properties";
    params.cObjects = 1;
    params.lplpUnk = objects;
    params.cPages = static_cast<ULONG>(pages.size());
    params.lpPages = pages.data();
    params.lcid = locale;
    params.dispidInitialProperty = initial;
    // The frame's own answer is not the caller's concern: the frame has closed either way.
    OleCreatePropertyFrameIndirect(&params);
    m_bPropertyFrameOpen = FALSE;
    return S_OK;
}

void CUI_TrivistaCtrl::ShowInfoProperties()
{
    ShowPropertyFrame(this, kInfoProperty);
}

void CUI_TrivistaCtrl::ShowXAxisProperties()
{
    ShowPropertyFrame(this, kXAxisProperty);
}

void CUI_TrivistaCtrl::ShowYAxisProperties()
{
    ShowPropertyFrame(this, kYAxisProperty);
}

void CUI_TrivistaCtrl::ShowZAxisProperties()
{
    ShowPropertyFrame(this, kZAxisProperty);
}

void CUI_TrivistaCtrl::OnControlProperties()
{
    ShowPropertyFrame(this, 0);
}

} // namespace trivista
