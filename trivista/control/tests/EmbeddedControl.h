// A 3D graph control embedded in a container window on the recording engine, registered with
// vregsvr in a scratch registry together with the data object: the fixture of the tests of the
// control's child windows.
#pragma once

#include "trivista/CRegistryKey.h"
#include "trivista/control/CUI_TrivistaCtrl.h"
#include "trivista/control/TrivistaIds.h"
#include "trivista/control/tests/FakeEngineLog.h"
#include "Trivdata/ITrivistaDataObject.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/com/SafeArray.h"
#include "platform/qt/testing/ControlTesting.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>

namespace trivista_test {

class EmbeddedControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace vell::test::paths;
        ::unsetenv(kFakeEngineMode);
        for (const char* library : {TrivistaControl(), TrivdataServer(), FakeEngineServer()})
            ASSERT_EQ(vell::test::RunRegsvr(Vregsvr(), library), 0) << library;
        CRegistryKey key;
        key.Open(CString());
        key.SetString("Engine", CString(vell::test::GuidText(CLSID_FakeEngine).c_str()));
        key.SetString("EngineName", "Fake");
    }

    void TearDown() override
    {
        if (m_wrapper && m_wrapper->GetControlWnd() && m_wrapper->GetControlWnd()->GetSafeHwnd())
            m_wrapper->GetControlWnd()->DestroyWindow();
        m_wrapper.reset();
        if (m_frame.GetSafeHwnd())
            m_frame.DestroyWindow();
    }

    // The control in the container; null when its window could not be made.
    CUI_TrivistaCtrl* Embed(const CRect& rect = CRect(0, 0, 600, 400))
    {
        if (!m_frame.CreateEx(0, nullptr, "Container", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480), nullptr, 0))
            return nullptr;
        m_wrapper = std::make_unique<CWnd>();
        if (!m_wrapper->CreateControl(CLSID_Trivista, "Trivista", WS_VISIBLE, rect, &m_frame, 7))
            return nullptr;
        return dynamic_cast<CUI_TrivistaCtrl*>(m_wrapper->GetControlWnd());
    }

    // A data object of size x size values named `name`.
    static vell::ComPtr<ITrivistaDataObject> DataObject(const char* name, ULONG size = 8)
    {
        vell::ComPtr<ITrivistaDataObject> object;
        EXPECT_EQ(CoCreateInstance(CLSID_DataObjectTVX, nullptr, CLSCTX_INPROC_SERVER, IID_ITrivistaDataObject,
                                   object.ReleaseAndGetVoidAddressOf()),
                  S_OK);
        SAFEARRAYBOUND bounds[2] = {{size, 0}, {size, 0}};
        SAFEARRAY* data = SafeArrayCreate(VT_R8, 2, bounds);
        auto* values = static_cast<double*>(data->pvData);
        for (ULONG i = 0; i < size * size; ++i)
            values[i] = static_cast<double>((i * 7) % 13);
        SAFEARRAY* ticks = SafeArrayCreateVector(VT_R8, 0, size);
        for (ULONG i = 0; i < size; ++i)
            static_cast<double*>(ticks->pvData)[i] = static_cast<double>(i);
        EXPECT_EQ(object->putref_Data(data), S_OK);
        EXPECT_EQ(object->putref_TicksX(ticks), S_OK);
        EXPECT_EQ(object->putref_TicksY(ticks), S_OK);
        BSTR text = vell::AllocSysString(name);
        object->put_Name(text);
        SysFreeString(text);
        SafeArrayDestroy(data);
        SafeArrayDestroy(ticks);
        return object;
    }

    const vell::test::ScratchRegistry m_registry{"vell-trivista-children-test"};
    vell::ScriptedMessageBoxes m_boxes;
    CWnd m_frame;
    std::unique_ptr<CWnd> m_wrapper;
};

} // namespace trivista_test
