// The parameter grid of the design-version parameters dialog: the component grid over the design
// version's global parameters, with its own differences. Edits that change a parameter go to the
// design version's checking and coupling instead of a component; the browse button offers the data
// file types whatever filter the parameter holds; name cells carry no tool tip and a right click
// opens no menu. The owner set with SetOwner is the CDS_DesignVersion being edited.
#pragma once

#include "dialogs/CUIC_ComponentGrid.h"

// The filter the browse button of a file-name global parameter always offers.
inline constexpr const char* DESIGN_VERSION_GRID_FILE_FILTER =
    "File type (*.dat)|*.dat|File type (*.crs)|*.crs|All Files (*.*)|*.*||";

class CUIC_DesignVersionGrid : public CUIC_ComponentGrid {
public:
    CUIC_DesignVersionGrid();

protected:
    BOOL ApplyRecord(IParameter& parameter, const PARAMETER& record, CString& message, LONG& flags) override;
};
