// What takes the folder chosen in the library folder panel: the component library bar, which lives
// above the dialogs and implements this.
#pragma once

#include "platform/base/CString.h"

class ILibraryFolderTarget {
public:
    // Fills the bar with the component types of the folder (a path of names each followed by "/").
    virtual void LoadFolder(const CString& path) = 0;

protected:
    ~ILibraryFolderTarget() = default;
};
