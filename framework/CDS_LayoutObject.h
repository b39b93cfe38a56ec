// The base of everything placed on a layout: components, drawing objects and links. It adds a
// rectangle in layout units, whose right edge left of its left edge records that the object is
// mirrored, a selection-frame style, and the type and library names the derived classes set.
#pragma once

#include "framework/CExtObject.h"
#include "framework/ILayoutObject.h"
#include "platform/base/Geometry.h"

// The selection frame style every new object starts with.
inline constexpr LONG LAYOUT_TRACKER_STYLE_DEFAULT = 3;

class CDS_LayoutObject : public CExtObject, public ILayoutObject {
    DECLARE_DYNAMIC(CDS_LayoutObject)

public:
    CDS_LayoutObject();
    ~CDS_LayoutObject() override = default;

    // The design object copy, then the tracker style (through the interface) and the rectangle;
    // the names stay this object's own.
    CDS_LayoutObject& operator=(const CDS_LayoutObject& other);

    // A new drawing object of the kind named exactly ("Circle", "Line", "Rectangle", "TextLabel",
    // "BitmapBox"), holding one reference; null for a null or any other kind name. The class
    // identifier is not used. The design model library defines it, since that is where the kinds live.
    static IExtObject* CreateByKind(const CLSID& classId, const char* kind);

    // The design object record, the stored rectangle (16 bytes) and the tracker style. The names
    // are not written: the derived class sets them again when it is made for loading.
    using CExtObject::Serialize;
    void Serialize(CArchive& ar) override;

    // IUnknown, shared by both interfaces.
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return CExtObject::AddRef(); }
    ULONG Release() override { return CExtObject::Release(); }

    // IExtObject: components and drawing objects are numbered in one list per layout, so every
    // placed object has a component-kind identifier.
    DWORD GetID() override;

    // ILayoutObject
    CString GetTypeName() override;
    GUID GetTypeGUID() override;
    CString GetLibraryName() override;
    BOOL IsFlipped() override;
    void Flip() override;
    CRect GetBoundingRect() override;
    void SetRect(CRect rect, BOOL keepFlip) override;
    CRect GetRect() override;
    void SetTrackerStyle(LONG style) override;
    LONG GetTrackerStyle() override;
    void Draw(CDC* dc) override;

protected:
    CRect m_rect;
    LONG m_nTrackerStyle = LAYOUT_TRACKER_STYLE_DEFAULT;
    CString m_strLibraryName;
    CString m_strTypeName;
};
