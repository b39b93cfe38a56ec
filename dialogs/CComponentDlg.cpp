/*
 * Loads and saves the component that a properties dialog edits. Both commands build a file request
 * from the component's own filter and extension, fall back to all files, and hand the chosen path
 * to the shared object-file helpers. Loading asks for confirmation, reads the whole file into
 * memory, and refreshes the dialog only after the component has taken the bytes in. A missing file
 * ends without a message box; any other failure is reported in one.
 */
#include "dialogs/CComponentDlg.h"

#include "dialogs/ObjectFile_p.h"
#include "framework/IComponent.h"
#include "framework/IExtObject.h"
#include "model/ObjectRecord.h"
#include "platform/base/CArchive.h"
#include "platform/base/OutsideFile.h"
#include "platform/base/UiServices.h"

namespace {

constexpr const char* kAllFilesFilter = "All Files (*.*)|*.*||";
// Component files live below the current folder.
constexpr const char* kComponentFolder = "./Components";
constexpr const char* kConfirmLoad = "This operation cannot be undone.\nDo you wish to load this component?";
constexpr const char* kCannotReadComponentFile = "The component file cannot be read.";

// The component's own filter and extension when the object is a component, else all files.
vell::ObjectFileDialog FileDialogFor(IExtObject* object, BOOL open)
{
    vell::ObjectFileDialog request{open, kAllFilesFilter, "", kComponentFolder};
    IComponent* component = nullptr;
    // QueryInterface adds a reference when it succeeds, so the interface is released once its
    // filter and extension are copied. An object without IComponent keeps the all-files request.
    if (SUCCEEDED(object->QueryInterface(IID_IComponent, reinterpret_cast<void**>(&component))) && component) {
        request.filter = component->GetFileFilter();
        request.defaultExt = component->GetFileExtension();
        component->Release();
    }
    return request;
}

} // namespace

CComponentDlg::CComponentDlg(UINT nIDTemplate, CWnd* pParent) : CObjectDlgT(nIDTemplate, pParent) {}

BOOL CComponentDlg::LoadFromFile()
{
    IExtObject* object = GetObject();
    CString path;
    if (object == nullptr || !vell::AskForFileToLoad(FileDialogFor(object, TRUE), this, kConfirmLoad, path))
        return FALSE;
    std::vector<BYTE> bytes;
    vell::OutsideFileError refusal;
    const BOOL read = vell::ReadObjectFile(path, bytes, &refusal);
    if (!read && refusal.IsMissing())
        return FALSE; // the dialog's message line says the component was not loaded
    if (!read || !vell::ReadObjectRecord(object, bytes)) {
        // The text names the cause: the refused record when the file was read, or the file error's
        // own message when reading failed.
        const CString why = read ? vell::OutsideFileText(path, vell::kObjectRecordRefused) : refusal.GetErrorMessage();
        AfxMessageBox(CString(kCannotReadComponentFile) + "\n" + why, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    // The refresh runs only after the record was taken in, so a refused file leaves the controls
    // as they were.
    RefreshFromObject();
    return TRUE;
}

BOOL CComponentDlg::SaveToFile()
{
    IExtObject* object = GetObject();
    CString path;
    if (object == nullptr || !vell::AskForObjectFile(FileDialogFor(object, FALSE), this, path))
        return FALSE;
    return vell::SerializeThroughFile(path, TRUE, [object](CArchive& ar) { object->Serialize(&ar); });
}
