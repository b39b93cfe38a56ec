// A named group of a container's children. Its name is what the user sees, its number its place in
// the category list, and its category field the code that the container's children carry in theirs.
#pragma once

#include "framework/CExtObject.h"

class CExtCategory : public CExtObject {
    DECLARE_DYNAMIC(CExtCategory)

public:
    CExtCategory() = default;

    IExtObject* Clone() override;
};
