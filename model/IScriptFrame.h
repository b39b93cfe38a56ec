// What parameter scripts need of the application's main frame: the window the script host runs
// for, the handler of script errors, and the context of the script being prepared, which an error
// report names.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Messages.h"
#include "platform/script/IActiveScriptErrorHandler.h"

class IScriptFrame : public IActiveScriptErrorHandler {
public:
    virtual HWND GetScriptWindow() = 0;
    // The component, component name and parameter name of the script that runs, and the text a
    // script error then reports.
    virtual void SetScriptComponentID(DWORD id) = 0;
    virtual void SetScriptComponentName(const CString& name) = 0;
    virtual void SetScriptParameterName(const CString& name) = 0;
    virtual void SetScriptErrorText(const CString& text) = 0;

protected:
    ~IScriptFrame() = default;
};
