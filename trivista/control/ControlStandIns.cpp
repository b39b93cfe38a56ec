#include "trivista/control/ControlStandIns.h"

#include "trivista/CGD_GraphObjectList.h"
#include "trivista/control/CUI_TrivistaCtrl.h"
#include "platform/base/CArchive.h"
#include "trivista/CRegistryKey.h"
#include "trivista/IGraphHost.h"
#include "platform/base/Registry.h"
#include "platform/base/UiServices.h"

#include <algorithm>

namespace {

// The window's rectangle in its parent's client coordinates.
CRect RectInParent(const CWnd& window)
{
    CRect rect;
    window.GetWindowRect(&rect);
    if (CWnd* parent = window.GetParent())
        parent->ScreenToClient(&rect);
    return rect;
}

} // namespace

BOOL CToolsCtrl::Create(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id, const char* caption)
{
    m_record.caption = caption;
    return CreateEx(exStyle, nullptr, caption, style, rect, parent, id);
}

void CToolsCtrl::Record::Write(CArchive& ar) const
{
    ar << tag << stripFlags << state << caption;
    ar << LONG{rect.top} << LONG{rect.bottom} << LONG{rect.left} << LONG{rect.right};
    ar << dragLimitsSet;
    ar << LONG{dragLimits.top} << LONG{dragLimits.bottom} << LONG{dragLimits.left} << LONG{dragLimits.right};
    ar << menuMode;
}

void CToolsCtrl::Record::Read(CArchive& ar)
{
    Record read;
    ar >> read.tag >> read.stripFlags >> read.state >> read.caption;
    ar >> read.rect.top >> read.rect.bottom >> read.rect.left >> read.rect.right;
    ar >> read.dragLimitsSet;
    ar >> read.dragLimits.top >> read.dragLimits.bottom >> read.dragLimits.left >> read.dragLimits.right;
    ar >> read.menuMode;
    *this = read;
}

void CToolsCtrl::Serialize(CArchive& ar)
{
    if (!GetSafeHwnd())
        return;
    if (ar.IsStoring()) {
        GetRecord().Write(ar);
        return;
    }
    Record record;
    record.Read(ar);
    ApplyRecord(record);
}

CToolsCtrl::Record CToolsCtrl::GetRecord() const
{
    Record record = m_record;
    if (GetSafeHwnd())
        record.rect = RectInParent(*this);
    return record;
}

void CToolsCtrl::ApplyRecord(const Record& record)
{
    m_record = record;
    if (!GetSafeHwnd())
        return;
    const RECT& r = record.rect;
    SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_SHOWWINDOW);
    m_record.rect = RectInParent(*this);
}

// ---- the window set -------------------------------------------------------------------------

void CUI_TrivistaCtrl::SaveWindowSet(CUI_WindowSet* out)
{
    if (!out) {
        if (!m_pWindowSet)
            m_pWindowSet = new CUI_WindowSet;
        out = m_pWindowSet;
    }
    auto shown = [](const CWnd& window, BOOL missing) {
        return window.GetSafeHwnd() ? static_cast<BOOL>(window.IsWindowVisible()) : missing;
    };
    out->title = shown(m_TitleText, TRUE);
    out->infoBar = shown(m_HintText, TRUE);
    out->infoWindow = shown(m_InfoWnd, m_bInfoVisible);
    out->legend = shown(m_Legend, m_bLegendVisible);
    out->navigator = m_3DView.GetSafeHwnd() ? m_3DView.IsNavigatorVisible() : TRUE;
}

void CUI_TrivistaCtrl::RestoreWindowSet(const CUI_WindowSet* set)
{
    if (!set) {
        if (!m_pWindowSet) {
            SaveWindowSet(nullptr);
            return;
        }
        set = m_pWindowSet;
    }
    auto show = [](CWnd& window, BOOL shown) {
        if (window.GetSafeHwnd())
            window.ShowWindow(shown ? SW_SHOW : SW_HIDE);
    };
    show(m_TitleText, set->title);
    show(m_MenuStrip, set->title);
    show(m_LegendStrip, set->title);
    show(m_HintText, set->infoBar);
    show(m_InfoWnd, set->infoWindow);
    show(m_Legend, set->legend);
    if (m_3DView.GetSafeHwnd())
        m_3DView.ShowNavigator(set->navigator);
}
