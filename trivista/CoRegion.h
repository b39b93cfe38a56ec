// The automation object of one box region and the collection of all regions.
#pragma once

#include "trivista/CGD_Region.h"
#include "trivista/CoCollection.h"

namespace trivista {

// The dispatch interfaces containers ask the objects for.
inline constexpr IID DIID_IRegion{0x6128CDF2, 0xD563, 0x4E81, {0x8E, 0xC7, 0x70, 0x03, 0xED, 0x49, 0x04, 0x15}};
inline constexpr IID DIID_IRegions{0x732B40C1, 0x18DE, 0x4551, {0xA1, 0x38, 0x80, 0x19, 0x35, 0x9A, 0xA4, 0x94}};
// Their classes in the control's type library, which no container creates.
inline constexpr CLSID CLSID_Region{0xD154806E, 0x3B0C, 0x4128, {0xBD, 0x74, 0x9F, 0x59, 0x98, 0xB1, 0x92, 0xE5}};
inline constexpr CLSID CLSID_Regions{0xE9E4B191, 0x555F, 0x4768, {0x8A, 0x24, 0x54, 0xF6, 0xB7, 0xF0, 0xFC, 0xAC}};

class CoRegion : public CoWrapper<CoRegion, CGD_Region> {
    DECLARE_DYNCREATE(CoRegion)
public:
    static constexpr const IID& kInterfaceId = DIID_IRegion;
    static constexpr DISPID kDispidColor = 1;
    static constexpr DISPID kDispidStyle = 2;
    static constexpr DISPID kDispidSpacing = 3;
    static constexpr DISPID kDispidSelected = 4;
    static constexpr DISPID kDispidEnableEvent = 5;
    static constexpr DISPID kDispidMove = 6;
    static constexpr DISPID kDispidProperties = 7;
    static constexpr DISPID kDispidPosition = 8;

    short GetStyle();
    // A style outside 0..3 keeps the old one.
    void SetStyle(short style);
    short GetSpacing();
    void SetSpacing(short spacing);
    bool GetEnableEvent();
    void SetEnableEvent(bool on);
    bool Move(double x1, double y1, double z1, double x2, double y2, double z2);
    bool Position(double* x1, double* y1, double* z1, double* x2, double* y2, double* z2);

    static const vell::DispatchTable& GetDispatchTable();
};

class CoRegions : public CoCollection<CoRegions, CoRegion, CGD_Region> {
    DECLARE_DYNCREATE(CoRegions)
public:
    static constexpr const IID& kInterfaceId = DIID_IRegions;
    IDispatch* Add(double x1, double y1, double z1, double x2, double y2, double z2);

    static const vell::DispatchTable& GetDispatchTable();
};

} // namespace trivista
