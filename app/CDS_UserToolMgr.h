// The tool set of one layout view: one instance of every layout tool and the index of the current
// one (initially the Layout tool, 8). The commands that choose tools and their states are in the
// table (ToolCommands).
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/CArray.h"
#include "platform/base/WinTypes.h"

class CGM_UserTool;

// The tool indexes.
enum LayoutToolIndex : int {
    ToolSelect = 0,
    ToolDraw = 1,
    ToolLink = 2,
    ToolMonitor = 3,
    ToolZoom = 4,
    ToolDoc = 5,
    ToolDrawInputPort = 6,
    ToolDrawOutputPort = 7,
    ToolLayout = 8,
    ToolCircle = 9,
    ToolRect = 10,
    ToolLine = 11,
    ToolLabel = 12,
    ToolBitmap = 13,
};

// When a tool's command is enabled.
enum class ToolCommandState {
    LayoutTab,                 // the active child frame shows its "Layout" tab
    LayoutTabWithObjects,      // and the current design version holds at least one object
    LayoutTabInsideSubsystem,  // and a subsystem is entered
};

struct ToolCommand {
    UINT id;
    int tool;
    ToolCommandState state;
};

class CDS_UserToolMgr : public CObject {
public:
    CDS_UserToolMgr();
    ~CDS_UserToolMgr() override;
    CDS_UserToolMgr(const CDS_UserToolMgr&) = delete;
    CDS_UserToolMgr& operator=(const CDS_UserToolMgr&) = delete;

    // Makes the tool current and calls its OnActivate; the previous tool is not told.
    void SelectTool(int nTool);
    CGM_UserTool* GetCurrentTool();
    int GetCurrentToolIndex() const { return m_nCurrentTool; }
    // The tool of that index, null outside the table.
    CGM_UserTool* GetTool(int nTool);

    // The commands that choose tools (the draw tool's 32829 included), in table order.
    static const ToolCommand* ToolCommands(int& count);

private:
    int m_nCurrentTool = ToolLayout;
    CPtrArray m_Tools;
};
