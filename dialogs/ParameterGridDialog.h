// What the parameter grids call directly on the dialog above them: the component properties dialog
// and the design-version parameters dialog implement it. The grids find the dialog as their parent
// owner (the top-level window above the tab window) and talk to it only when it is of the kind they
// serve; everything else travels as WM_USER+3 and WM_USER+4 messages.
#pragma once

#include "platform/base/CString.h"

class IParameterGridDialog {
public:
    enum class Kind { Component, DesignVersion };

    // Which of the two parameter dialogs this is.
    virtual Kind GetParameterDialogKind() const = 0;
    // Shows the text in the message line in the colour of the kind; the grids clear the line with an
    // empty text and kind 0x11 whenever their current cell moves.
    virtual void ShowMessage(CString text, int kind) = 0;
    // The context menu of the component dialog, at a point in screen coordinates.
    virtual void ShowScriptMenu(int x, int y) = 0;

protected:
    ~IParameterGridDialog() = default;
};
