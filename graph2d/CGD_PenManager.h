// The process-wide cache of pens for everything the graph control draws: drawing code takes its pens
// from here and never creates or deletes one, so redrawing a curve thousands of times costs no GDI
// handles. Eight stock pens serve printing with colour mapping.
//
// Pens are kept per colour under their width and style together: keying by width alone would hand a
// dashed request the solid pen made first for the same colour and width.
//
// One manager and one set of stock pens exist while at least one graph view holds a ViewReference;
// the last reference to go releases them, so a second view shares the first view's pens rather than
// replacing them under its feet.
#pragma once

#include "platform/base/CMap.h"
#include "platform/base/CObject.h"
#include "platform/base/WinTypes.h"

class CPen;

namespace graph2d {

class CGD_PenManager : public CObject {
public:
    static constexpr int kStockPenCount = 8;

    // The pens of one colour, by width and style.
    struct structPenPointers {
        CMap<ULONGLONG, ULONGLONG, CPen*, CPen*> pens{10};
    };

    CGD_PenManager();
    ~CGD_PenManager() override;
    CGD_PenManager(const CGD_PenManager&) = delete;
    CGD_PenManager& operator=(const CGD_PenManager&) = delete;

    // The cached pen for (style, width, colour), made on first request; the manager keeps it.
    CPen* GetPen(int style, int width, COLORREF colour);
    // Number of pens held; for the tests that show no request makes a pen twice.
    INT_PTR GetPenCount() const;

    // Held by every graph view for its lifetime.
    class ViewReference {
    public:
        ViewReference();
        ~ViewReference();
        ViewReference(const ViewReference&) = delete;
        ViewReference& operator=(const ViewReference&) = delete;
    };

    // The process-wide manager, or null while no view holds a reference.
    static CGD_PenManager* GetPenManager();
    // Stock pen 0 to 7 of the process-wide set; null for any other index or while no view lives.
    static CPen* GetStockPen(int index);
    // The process-wide manager's pen; while no view lives, `fallback` made with the same style,
    // width and colour (the caller keeps it alive while the pen is selected).
    static CPen* GetPenOr(CPen& fallback, int style, int width, COLORREF colour);

private:
    CMap<COLORREF, COLORREF, structPenPointers*, structPenPointers*> m_colours{10};
};

} // namespace graph2d
