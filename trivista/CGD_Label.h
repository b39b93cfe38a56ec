// The scene's text label, as far as the data sets use it until the scene objects are here: the data
// set's cell-marking label is one of them.
#pragma once

#include "platform/base/WinTypes.h"

class CGD_Label {
public:
    CGD_Label() = default;
    virtual ~CGD_Label() = default;
    CGD_Label(const CGD_Label&) = delete;
    CGD_Label& operator=(const CGD_Label&) = delete;

    // Called once the label stands where it belongs.
    virtual void FinishPlacement() { m_bPlaced = TRUE; }

    BOOL m_bPlaced = FALSE;
};
