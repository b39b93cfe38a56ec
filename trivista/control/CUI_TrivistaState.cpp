// The control's state for its container: the control archive without the data-set record, kept in a
// file of the container's choice or as a binary value in the current user's registry.
#include "trivista/control/CUI_TrivistaCtrl.h"

#include "trivista/CRegistryKey.h"
#include "trivista/ComError.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Registry.h"

#include <cstdlib>
#include <vector>

namespace trivista {

namespace {

bool IsStateSource(LPCTSTR source, short sourceType)
{
    const bool known = sourceType == CUI_TrivistaCtrl::kStateInRegistry || sourceType == CUI_TrivistaCtrl::kStateInFile;
    return known && source != nullptr && *source != '\0';
}

// Leaves the data sets out of the archive for one save or load, however it ends.
class DataSetsLeftOut {
public:
    explicit DataSetsLeftOut(BOOL& serializeData) : m_serializeData(serializeData) { m_serializeData = FALSE; }
    ~DataSetsLeftOut() { m_serializeData = TRUE; }
    DataSetsLeftOut(const DataSetsLeftOut&) = delete;
    DataSetsLeftOut& operator=(const DataSetsLeftOut&) = delete;

private:
    BOOL& m_serializeData;
};

} // namespace

void CUI_TrivistaCtrl::SaveControlState(LPCTSTR Source, short sourceType)
{
    if (!IsStateSource(Source, sourceType))
        return;
    const DataSetsLeftOut withoutData(m_bSerializeData);
    if (sourceType == kStateInFile)
        SaveSerialize(Source);
    else
        SaveStateToRegistry(Source);
}

void CUI_TrivistaCtrl::LoadControlState(LPCTSTR Source, short sourceType)
{
    if (!IsStateSource(Source, sourceType))
        return;
    // Where the window sits in its container, which the load's layout must not move it from.
    CRect place;
    if (GetSafeHwnd()) {
        GetWindowRect(&place);
        if (CWnd* parent = GetParent())
            parent->ScreenToClient(&place);
    }
    {
        const DataSetsLeftOut withoutData(m_bSerializeData);
        if (sourceType == kStateInFile)
            LoadSerialize(Source);
        else
            LoadStateFromRegistry(Source);
    }
    if (GetSafeHwnd())
        MoveWindow(place.left, place.top, place.Width(), place.Height(), TRUE);
    SetRedrawNeeded();
    Redraw(TRUE);
}

BOOL CUI_TrivistaCtrl::SaveStateToRegistry(const CString& key)
{
    // The archive goes through memory: a shared temporary file would let anyone who can write the
    // current folder read or replace the state on its way.
    std::vector<BYTE> state;
    try {
        CMemFile file;
        CArchive ar(&file, CArchive::store, 4096);
        Serialize(ar);
        ar.Close();
        const auto length = static_cast<std::size_t>(file.GetLength());
        BYTE* data = file.Detach();
        state.assign(data, data + length);
        std::free(data);
    } catch (CException* failed) {
        failed->Delete();
        return FALSE;
    } catch (const trivista::ComError&) {
        return FALSE;
    }

    CRegistryKey registry;
    if (!registry.Open(HKEY_CURRENT_USER, key))
        return FALSE;
    const auto size = static_cast<DWORD>(state.size());
    const bool sizeWritten = registry.SetDWord(kStateSizeValue, size) == ERROR_SUCCESS;
    const bool stateWritten = registry.SetBinary(kStateValue, state.data(), size) == ERROR_SUCCESS;
    return sizeWritten && stateWritten;
}

BOOL CUI_TrivistaCtrl::LoadStateFromRegistry(const CString& key)
{
    CRegistryKey registry;
    if (!registry.Open(HKEY_CURRENT_USER, key))
        return FALSE;
    const DWORD size = registry.GetDWord(kStateSizeValue);
    // The archive's own length decides; a size value that says otherwise belongs to another state.
    DWORD stored = 0;
    if (RegQueryValueEx(registry.GetKey(), kStateValue, nullptr, nullptr, nullptr, &stored) != ERROR_SUCCESS
        || stored == 0 || stored != size)
        return FALSE;
    std::vector<BYTE> state(stored);
    DWORD read = 0;
    if (registry.GetBinary(kStateValue, state.data(), stored, &read) != 1 || read != stored)
        return FALSE;

    try {
        CMemFile file(state.data(), stored);
        CArchive ar(&file, CArchive::load, 4096);
        Serialize(ar);
        ar.Close();
    } catch (CException* refused) {
        refused->Delete();
        return FALSE;
    }
    return TRUE;
}

} // namespace trivista
