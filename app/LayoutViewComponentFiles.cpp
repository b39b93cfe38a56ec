// Loading and saving one component's settings: the component's own archive record in a file.
#include "app/CRectObject.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "framework/IComponent.h"
#include "framework/IExtObjectMgr.h"
#include "framework/ILayoutObject.h"
#include "framework/IParameterMgr.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_SystemManager.h"
#include "model/ObjectRecord.h"
#include "platform/base/AsideFile.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/CMemFile.h"
#include "platform/base/OutsideFile.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/WinApp.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The filter uses the file dialog's "text|pattern||" form and is used only when the component
// offers none. The folder is a relative path, so it resolves against the working directory, which
// OFN_NOCHANGEDIR keeps the dialog from changing.
constexpr const char* AllFilesFilter = "All Files (*.*)|*.*||";
constexpr const char* ComponentsFolder = "./Components";
constexpr const char* CannotReadComponentFile = "The component file cannot be read.";
constexpr const char* CannotWriteComponentFile = "The component file cannot be created.";
constexpr const char* LoadQuestion = "This operation cannot be undone.\nDo you wish to load this component?";

IComponent* ComponentOf(IExtObject* object)
{
    // A null object answers null without being queried, so the callers need only one test.
    return object != nullptr ? vell::QueryBorrowed<IComponent>(object, IID_IComponent) : nullptr;
}

ILayoutObject* LayoutObjectOf(IExtObject* object)
{
    return object != nullptr ? vell::QueryBorrowed<ILayoutObject>(object, IID_ILayoutObject) : nullptr;
}

// The children's identity (parent identifier, number) of the component's four managers in order.
using Identities = std::vector<std::vector<std::pair<DWORD, int>>>;

// The order parameters, ports, graphs, results is fixed. ChildIdentities and
// RestoreChildIdentities pair their lists by this index.
std::vector<IExtObjectMgr*> ManagersOf(IComponent* component)
{
    return {component->GetParameters(), component->GetPorts(), component->GetGraphs(), component->GetResults()};
}

Identities ChildIdentities(IComponent* component)
{
    Identities identities;
    for (IExtObjectMgr* manager : ManagersOf(component)) {
        // A list is added even for a null manager, so the list at index m always belongs to
        // manager m.
        std::vector<std::pair<DWORD, int>>& list = identities.emplace_back();
        if (manager == nullptr)
            continue;
        for (POSITION position = manager->GetHeadPosition(); position != nullptr;) {
            IExtObject* child = manager->GetNext(position);
            list.emplace_back(child->GetParentID(), child->GetNumber());
        }
    }
    return identities;
}

// Identities are restored by position: the i-th child of each manager takes the i-th saved pair.
// If the file brought 2 ports where 3 were saved, those 2 take the first two pairs. Children
// beyond the saved count keep what the file gave them.
void RestoreChildIdentities(IComponent* component, const Identities& identities)
{
    const std::vector<IExtObjectMgr*> managers = ManagersOf(component);
    for (std::size_t m = 0; m < managers.size() && m < identities.size(); ++m) {
        if (managers[m] == nullptr)
            continue;
        std::size_t index = 0;
        for (POSITION position = managers[m]->GetHeadPosition(); position != nullptr && index < identities[m].size();
             ++index) {
            IExtObject* child = managers[m]->GetNext(position);
            child->SetParentID(identities[m][index].first);
            child->SetNumber(identities[m][index].second);
        }
    }
}

bool ReadWholeFile(const CString& path, std::vector<BYTE>& bytes, vell::OutsideFileError& refusal)
{
    std::string text;
    // The read is bounded by MaxComponentFileBytes. A refused file leaves the reason in `refusal`
    // for the caller's message.
    if (!vell::ReadOutsideFile(path, CDS_ComponentRegistration::MaxComponentFileBytes, text, &refusal))
        return false;
    bytes.assign(text.begin(), text.end());
    return true;
}

// The fixed text over a line that names the file and the cause.
void ReportUnreadComponentFile(const CString& why)
{
    AfxMessageBox(CString(CannotReadComponentFile) + "\n" + why, MB_OK | MB_ICONSTOP);
}

// The dialog's extension and filter: the component's own, else none and every file.
std::pair<CString, CString> FileTypesOf(IExtObject* object)
{
    CString extension;
    CString filter;
    if (IComponent* component = ComponentOf(object)) {
        extension = component->GetFileExtension();
        filter = component->GetFileFilter();
    }
    // An empty filter from the component, or no component at all, falls back to the all-files
    // filter.
    if (filter.IsEmpty())
        filter = AllFilesFilter;
    return {extension, filter};
}

// Asks for a file of the object's type in the components folder, to open or to save; nothing when
// the user cancels.
std::optional<CString> AskComponentFile(BOOL open, IExtObject* object, CWnd* parent)
{
    const auto [extension, filter] = FileTypesOf(object);
    // An empty extension is passed as null, so the dialog appends no default extension.
    // OFN_OVERWRITEPROMPT matters only when saving.
    CFileDialog dialog(open, extension.IsEmpty() ? nullptr : static_cast<const char*>(extension), nullptr,
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR, filter, parent);
    dialog.m_ofn.lpstrInitialDir = ComponentsFolder;
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return dialog.GetPathName();
}

} // namespace

BOOL CVellich_DesignLayoutView::LoadObjectFromFile(IExtObject* object, const CString& path)
{
    if (object == nullptr) {
        AfxMessageBox(CannotReadComponentFile, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    std::vector<BYTE> bytes;
    vell::OutsideFileError refusal;
    if (!ReadWholeFile(path, bytes, refusal)) {
        ReportUnreadComponentFile(refusal.GetErrorMessage());
        return FALSE;
    }
    // An empty file is refused before the record is parsed, with its own reason.
    if (bytes.empty()) {
        ReportUnreadComponentFile(vell::OutsideFileText(path, "is empty"));
        return FALSE;
    }
    if (!vell::ReadObjectRecord(object, bytes)) {
        ReportUnreadComponentFile(vell::OutsideFileText(path, vell::kObjectRecordRefused));
        return FALSE;
    }
    return TRUE;
}

BOOL CVellich_DesignLayoutView::SaveObjectToFile(IExtObject* object, const CString& path)
{
    if (object == nullptr)
        return FALSE;
    // The record is first built in memory, so an exception during Serialize leaves the disk
    // untouched.
    CMemFile memory(4096);
    try {
        CArchive ar(&memory, CArchive::store, 4096);
        object->Serialize(&ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox(CannotWriteComponentFile, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    const UINT length = static_cast<UINT>(memory.GetLength());
    // Detach gives the buffer to this function, which frees it once the write is done, whatever
    // its outcome.
    BYTE* bytes = memory.Detach();
    // Written beside the target and renamed over it, so a failed save leaves the previous file.
    vell::AsideFile aside;
    // The chain stops at the first step that fails. Abandon then discards whatever was reserved
    // beside the target.
    const bool written = aside.Reserve(static_cast<const char*>(path)) && aside.Write(bytes, length)
        && aside.Commit(vell::AsideFile::Permissions::KeepTarget);
    free(bytes);
    if (!written) {
        aside.Abandon();
        AfxMessageBox(CannotWriteComponentFile, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    return TRUE;
}

void CVellich_DesignLayoutView::LoadComponent()
{
    CVellich_DesignDoc* document = GetDocument();
    if (document == nullptr || document->GetCurrentDesignVersion() == nullptr || m_Selection.GetCount() != 1)
        return;
    IExtObject* object = m_Selection.GetHead();
    IComponent* component = ComponentOf(object);
    ILayoutObject* layoutObject = LayoutObjectOf(object);
    if (component == nullptr || layoutObject == nullptr)
        return;

    // The rectangle, parent identifier, number and child identities are saved before the read,
    // because the record may carry the file's values. They are put back afterwards so the object
    // keeps its place and identifiers in this design version.
    const CRect rect = layoutObject->GetRect();
    const DWORD parentId = object->GetParentID();
    const int number = object->GetNumber();
    const Identities identities = ChildIdentities(component);

    const std::optional<CString> path = AskComponentFile(TRUE, object, this);
    if (!path)
        return;
    // The question comes only after a file is chosen. A load records no undo step.
    if (AfxMessageBox(LoadQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!LoadObjectFromFile(object, *path))
        return;

    layoutObject->SetRect(rect, TRUE);
    object->SetParentID(parentId);
    object->SetNumber(number);
    RestoreChildIdentities(component, identities);

    if (IExtObjectMgr* parameters = component->GetParameters()) {
        if (auto* parameterMgr = vell::QueryBorrowed<IParameterMgr>(parameters, IID_IParameterMgr))
            parameterMgr->SetAllParameters(TRUE);
    }
    // The system manager is told of the change, and every view repaints the object's bounding
    // rectangle grown by 20 on each side.
    if (CDS_SystemManager* systemManager = GetSystemManager())
        systemManager->UpdateComponent(object->GetID(), UPDATE_ACTION_CHANGED, 0);
    CRect outline = layoutObject->GetBoundingRect();
    outline.InflateRect(20, 20);
    CRectObject hint(outline);
    document->UpdateAllViews(nullptr, HINT_RECT, &hint);
}

void CVellich_DesignLayoutView::SaveComponentAs()
{
    CVellich_DesignDoc* document = GetDocument();
    // Save takes the same single-selection guard but does not require a component. For any other
    // object the dialog offers all files with no default extension.
    if (document == nullptr || document->GetCurrentDesignVersion() == nullptr || m_Selection.GetCount() != 1)
        return;
    IExtObject* object = m_Selection.GetHead();
    if (const std::optional<CString> path = AskComponentFile(FALSE, object, this))
        SaveObjectToFile(object, *path);
}
