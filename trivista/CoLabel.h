// The automation object of one label and the collection of all labels.
#pragma once

#include "trivista/CGD_Label.h"
#include "trivista/CoCollection.h"

namespace trivista {

// The dispatch interfaces containers ask the objects for.
inline constexpr IID DIID_ILabel{0x97292C1C, 0xE0C2, 0x4028, {0x9A, 0xF2, 0x51, 0xA2, 0x97, 0x2A, 0x33, 0x37}};
inline constexpr IID DIID_ILabels{0xC790D087, 0x0A56, 0x44C0, {0xB2, 0xA9, 0xB1, 0xE9, 0x7B, 0xF1, 0x4F, 0x24}};
// Their classes in the control's type library, which no container creates.
inline constexpr CLSID CLSID_Label{0xF3434E7F, 0x9ABF, 0x48E0, {0xBC, 0x83, 0xF0, 0x30, 0x51, 0x68, 0x29, 0x74}};
inline constexpr CLSID CLSID_Labels{0x45868E3C, 0xB04D, 0x4887, {0x91, 0x75, 0x67, 0x58, 0x6D, 0x36, 0x35, 0x9C}};

class CoLabel : public CoPointWrapper<CoLabel, CGD_Label> {
    DECLARE_DYNCREATE(CoLabel)
public:
    static constexpr const IID& kInterfaceId = DIID_ILabel;
    static constexpr DISPID kDispidColor = 1;
    static constexpr DISPID kDispidSelected = 2;
    static constexpr DISPID kDispidDrawLine = 3;
    static constexpr DISPID kDispidAppendCoordinates = 4;
    static constexpr DISPID kDispidStyle = 5;
    static constexpr DISPID kDispidCaption = 6;
    static constexpr DISPID kDispidMove = 7;
    static constexpr DISPID kDispidMoveText = 8;
    static constexpr DISPID kDispidProperties = 9;
    static constexpr DISPID kDispidPosition = 10;

    // Unlike the others, a label is drawn again only when its selection changes.
    void SetSelected(bool selected);
    bool GetDrawLine();
    void SetDrawLine(bool on);
    bool GetAppendCoordinates();
    void SetAppendCoordinates(bool on);
    short GetStyle();
    void SetStyle(short style);
    CString GetCaption();
    void SetCaption(CString caption);
    bool MoveText(double x, double y, double z);

    static const vell::DispatchTable& GetDispatchTable();
};

class CoLabels : public CoCollection<CoLabels, CoLabel, CGD_Label> {
    DECLARE_DYNCREATE(CoLabels)
public:
    static constexpr const IID& kInterfaceId = DIID_ILabels;
    IDispatch* Add(CString caption, double x, double y, double z);

    static const vell::DispatchTable& GetDispatchTable();
};

} // namespace trivista
