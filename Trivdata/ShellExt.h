// The property-sheet handler of ".tvx" data files: one page showing a file's title, axis labels,
// size, value range and thumbnail, where the title and labels can be edited and written back.
#pragma once

#include "Trivdata/ShellContract.h"
#include "platform/base/CString.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ErrorInfo.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>

namespace vell {
class ServerModule;
}
class DataObjectTVX;

// {AC3F246F-0BAC-43F7-BDF3-FE86706D880E}
inline constexpr CLSID CLSID_ShellExt{0xAC3F246F, 0x0BAC, 0x43F7, {0xBD, 0xF3, 0xFE, 0x86, 0x70, 0x6D, 0x88, 0x0E}};

class ShellExt final : public vell::ComObject<IShellExtInit, IShellPropSheetExt> {
public:
    static constexpr const char* kDescription = "Trivista Data Object Shell Extension: Property Page";
    static constexpr const char* kPageTitle = "Trivista Data Object";
    // The shell's key under a file type that names its property-sheet handlers, and this one's name.
    static constexpr const char* kHandlersKey = "ShellEx\\PropertySheetHandlers\\TrivistaShellExt";

    // The page's dialog and controls.
    static constexpr UINT IDD_PROPPAGE = 102;
    static constexpr int IDC_SIZE = 201;
    static constexpr int IDC_TITLE = 202;
    static constexpr int IDC_MINIMUM = 203;
    static constexpr int IDC_MAXIMUM = 204;
    static constexpr int IDC_THUMBNAIL = 205;
    static constexpr int IDC_XLABEL = 206;
    static constexpr int IDC_YLABEL = 207;
    static constexpr int IDC_ZLABEL = 208;

    explicit ShellExt(vell::ServerModule& module);

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;

    // IShellExtInit: exactly one selected file, loaded into a data object of this server.
    HRESULT Initialize(LPCITEMIDLIST pidlFolder, IDataObject* pdtobj, HKEY hkeyProgID) override;
    // IShellPropSheetExt: offers the one page; a refused page is ended at once.
    HRESULT AddPages(LPFNADDPROPSHEETPAGE lpfnAddPage, LPARAM lParam) override;
    HRESULT ReplacePage(UINT, LPFNADDPROPSHEETPAGE, LPARAM) override { return S_OK; }

    // The page's side, used by the page object.
    CString ItemText(int id) const;
    BOOL EditItem(int id, const CString& text);
    HBITMAP MakeThumbnail(LONG cx, LONG cy);
    BOOL Apply(CString* error);

    // The text shown for a failed call's result: the error information's description when the
    // call left one, else the generic forms.
    static CString ErrorText(HRESULT hr);

private:
    ~ShellExt() override;
    void FillPage();

    vell::ServerModule& m_module;
    std::optional<std::string> m_fileName;
    // Kept alive by this one reference and released exactly once, with the extension.
    DataObjectTVX* m_dataObject = nullptr;
    std::array<CString, 8> m_items; // controls 201 to 208
};

inline CString ShellExt::ErrorText(HRESULT hr)
{
    vell::ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.ReleaseAndGetAddressOf()) == S_OK && info) {
        vell::Bstr description;
        if (SUCCEEDED(info->GetDescription(description.Receive())) && !description.IsEmpty()) {
            CString text = description.ToString();
            text.TrimRight("\r\n");
            return text;
        }
    }
    char text[64];
    const auto code = static_cast<unsigned long>(static_cast<ULONG>(hr));
    if (code >= 0x80040201ul && code <= 0x8004FFFFul)
        std::snprintf(text, sizeof text, "IDispatch error #%d", static_cast<int>((code & 0xFFFF) - 0x200));
    else
        std::snprintf(text, sizeof text, "Unknown error 0x%0lX", code);
    return text;
}
