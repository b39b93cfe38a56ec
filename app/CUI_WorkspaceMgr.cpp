/*
 * The stored main-frame title keeps only what precedes the first " - ": "A - B - C" gives "A", and
 * a title without it is kept whole.
 */
#include "app/CUI_WorkspaceMgr.h"

IMPLEMENT_DYNCREATE(CUI_WorkspaceMgr, SECWorkspaceManagerEx)

CString CUI_WorkspaceMgr::StoredTitle(const CString& strWindowText) const
{
    const int separator = strWindowText.Find(" - ");
    return separator < 0 ? strWindowText : strWindowText.Left(separator);
}
