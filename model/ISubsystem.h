// A component that holds a sheet of its own: the inner layout with its components, drawing objects
// and links, reached through relay ports on the block's boundary.
#pragma once

#include "framework/PARAMETER.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Unknown.h"

class CDS_CalculationScheduler;
class CDS_LinkInfo;
class CDS_Layout;
class CDS_SystemManager;
struct IPort;

// {06E94AA0-5372-11D4-9406-0050DAB7C5D6}
inline constexpr IID IID_ISubsystem{0x06E94AA0, 0x5372, 0x11D4, {0x94, 0x06, 0x00, 0x50, 0xDA, 0xB7, 0xC5, 0xD6}};

struct ISubsystem : IUnknown {
    // The component's apply, with the picture's file name handled by the subsystem.
    virtual BOOL ApplyParameterRecord(PARAMETER record, CString* message, LONG* status) = 0;
    // Whether the inner layout is the page being shown and edited.
    virtual void SetEntered(BOOL entered) = 0;
    virtual BOOL IsEntered() = 0;
    // The inner sheet; never null.
    virtual CDS_Layout* GetInnerLayout() = 0;
    // The port under the point: an inner port first, then the subsystem's own.
    virtual IPort* HitTest(POINT point) = 0;
    // Disconnects the port on both sides, removes it and releases it.
    virtual void RemoveRelayPort(IPort* port) = 0;
    virtual void UnpairRelayPorts() = 0;
    // Closes the pages of this subsystem's inner layout and of those inside it.
    virtual void CloseLayoutPages() = 0;
    // The active project's system manager.
    virtual CDS_SystemManager* GetDocumentSystemManager() = 0;
    // The innermost subsystem whose inner sheet holds the object; no reference is added.
    virtual ISubsystem* FindSubsystemOf(DWORD id) = 0;
    virtual ISubsystem* FindSubsystemOfStored(DWORD id) = 0;
    // Drops the parameter categories no parameter uses.
    virtual void PurgeUnusedCategories() = 0;
    // Hands every calculable component inside, at any depth, to the scheduler.
    virtual void AddCalculableComponents(CDS_CalculationScheduler* scheduler) = 0;
    // Relay pairings and the inner layout's links.
    virtual void CaptureLinks(CDS_LinkInfo* links) = 0;
    virtual BOOL RestoreRelayPairs(CDS_LinkInfo* links) = 0;
    // Pairs every relay port with the object whose identifier it stored.
    virtual void ReconnectRelayPartners() = 0;

protected:
    ~ISubsystem() = default;
};
