// The last parameter-script error as the main window keeps it: the parameter dialogs read it back to
// show the error beside the parameter that raised it. The main frame, above the dialogs, implements
// this; the model's IScriptFrame is where the record is written.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class IScriptErrorRecord {
public:
    virtual CString GetScriptErrorText() const = 0;
    virtual CString GetScriptParameterName() const = 0;
    // The identifier of the component whose script failed.
    virtual DWORD GetScriptComponentID() const = 0;

protected:
    ~IScriptErrorRecord() = default;
};
