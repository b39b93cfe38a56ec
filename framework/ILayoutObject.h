// The interface of everything placed on a layout: components, drawing objects and links. The
// layout view moves, flips, frames and draws objects through it. Part of the plug-in contract: the
// slots keep this order. Its QueryInterface, AddRef and Release are the object's own.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/Guid.h"
#include "platform/com/Unknown.h"

class CDC;

// {A95EE8FE-9609-47E6-863F-417F2FF4EAC2}
inline constexpr IID IID_ILayoutObject{0xA95EE8FE, 0x9609, 0x47E6, {0x86, 0x3F, 0x41, 0x7F, 0x2F, 0xF4, 0xEA, 0xC2}};

struct ILayoutObject : IUnknown {
    // 3: the kind of object, as the creating class sets it (drawing objects: "Circle", "Line", ...).
    virtual CString GetTypeName() = 0;
    // 4: the identifier of ILayoutObject itself for every class of the system.
    virtual GUID GetTypeGUID() = 0;
    // 5: the library the object comes from, as the creating class sets it.
    virtual CString GetLibraryName() = 0;
    // 6: TRUE when the object is mirrored left to right, which the rectangle itself records by a
    // right edge left of its left edge.
    virtual BOOL IsFlipped() = 0;
    // 7: makes the object flipped; an object that already is stays as it is.
    virtual void Flip() = 0;
    // 8: the rectangle with whatever the object draws around it, in layout units.
    virtual CRect GetBoundingRect() = 0;
    // 9: stores the rectangle; with keepFlip TRUE an object that was flipped stays flipped with the
    // new extent, otherwise the rectangle is taken as passed (flipped or not).
    virtual void SetRect(CRect rect, BOOL keepFlip) = 0;
    // 10: the rectangle as stored, flipped or not.
    virtual CRect GetRect() = 0;
    // 11, 12: the style of the selection frame the layout view draws around the object.
    virtual void SetTrackerStyle(LONG style) = 0;
    virtual LONG GetTrackerStyle() = 0;
    // 13: draws the object in layout units.
    virtual void Draw(CDC* dc) = 0;

protected:
    ~ILayoutObject() = default;
};
