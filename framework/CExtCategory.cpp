/*
 * Clones a category by copying this one's fields into a new one.
 */
#include "framework/CExtCategory.h"

IMPLEMENT_DYNAMIC(CExtCategory, CExtObject)

IExtObject* CExtCategory::Clone()
{
    auto* clone = new CExtCategory;
    *clone = *this;
    return clone;
}
