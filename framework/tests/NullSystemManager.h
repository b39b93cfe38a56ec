// A system manager that handles nothing, for tests to override the few operations they watch.
#pragma once

#include "framework/ISystemManager.h"
#include "platform/com/HResult.h"

namespace vell::test {

// Every override returns zero, FALSE, null or nothing at all. A test subclass can therefore
// override only the calls it checks, and the rest have no effect.
class NullSystemManager : public ISystemManager {
public:
    // The out pointer is nulled before failing, so the caller finds it null on E_NOINTERFACE.
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Neither call counts references or deletes the object, so its lifetime is that of the
    // variable holding it.
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }
    BOOL GetSaveMonitorData() override { return FALSE; }
    void OutputText(CString) override {}
    LONG UpdateObject(DWORD, LONG, LONG) override { return 0; }
    LONG UpdateParameterGroupsForAction(DWORD, LONG, LONG) override { return 0; }
    LONG UpdateComponent(DWORD, LONG, LONG) override { return 0; }
    LONG UpdatePort(DWORD, LONG, LONG) override { return 0; }
    LONG UpdateGraph(DWORD, LONG, LONG) override { return 0; }
    LONG UpdateResult(DWORD, LONG, LONG) override { return 0; }
    LONG UpdateParameter(DWORD, LONG, LONG) override { return 0; }
    IExtObject* FindGlobalObject(const char*) override { return nullptr; }
    void SetUpdateTargets(LONG) override {}
    LRESULT PostMainFrameUpdate() override { return 0; }
    void SetProgress(int, CString) override {}
    void SetProgressText(CString) override {}
    void SetProgressPos(int) override {}
    void HideProgress() override {}
    void ShowProgressAnimation(UINT, int, int, CString) override {}
    void ShowProgressImage(HBITMAP, int, CString) override {}
    void ShowProgressBitmap(UINT, int, CString) override {}
};

} // namespace vell::test
