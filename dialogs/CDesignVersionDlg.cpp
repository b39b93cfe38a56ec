/*
 * Loads and saves the design version that a parameters dialog edits, and always offers all files
 * in the file dialog. Loading asks for confirmation, reads the file into memory, hands the bytes
 * to the design version's record reader and then refreshes the dialog. A file that cannot be
 * picked or read returns FALSE before the object is touched.
 */
#include "dialogs/CDesignVersionDlg.h"

#include "dialogs/ObjectFile_p.h"
#include "model/CDS_DesignVersion.h"
#include "model/ObjectRecord.h"
#include "platform/base/CArchive.h"

namespace {

constexpr const char* kAllFilesFilter = "All Files (*.*)|*.*||";
constexpr const char* kConfirmLoad = "This operation cannot be undone.\nDo you wish to load this Design Version?";

} // namespace

CDesignVersionDlg::CDesignVersionDlg(UINT nIDTemplate, CWnd* pParent) : CObjectDlgT(nIDTemplate, pParent) {}

BOOL CDesignVersionDlg::LoadFromFile()
{
    CDS_DesignVersion* object = GetObject();
    CString path;
    if (object == nullptr || !vell::AskForFileToLoad({TRUE, kAllFilesFilter, "", ""}, this, kConfirmLoad, path))
        return FALSE;
    std::vector<BYTE> bytes;
    // A file that cannot be read ends here, with no refresh.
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
    CString path;
    if (object == nullptr || !vell::AskForObjectFile({FALSE, kAllFilesFilter, "", ""}, this, path))
        return FALSE;
    return vell::SerializeThroughFile(path, TRUE, [object](CArchive& ar) { object->Serialize(ar); });
}
