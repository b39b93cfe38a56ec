// The automation object of one marker and the collection of all markers.
#pragma once

#include "trivista/CGD_Marker.h"
#include "trivista/CoCollection.h"

namespace trivista {

// The dispatch interfaces containers ask the objects for.
inline constexpr IID DIID_IMarker{0xE181A8C4, 0x0473, 0x454B, {0xA3, 0x5B, 0xAB, 0x3E, 0x7D, 0x38, 0xA6, 0x83}};
inline constexpr IID DIID_IMarkers{0xF4BF36C6, 0x0309, 0x4767, {0x9C, 0x8D, 0x24, 0x77, 0xD7, 0xF6, 0x22, 0xFC}};
// Their classes in the control's type library, which no container creates.
inline constexpr CLSID CLSID_Marker{0xB3E65766, 0x0C93, 0x4971, {0xA8, 0x29, 0x86, 0xD3, 0xD0, 0x5B, 0x96, 0xEF}};
inline constexpr CLSID CLSID_Markers{0x80F70852, 0x57CC, 0x4BB3, {0x89, 0x63, 0x5C, 0xE6, 0xD1, 0xB8, 0x98, 0x3B}};

class CoMarker : public CoPointWrapper<CoMarker, CGD_Marker> {
    DECLARE_DYNCREATE(CoMarker)
public:
    static constexpr const IID& kInterfaceId = DIID_IMarker;
    static constexpr DISPID kDispidColor = 1;
    static constexpr DISPID kDispidCaption = 2;
    static constexpr DISPID kDispidDrawLines = 3;
    static constexpr DISPID kDispidSelected = 4;
    static constexpr DISPID kDispidMove = 5;
    static constexpr DISPID kDispidProperties = 6;
    static constexpr DISPID kDispidPosition = 7;

    // Nothing (VT_EMPTY) without a marker, so the property travels as a VARIANT both ways.
    VARIANT GetCaption();
    void SetCaption(VARIANT caption);
    bool GetDrawLines();
    void SetDrawLines(bool on);

    static const vell::DispatchTable& GetDispatchTable();
};

class CoMarkers : public CoCollection<CoMarkers, CoMarker, CGD_Marker> {
    DECLARE_DYNCREATE(CoMarkers)
public:
    static constexpr const IID& kInterfaceId = DIID_IMarkers;
    IDispatch* Add(double x, double y, double z);

    static const vell::DispatchTable& GetDispatchTable();
};

} // namespace trivista
