// The automation object of one label and the collection of all labels.
#pragma once

#include "trivista/CGD_Label.h"
#include "trivista/CoCollection.h"

class CoLabel : public CoWrapper<CoLabel, CGD_Label> {
    DECLARE_DYNCREATE(CoLabel)
public:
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

    LONG GetColor();
    void SetColor(LONG colour);
    bool GetSelected();
    void SetSelected(bool selected);
    bool GetDrawLine();
    void SetDrawLine(bool on);
    bool GetAppendCoordinates();
    void SetAppendCoordinates(bool on);
    short GetStyle();
    void SetStyle(short style);
    CString GetCaption();
    void SetCaption(CString caption);
    bool Move(double x, double y, double z);
    bool MoveText(double x, double y, double z);
    bool Properties();
    bool Position(double* x, double* y, double* z);

    static const vell::DispatchTable& GetDispatchTable();
};

class CoLabels : public CoCollection<CoLabels, CoLabel, CGD_Label> {
    DECLARE_DYNCREATE(CoLabels)
public:
    IDispatch* Add(CString caption, double x, double y, double z);

    static const vell::DispatchTable& GetDispatchTable();
};
