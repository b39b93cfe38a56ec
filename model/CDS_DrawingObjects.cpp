// The factory of the drawing objects, declared with the layout object in the framework: the
// drawing tools and the layout reader make the five kinds by the name stored with them.
#include "framework/CDS_LayoutObject.h"

#include "model/CDS_BitmapBox.h"
#include "model/CDS_Circle.h"
#include "model/CDS_Line.h"
#include "model/CDS_Rectangle.h"
#include "model/CDS_TextLabel.h"

#include <cstring>

namespace {

template <typename Kind>
CDS_LayoutObject* Make()
{
    return new Kind;
}

struct DrawingKind {
    const char* name;
    CDS_LayoutObject* (*make)();
};

constexpr DrawingKind kDrawingKinds[] = {
    {CDS_Circle::KindName, Make<CDS_Circle>},
    {CDS_Line::KindName, Make<CDS_Line>},
    {CDS_Rectangle::KindName, Make<CDS_Rectangle>},
    {CDS_TextLabel::KindName, Make<CDS_TextLabel>},
    {CDS_BitmapBox::KindName, Make<CDS_BitmapBox>},
};

} // namespace

IExtObject* CDS_LayoutObject::CreateByKind(const CLSID&, const char* kind)
{
    if (!kind)
        return nullptr;
    for (const DrawingKind& candidate : kDrawingKinds) {
        if (std::strcmp(candidate.name, kind) != 0)
            continue;
        IExtObject* object = candidate.make();
        object->AddRef();
        return object;
    }
    return nullptr;
}
