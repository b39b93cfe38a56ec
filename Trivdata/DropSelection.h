// A selection of files as a desktop shell hands it to a handler's Initialize: a data object that
// answers CF_HDROP with a drop list of UTF-8 paths in global memory, and nothing else.
#pragma once

#include "Trivdata/ShellContract.h"
#include "platform/com/ComPtr.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Keeps a fixed list of paths and builds a new global block on every GetData call. pUnkForRelease
// is null, so the receiver frees the medium itself.
class DropSelection final : public vell::ComObject<IDataObject> {
public:
    explicit DropSelection(std::vector<std::string> paths) : m_paths(std::move(paths)) {}

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (riid == IID_IUnknown || riid == IID_IDataObject) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (!format || !medium)
            return E_POINTER;
        // Only CF_HDROP in an HGLOBAL is served; any other request is refused with DV_E_FORMATETC.
        if (format->cfFormat != CF_HDROP || !(format->tymed & TYMED_HGLOBAL))
            return kFormatRefused;
        // Each path is followed by a 0, and one more 0 ends the list. For example, "a.tvx" and
        // "b.tvx" become 13 bytes after the header.
        std::string list;
        for (const std::string& path : m_paths)
            list.append(path).push_back('\0');
        list.push_back('\0');
        // GHND zero-fills the block. DROPFILES fields that are not set stay 0, and fWide = 0 marks
        // the names as single-byte characters.
        HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size());
        if (!block)
            return E_OUTOFMEMORY;
        auto* bytes = static_cast<BYTE*>(GlobalLock(block));
        DROPFILES head{};
        // pFiles is the list's offset from the start of the block, which places the list directly
        // after the header.
        head.pFiles = sizeof(DROPFILES);
        std::memcpy(bytes, &head, sizeof head);
        std::memcpy(bytes + sizeof head, list.data(), list.size());
        GlobalUnlock(block);
        *medium = STGMEDIUM{TYMED_HGLOBAL, block, nullptr};
        return S_OK;
    }
    // GetData is the only member here that returns data; every other member answers E_NOTIMPL.
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    // DV_E_FORMATETC: the selection holds no other format.
    static constexpr HRESULT kFormatRefused = static_cast<HRESULT>(0x80040064u);
    std::vector<std::string> m_paths;
};
