// Pictures of ".tvx" data files and of data objects: the value grid painted as a colour map, each
// cell coloured by its value between the grid's minimum (blue) and maximum (red), X running left to
// right and Y bottom to top. Cells are sampled at pixel positions, not averaged.
#pragma once

#include "Trivdata/IExtractImage.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/storage/IPersistFile.h"
#include "platform/storage/IStorage.h"

#include <optional>
#include <string>

class CachedMatrix;
class DataObjectTVX;

namespace vell {
class ServerModule;
}

// {D7E11E95-D7E4-481B-B270-895A90BBB526}
inline constexpr CLSID CLSID_DOThumbnail{0xD7E11E95, 0xD7E4, 0x481B, {0xB2, 0x70, 0x89, 0x5A, 0x90, 0xBB, 0xB5, 0x26}};

class DOThumbnail final : public vell::ComObject<IPersistFile, IExtractImage> {
public:
    static constexpr const char* kDescription = "Trivista Data Object Shell Extension: Thumbnail Generator";
    // The depth internal pictures are made with; recorded only.
    static constexpr DWORD kInternalColorDepth = 32;
    // The colour scale has this many steps from the minimum to the maximum.
    static constexpr int kColorSteps = 1024;

    // Starts with no reference; counts in `module`'s lock count while it lives.
    explicit DOThumbnail(vell::ServerModule& module);
    DOThumbnail(const DOThumbnail&) = delete;
    DOThumbnail& operator=(const DOThumbnail&) = delete;

    // Paints `object` at width by height pixels into a new bitmap (*bitmap, the caller's), with an
    // extractor made for this one picture.
    static HRESULT MakeBitmap(vell::ServerModule& module, DataObjectTVX& object, LONG width, LONG height,
                              DWORD colorDepth, HBITMAP* bitmap);

    // The colour of step c of the scale; steps outside 0..1023 are black.
    static COLORREF StepColor(int c);
    // Paints the grid as a colour map over every pixel of `pixels`, which keeps its size.
    // E_UNEXPECTED when the grid has no values or cannot be locked, or `pixels` is empty. A grid
    // whose values are all equal is blue; cells without a number are black.
    static HRESULT Paint(CachedMatrix& grid, vell::PixelBuffer& pixels);

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;

    // IPersistFile: Load only names the file; Save and SaveCompleted are E_NOTIMPL.
    HRESULT GetClassID(CLSID* pClassID) override;
    HRESULT IsDirty() override;
    HRESULT Load(LPCOLESTR pszFileName, DWORD dwMode) override;
    HRESULT Save(LPCOLESTR pszFileName, BOOL fRemember) override;
    HRESULT SaveCompleted(LPCOLESTR pszFileName) override;
    HRESULT GetCurFile(LPOLESTR* ppszFileName) override;

    // IExtractImage. GetLocation loads only data objects: a file whose stream names another class
    // fails with STG_E_INVALIDHEADER and creates nothing. Extract answers E_OUTOFMEMORY for a size
    // no bitmap can have.
    HRESULT GetLocation(LPOLESTR pszPathBuffer, DWORD cch, DWORD* pdwPriority, const SIZE* prgSize,
                        DWORD dwRecClrDepth, DWORD* pdwFlags) override;
    HRESULT Extract(HBITMAP* phBmpThumbnail) override;

    // GetLocation's work once the data file is open: loads the data object of `storage`, a data
    // file's root, and records the picture's size and depth for Extract.
    HRESULT LoadFromStorage(IStorage* storage, const SIZE& size, DWORD colorDepth);

private:
    ~DOThumbnail() override;
    void DropObject();

    vell::ServerModule& m_module;
    std::optional<std::u16string> m_fileName;
    LONG m_width = 0;
    LONG m_height = 0;
    DWORD m_colorDepth = 0;
    DataObjectTVX* m_object = nullptr;
    // A lent object is not released when the extractor lets go of it.
    bool m_objectOwned = false;
};
