#include "dialogs/CDesignVersionDlg.h"

#include "dialogs/ObjectFile_p.h"
#include "model/CDS_DesignVersion.h"
#include "model/ObjectRecord.h"
#include "platform/base/CArchive.h"
#include "platform/base/UiServices.h"

namespace {

constexpr const char* kAllFilesFilter = "All Files (*.*)|*.*||";
constexpr const char* kConfirmLoad = "This operation cannot be undone.\nDo you wish to load this Design Version?";

} // namespace

CDesignVersionDlg::CDesignVersionDlg(UINT nIDTemplate, CWnd* pParent) : CExtDialog(nIDTemplate, pParent) {}

void CDesignVersionDlg::SetObject(CDS_DesignVersion* pObject)
{
    m_pObject = pObject;
}

CDS_DesignVersion* CDesignVersionDlg::GetObject()
{
    return m_pObject;
}

void CDesignVersionDlg::RefreshFromObject() {}

BOOL CDesignVersionDlg::LoadFromFile()
{
    CDS_DesignVersion* object = GetObject();
    if (object == nullptr)
        return FALSE;
    CString path;
    if (!vell::AskForObjectFile({TRUE, kAllFilesFilter, "", ""}, this, path))
        return FALSE;
    if (AfxMessageBox(kConfirmLoad, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return FALSE;
    std::vector<BYTE> bytes;
    if (!vell::ReadObjectFile(path, bytes))
        return FALSE;
    // The archive exception of a damaged file leaves with the design version as it was, for the
    // command's handling to report.
    vell::ReadDesignVersionRecord(*object, bytes);
    RefreshFromObject();
    return TRUE;
}

BOOL CDesignVersionDlg::SaveToFile()
{
    CDS_DesignVersion* object = GetObject();
    if (object == nullptr)
        return FALSE;
    CString path;
    if (!vell::AskForObjectFile({FALSE, kAllFilesFilter, "", ""}, this, path))
        return FALSE;
    return vell::SerializeThroughFile(path, TRUE, [object](CArchive& ar) { object->Serialize(ar); });
}
