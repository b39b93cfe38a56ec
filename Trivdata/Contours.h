// The result of a single-level contour search: its lines, read through IContours. Created only by
// the data object's searches, never by class identifier.
#pragma once

#include "Trivdata/ContourLine.h"
#include "Trivdata/IContours.h"
#include "platform/com/ComPtr.h"

namespace vell {
class ServerModule;
}

// {BC26739F-16FF-4DBB-ABE4-622AD28A9B2B}
inline constexpr CLSID CLSID_Contours{0xBC26739F, 0x16FF, 0x4DBB, {0xAB, 0xE4, 0x62, 0x2A, 0xD2, 0x8A, 0x9B, 0x2B}};

class Contours final : public vell::ComObject<IContours> {
public:
    // Starts with no reference: the creator fills the lines and hands the object out through
    // QueryInterface. The object counts in `module`'s lock count while it lives (null: nowhere).
    explicit Contours(vell::ServerModule* module);
    Contours(const Contours&) = delete;
    Contours& operator=(const Contours&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;

    HRESULT get_Count(LONG* pnContours) override;
    HRESULT get_ContourSize(LONG nContour, LONG* pnContourSize) override;
    HRESULT get_Contour(LONG nContour, tagDCOORD** ppdContour) override;
    HRESULT get_ContourData(LONG nContour, LONG nIndex, tagDCOORD* pdData) override;

    // Filled by the search before the object is handed out; unchanged afterwards, since clients
    // keep pointers into it.
    ContourLineArray& Lines() { return m_lines; }

private:
    ~Contours() override;

    vell::ServerModule* m_module;
    ContourLineArray m_lines;
};
