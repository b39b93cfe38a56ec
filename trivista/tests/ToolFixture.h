// The tool manager as the control binds it: a control window with its hint static on the offscreen
// platform, the recording host and the scene. The test calls tools.Init once its scene is set up.
#pragma once

#include "trivista/CGD_Object.h"
#include "trivista/CGD_ToolManager.h"
#include "trivista/tests/SceneFixture.h"
#include "platform/qt/Wnd.h"

#include <string>

namespace trivista {

namespace trivista_test {

class ToolFixture : public SceneFixture {
protected:
    ToolFixture()
    {
        control.CreateEx(0, nullptr, "control", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0);
        hint.Create(nullptr, "Info bar", WS_CHILD | WS_VISIBLE, CRect(0, 280, 400, 300), &control, 2);
        control.ShowWindow(SW_SHOW);
        host.control = control.GetSafeHwnd();
        host.hint = hint.GetSafeHwnd();
        host.tools = &tools;
    }
    ~ToolFixture() override
    {
        tools.ResetTool();
        manager.RemoveAll();
        hint.DestroyWindow();
        control.DestroyWindow();
    }

    // The current tool when it is of the class, else null.
    template <class Tool>
    Tool* Current()
    {
        return dynamic_cast<Tool*>(tools.GetCurrentTool());
    }

    std::string HintText()
    {
        CString text;
        hint.GetWindowText(text);
        return static_cast<const char*>(text);
    }

    CWnd control;
    CWnd hint;
    CGD_ToolManager tools;
};

} // namespace trivista_test

} // namespace trivista
