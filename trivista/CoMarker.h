// The automation object of one marker and the collection of all markers.
#pragma once

#include "trivista/CGD_Marker.h"
#include "trivista/CoCollection.h"

class CoMarker : public CoWrapper<CoMarker, CGD_Marker> {
    DECLARE_DYNCREATE(CoMarker)
public:
    static constexpr DISPID kDispidColor = 1;
    static constexpr DISPID kDispidCaption = 2;
    static constexpr DISPID kDispidDrawLines = 3;
    static constexpr DISPID kDispidSelected = 4;
    static constexpr DISPID kDispidMove = 5;
    static constexpr DISPID kDispidProperties = 6;
    static constexpr DISPID kDispidPosition = 7;

    LONG GetColor();
    void SetColor(LONG colour);
    // Nothing (VT_EMPTY) without a marker, so the property travels as a VARIANT both ways.
    VARIANT GetCaption();
    void SetCaption(VARIANT caption);
    bool GetDrawLines();
    void SetDrawLines(bool on);
    bool GetSelected();
    void SetSelected(bool selected);
    bool Move(double x, double y, double z);
    bool Properties();
    bool Position(double* x, double* y, double* z);

    static const vell::DispatchTable& GetDispatchTable();
};

class CoMarkers : public CoCollection<CoMarkers, CoMarker, CGD_Marker> {
    DECLARE_DYNCREATE(CoMarkers)
public:
    IDispatch* Add(double x, double y, double z);

    static const vell::DispatchTable& GetDispatchTable();
};
