// The automation interface of the 3D graph data object: its value grid, tick arrays, name, axis
// labels and data source. Dual: the members below are also reachable through IDispatch with the
// dispatch ids given.
#pragma once

#include "platform/com/Dispatch.h"
#include "platform/com/SafeArray.h"

// {E22BFE0E-CEB5-4C3E-BDBB-C54414943F7B}
inline constexpr IID IID_ITrivistaDataObject{0xE22BFE0E, 0xCEB5, 0x4C3E, {0xBD, 0xBB, 0xC5, 0x44, 0x14, 0x94, 0x3F, 0x7B}};
// {FCF87914-0D03-4C71-9904-9DC32D58A510}: a member-less dispinterface marking objects that the
// DataSource property accepts.
inline constexpr IID DIID_ITrivistaDataSource{0xFCF87914, 0x0D03, 0x4C71, {0x99, 0x04, 0x9D, 0xC3, 0x2D, 0x58, 0xA5, 0x10}};

// The class clients create to get a data object: {8D5D1D92-6199-4AEC-900A-EF2724B42BB0}
inline constexpr CLSID CLSID_DataObjectTVX{0x8D5D1D92, 0x6199, 0x4AEC, {0x90, 0x0A, 0xEF, 0x27, 0x24, 0xB4, 0x2B, 0xB0}};

constexpr DISPID DISPID_TRIVDATA_DATA = 1;
constexpr DISPID DISPID_TRIVDATA_TICKSX = 2;
constexpr DISPID DISPID_TRIVDATA_TICKSY = 3;
constexpr DISPID DISPID_TRIVDATA_XLABEL = 4;
constexpr DISPID DISPID_TRIVDATA_YLABEL = 5;
constexpr DISPID DISPID_TRIVDATA_ZLABEL = 6;
constexpr DISPID DISPID_TRIVDATA_VERIFY = 7;
constexpr DISPID DISPID_TRIVDATA_NAME = 8;
constexpr DISPID DISPID_TRIVDATA_DATASOURCE = 9;
constexpr DISPID DISPID_TRIVDATA_DATACELL = 10;

// The value array is two-dimensional VT_R8: dimension 1 (fastest in memory) runs along the Y ticks,
// dimension 2 along the X ticks. Tick arrays are one-dimensional VT_R8. Arrays and strings handed
// out are copies the caller frees; arrays and strings passed in are copied.
struct ITrivistaDataObject : public IDispatch {
    // A copy of the value array; null when there is none.
    virtual HRESULT get_Data(SAFEARRAY** pVal) = 0;
    // Replaces the value array, rescans the range and fires DataChanged. E_INVALIDARG for anything
    // but a two-dimensional VT_R8 array.
    virtual HRESULT putref_Data(SAFEARRAY* newVal) = 0;
    // A copy of the X tick array; null when there is none.
    virtual HRESULT get_TicksX(SAFEARRAY** pVal) = 0;
    // Replaces the X ticks and fires TicksChanged(1). E_INVALIDARG for anything but a one-dimensional
    // VT_R8 array.
    virtual HRESULT putref_TicksX(SAFEARRAY* newVal) = 0;
    virtual HRESULT get_TicksY(SAFEARRAY** pVal) = 0;
    // As putref_TicksX, firing TicksChanged(0).
    virtual HRESULT putref_TicksY(SAFEARRAY* newVal) = 0;
    // Label gets answer null for an absent label; puts store a copy (null: absent) and fire
    // LabelsChanged.
    virtual HRESULT get_XLabel(BSTR* pVal) = 0;
    virtual HRESULT put_XLabel(BSTR newVal) = 0;
    virtual HRESULT get_YLabel(BSTR* pVal) = 0;
    virtual HRESULT put_YLabel(BSTR newVal) = 0;
    virtual HRESULT get_ZLabel(BSTR* pVal) = 0;
    virtual HRESULT put_ZLabel(BSTR newVal) = 0;
    // S_OK when the value array and both tick arrays exist and agree in shape; otherwise the first
    // failing check's result, with error information for the calling thread.
    virtual HRESULT VerifyDataValidity() = 0;
    // The name; an absent or empty name first becomes the next default name "Graph N".
    virtual HRESULT get_Name(BSTR* pVal) = 0;
    // Stores a copy and fires LabelsChanged.
    virtual HRESULT put_Name(BSTR newVal) = 0;
    // The kept data source with a reference for the caller; null and S_FALSE without one.
    virtual HRESULT get_DataSource(IUnknown** pVal) = 0;
    // Null drops the kept source; other objects must answer ITrivistaDataSource.
    virtual HRESULT put_DataSource(IUnknown* newVal) = 0;
    // x indexes dimension 1 (the Y ticks), y dimension 2 (the X ticks); both count from 0.
    // E_UNEXPECTED without a value array, E_INVALIDARG outside it.
    virtual HRESULT get_DataCell(LONG x, LONG y, double* pVal) = 0;
    // Sets one cell, rescans the range and fires DataChanged.
    virtual HRESULT put_DataCell(LONG x, LONG y, double newVal) = 0;

protected:
    ~ITrivistaDataObject() = default;
};
