/*
 * Makes the overview tool window of a layout view: both Create overloads end in one CreateEx call
 * with the window class, style and extended style fixed here, and a missing title comes from a
 * string-table entry this file adds to the application's resources.
 */
#include "app/CUI_PanWnd.h"

#include "platform/base/ResourceModule.h"

namespace {

// The window's class: redrawn whole on resizing (class style 0x40), on the window colour (brush 6).
constexpr LPCTSTR kPanWndClass = "CUI_PanWnd";
constexpr DWORD kPanWndStyle = 0xC6800000;
constexpr DWORD kPanWndExStyle = WS_EX_TOOLWINDOW;

struct Strings {
    Strings() { vell::ApplicationResources().AddStrings({{IDS_OVERVIEW_WINDOW, "Overview Window"}}); }
};
// A static object, so the title string is added during static initialization, before any Create
// can load it.
const Strings kStrings;

} // namespace

IMPLEMENT_DYNAMIC(CUI_PanWnd, SECPanWnd)

CUI_PanWnd::CUI_PanWnd(SECPanView* pLayoutView) : SECPanWnd(pLayoutView) {}

CUI_PanWnd::~CUI_PanWnd() = default;

BOOL CUI_PanWnd::Create(int left, int top, int right, int bottom, LPCTSTR lpszTitle)
{
    // Made without a parent window.
    return Create(CRect(left, top, right, bottom), lpszTitle, nullptr);
}

BOOL CUI_PanWnd::Create(CRect rect, LPCTSTR lpszTitle, CWnd* pParentWnd)
{
    CString title;
    if (lpszTitle)
        title = lpszTitle;
    else
        title.LoadString(IDS_OVERVIEW_WINDOW);
    return CreateEx(kPanWndExStyle, kPanWndClass, title, kPanWndStyle, rect, pParentWnd, 0);
}
