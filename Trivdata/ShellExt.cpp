/*
 * Implements the property-sheet handler for one selected file. Initialize takes the single path
 * from the shell's drop list, loads it into a DataObjectTVX, and copies its title, labels, grid
 * size and value range into text slots indexed by control id. AddPages hands the shell a ShellPage
 * that forwards each call back to this extension. Edits change only those slots. Apply writes
 * changed titles and labels back to the file. The extension keeps the server module locked for its
 * whole life, and each page holds the extension.
 */
#include "Trivdata/ShellExt.h"

#include "Trivdata/DOThumbnail.h"
#include "Trivdata/DataObjectTVX.h"
#include "platform/base/TextEncoding.h"
#include "platform/com/Bstr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/ServerModule.h"
#include "platform/storage/IStorage.h"

#include <cstdio>
#include <cstring>
#include <new>

void ReleaseStgMedium(STGMEDIUM* medium)
{
    if (!medium)
        return;
    // An owner in pUnkForRelease frees the memory itself, so GlobalFree is used only when there is
    // no owner. Both handles are then cleared, so a second call does nothing.
    if (medium->pUnkForRelease)
        medium->pUnkForRelease->Release();
    else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal)
        GlobalFree(medium->hGlobal);
    medium->hGlobal = nullptr;
    medium->pUnkForRelease = nullptr;
}

namespace {

// The page object the shell holds; it keeps the extension alive until the sheet lets it go.
class ShellPage final : public vell::ComObject<IShellPropertyPage> {
public:
    explicit ShellPage(ShellExt* extension) : m_extension(extension) {}

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (riid == IID_IUnknown || riid == IID_IShellPropertyPage) {
            *object = static_cast<IShellPropertyPage*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    CString Title() override { return ShellExt::kPageTitle; }
    UINT TemplateId() override { return ShellExt::IDD_PROPPAGE; }
    CString GetItemText(int id) override { return m_extension->ItemText(id); }
    BOOL SetItemText(int id, const CString& text) override { return m_extension->EditItem(id, text); }
    HBITMAP Thumbnail(int id, LONG cx, LONG cy) override
    {
        // Only the thumbnail control gets a picture; every other id answers null.
        return id == ShellExt::IDC_THUMBNAIL ? m_extension->MakeThumbnail(cx, cy) : nullptr;
    }
    BOOL Apply(CString* error) override { return m_extension->Apply(error); }

private:
    vell::ComPtr<ShellExt> m_extension;
};

int ItemIndex(int id)
{
    // Maps control ids 201 to 208 onto m_items slots 0 to 7; for example, IDC_XLABEL (206) gives
    // 5. Any other id gives -1.
    return id >= ShellExt::IDC_SIZE && id <= ShellExt::IDC_ZLABEL ? id - ShellExt::IDC_SIZE : -1;
}

CString Narrow(const std::optional<std::u16string>& text)
{
    // An absent string is shown as empty text, and Apply later counts such a slot as changed.
    if (!text)
        return CString();
    return CString(vell::Utf8FromUtf16(*text).c_str());
}

// The one path of a drop list, or none when it names no file or several.
std::optional<std::string> SinglePath(const BYTE* block, std::size_t size)
{
    if (size < sizeof(DROPFILES))
        return std::nullopt;
    DROPFILES head{};
    std::memcpy(&head, block, sizeof head);
    // The offset must point past the head and lie inside the block; otherwise the paths would
    // overlap the head or fall outside the memory.
    if (head.pFiles < sizeof(DROPFILES) || head.pFiles >= size)
        return std::nullopt;
    const char* text = reinterpret_cast<const char*>(block + head.pFiles);
    const std::size_t left = size - head.pFiles;
    // strnlen stops at the block's end, so an unterminated path gives first == left and is
    // refused. An empty first path means the list names no file.
    const std::size_t first = strnlen(text, left);
    if (first == 0 || first >= left)
        return std::nullopt;
    // A second path after the first one's terminator makes a selection of several files.
    if (first + 1 < left && text[first + 1] != '\0')
        return std::nullopt;
    // Example: for "a.tvx\0\0" with 7 bytes left, first is 5 and the byte after its terminator is
    // NUL, so "a.tvx" is returned. For "a\0b\0\0" the 'b' after the first terminator refuses the
    // list.
    return std::string(text, first);
}

} // namespace

ShellExt::ShellExt(vell::ServerModule& module) : m_module(module)
{
    // This lock keeps the server loaded while the extension exists; the destructor's Unlock
    // balances it.
    m_module.Lock();
}

ShellExt::~ShellExt()
{
    if (m_dataObject)
        m_dataObject->Release();
    m_module.Unlock();
}

HRESULT ShellExt::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    // IUnknown is answered through the IShellExtInit base, so every query for IUnknown returns the
    // same pointer.
    if (riid == IID_IUnknown || riid == IID_IShellExtInit)
        *ppvObject = static_cast<IShellExtInit*>(this);
    else if (riid == IID_IShellPropSheetExt)
        *ppvObject = static_cast<IShellPropSheetExt*>(this);
    else {
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT ShellExt::Initialize(LPCITEMIDLIST, IDataObject* pdtobj, HKEY)
{
    if (!pdtobj)
        return E_POINTER;
    // A repeated Initialize drops the earlier file's object first. If a later step fails, no
    // object is left, and Apply and MakeThumbnail then do nothing.
    if (m_dataObject) {
        m_dataObject->Release();
        m_dataObject = nullptr;
    }
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    HRESULT hr = pdtobj->GetData(&format, &medium);
    if (FAILED(hr))
        return hr;
    std::optional<std::string> path;
    // GlobalSize gives the block's allocated size, which bounds every read in SinglePath. If the
    // block fails to lock, path stays empty and the call answers E_FAIL.
    if (const auto* block = static_cast<const BYTE*>(GlobalLock(medium.hGlobal))) {
        path = SinglePath(block, GlobalSize(medium.hGlobal));
        GlobalUnlock(medium.hGlobal);
    }
    // The medium is released before any early return, so its memory never outlives this call.
    ReleaseStgMedium(&medium);
    if (!path)
        return E_FAIL;
    m_fileName = path;

    auto* object = new (std::nothrow) DataObjectTVX(m_module);
    if (!object)
        return E_OUTOFMEMORY;
    // This reference becomes the one m_dataObject keeps; a failed Load gives it back.
    object->AddRef();
    const vell::Bstr name(CString(path->c_str()));
    hr = static_cast<IPersistFile*>(object)->Load(name, STGM_SHARE_DENY_WRITE);
    if (FAILED(hr)) {
        object->Release();
        return hr;
    }
    m_dataObject = object;
    // FillPage reads through m_dataObject, so it must come after the assignment.
    FillPage();
    return S_OK;
}

void ShellExt::FillPage()
{
    DataStreamStrings& strings = m_dataObject->Strings();
    // strings.items holds the title and then the X, Y and Z labels, in slots 0 to 3.
    m_items[ItemIndex(IDC_TITLE)] = Narrow(strings.items[0]);
    m_items[ItemIndex(IDC_XLABEL)] = Narrow(strings.items[1]);
    m_items[ItemIndex(IDC_YLABEL)] = Narrow(strings.items[2]);
    m_items[ItemIndex(IDC_ZLABEL)] = Narrow(strings.items[3]);
    CachedMatrix& grid = m_dataObject->Grid();
    char text[64];
    // The size is shown as the X count by the Y count; for example, counts of 40 and 25 show as
    // "40x25".
    std::snprintf(text, sizeof text, "%dx%d", static_cast<int>(grid.CountX()), static_cast<int>(grid.CountY()));
    m_items[ItemIndex(IDC_SIZE)] = text;
    double minimum = 0.0;
    double maximum = 0.0;
    // Range failures are ignored, so the bounds stay 0.0 and show as "0.000000".
    m_dataObject->get_MinZVal(&minimum);
    m_dataObject->get_MaxZVal(&maximum);
    std::snprintf(text, sizeof text, "%f", minimum);
    m_items[ItemIndex(IDC_MINIMUM)] = text;
    std::snprintf(text, sizeof text, "%f", maximum);
    m_items[ItemIndex(IDC_MAXIMUM)] = text;
}

HRESULT ShellExt::AddPages(LPFNADDPROPSHEETPAGE lpfnAddPage, LPARAM lParam)
{
    auto* page = new (std::nothrow) ShellPage(this);
    if (!page)
        return E_OUTOFMEMORY;
    page->AddRef();
    const BOOL accepted = lpfnAddPage(page, lParam);
    // The shell took its own reference when it accepted; a refused page ends here.
    page->Release();
    return accepted ? S_OK : E_FAIL;
}

CString ShellExt::ItemText(int id) const
{
    const int index = ItemIndex(id);
    // Ids outside 201 to 208 read as empty text.
    return index >= 0 ? m_items[static_cast<std::size_t>(index)] : CString();
}

BOOL ShellExt::EditItem(int id, const CString& text)
{
    const int index = ItemIndex(id);
    if (index < 0)
        return FALSE;
    // Any id in range is accepted, including the size, range and thumbnail slots, but Apply saves
    // only the title and the labels.
    m_items[static_cast<std::size_t>(index)] = text;
    return TRUE;
}

HBITMAP ShellExt::MakeThumbnail(LONG cx, LONG cy)
{
    // A missing data object or a size that is not positive gives no picture rather than an error.
    if (!m_dataObject || cx <= 0 || cy <= 0)
        return nullptr;
    HBITMAP bitmap = nullptr;
    if (FAILED(DOThumbnail::MakeBitmap(m_module, *m_dataObject, cx, cy, DOThumbnail::kInternalColorDepth, &bitmap)))
        return nullptr;
    return bitmap;
}

BOOL ShellExt::Apply(CString* error)
{
    // With nothing loaded there is nothing to save, so the sheet may close.
    if (!m_dataObject || !m_fileName)
        return TRUE;
    DataStreamStrings& strings = m_dataObject->Strings();
    const int ids[4] = {IDC_TITLE, IDC_XLABEL, IDC_YLABEL, IDC_ZLABEL};
    bool changed = false;
    for (std::size_t i = 0; i < 4; ++i) {
        // The slot text is converted from UTF-8 to UTF-16 so it can be compared with the stored
        // strings.
        const std::u16string text = vell::Utf16FromUtf8(static_cast<const char*>(ItemText(ids[i])));
        // An absent string never equals the text, not even an empty one.
        if (strings.items[i] && *strings.items[i] == text)
            continue;
        strings.items[i] = text;
        changed = true;
    }
    if (!changed)
        return TRUE;
    const vell::Bstr name(CString(m_fileName->c_str()));
    // The file is written back under the path it was loaded from, and only when at least one
    // string differed.
    const HRESULT hr = static_cast<IPersistFile*>(m_dataObject)->Save(name, TRUE);
    if (SUCCEEDED(hr))
        return TRUE;
    // The error text comes from ErrorText, and the FALSE return keeps the page open.
    if (error)
        *error = ErrorText(hr);
    return FALSE;
}
