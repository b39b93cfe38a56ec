// The 3D graph control as a container meets it: the control's server, the data object, both engines
// and the recording engine registered in a registry of the test's own, the control created by class id
// and embedded in a frame under offscreen Qt. Controls start on the recording engine unless a test
// names another.
#pragma once

#include "trivista/CGD_Axis.h"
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
#include "testsupport/RegisteredServers.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace trivista {

namespace trivista_control_test {

class EmbeddedControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace vell::test::paths;
        ::unsetenv(kFakeEngineMode);
        ASSERT_EQ(vell::test::RegisterServers(Vregsvr(), {TrivistaControl(), TrivdataServer(), RuxGLServer(),
                                                          DrawletServer(), FakeEngineServer()}),
                  "");
        UseFakeEngine();
    }

    void TearDown() override
    {
        for (auto& wrapper : m_controls) {
            if (CWnd* window = wrapper->GetControlWnd(); window && window->GetSafeHwnd())
                window->DestroyWindow();
        }
        m_controls.clear();
        if (m_frame.GetSafeHwnd())
            m_frame.DestroyWindow();
    }

    static CString Stored(const char* subKey, const char* name)
    {
        CRegistryKey key;
        key.Open(CString(subKey));
        return key.GetString(name);
    }

    static DWORD StoredDWord(const char* subKey, const char* name)
    {
        CRegistryKey key;
        key.Open(CString(subKey));
        return key.GetDWord(name);
    }

    static void Store(const char* subKey, const char* name, const CString& value)
    {
        CRegistryKey key;
        key.Open(CString(subKey));
        key.SetString(name, value);
    }

    // The engine the next control starts: the recording one, or one the engine servers registered.
    static void UseFakeEngine()
    {
        Store("", "Engine", CString(vell::test::GuidText(CLSID_FakeEngine).c_str()));
        Store("", "EngineName", "Fake");
    }
    static void UseEngine(const char* name)
    {
        Store("", "Engine", Stored("Engine", name));
        Store("", "EngineName", name);
    }

    // A new control embedded in the frame; null when its window could not be created.
    CUI_TrivistaCtrl* Embed(const CRect& rect = CRect(0, 0, 600, 400))
    {
        if (!m_frame.GetSafeHwnd()
            && !m_frame.CreateEx(0, nullptr, "Container", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480), nullptr, 0))
            return nullptr;
        auto wrapper = std::make_unique<CWnd>();
        if (!wrapper->CreateControl(CLSID_Trivista, "Trivista", WS_VISIBLE, rect, &m_frame,
                                    static_cast<UINT>(7 + m_controls.size())))
            return nullptr;
        auto* control = dynamic_cast<CUI_TrivistaCtrl*>(wrapper->GetControlWnd());
        m_controls.push_back(std::move(wrapper));
        return control;
    }

    static IDispatch* Dispatch(CUI_TrivistaCtrl* control) { return static_cast<IDispatch*>(control); }

    // The log of the recording engine the control runs.
    static vell::ComPtr<IFakeEngineLog> Log(CUI_TrivistaCtrl* control)
    {
        vell::ComPtr<IFakeEngineLog> log;
        if (control->GetVellDraw())
            control->GetVellDraw()->QueryInterface(IID_IFakeEngineLog, log.ReleaseAndGetVoidAddressOf());
        return log;
    }

    // The axis along x (0), y (1) or z (2).
    static CGD_Axis* AxisOf(CUI_TrivistaCtrl* control, int component)
    {
        CGD_ObjectManager* objects = control->GetObjectManager();
        for (CGD_Object* object = objects->FindObject("CGD_Axis"); object;
             object = objects->FindNextObject("CGD_Axis", object)) {
            const double coordinate = component == 0 ? object->GetX() : component == 1 ? object->GetY()
                                                                                        : object->GetZ();
            if (coordinate != 0.0)
                return static_cast<CGD_Axis*>(object);
        }
        return nullptr;
    }

    // A filled data object of `size` x `size` values rising along both directions.
    static vell::ComPtr<ITrivistaDataObject> DataObject(ULONG size)
    {
        return MakeDataObject(size, [size](ULONG i) { return static_cast<double>(i / size + i % size); });
    }

    // A data object of size x size values named `name`, a few heights repeating in a pattern.
    static vell::ComPtr<ITrivistaDataObject> DataObject(const char* name, ULONG size = 8)
    {
        vell::ComPtr<ITrivistaDataObject> object =
            MakeDataObject(size, [](ULONG i) { return static_cast<double>((i * 7) % 13); });
        BSTR text = vell::AllocSysString(name);
        object->put_Name(text);
        SysFreeString(text);
        return object;
    }

    // Value i of the data, counted row by row, is value(i).
    template <typename Value>
    static vell::ComPtr<ITrivistaDataObject> MakeDataObject(ULONG size, Value value)
    {
        vell::ComPtr<ITrivistaDataObject> object;
        EXPECT_EQ(CoCreateInstance(CLSID_DataObjectTVX, nullptr, CLSCTX_INPROC_SERVER, IID_ITrivistaDataObject,
                                   object.ReleaseAndGetVoidAddressOf()),
                  S_OK);
        SAFEARRAYBOUND bounds[2] = {{size, 0}, {size, 0}};
        SAFEARRAY* data = SafeArrayCreate(VT_R8, 2, bounds);
        SAFEARRAY* ticks = SafeArrayCreateVector(VT_R8, 0, size);
        for (ULONG i = 0; i < size * size; ++i)
            static_cast<double*>(data->pvData)[i] = value(i);
        for (ULONG i = 0; i < size; ++i)
            static_cast<double*>(ticks->pvData)[i] = static_cast<double>(i);
        EXPECT_EQ(object->putref_Data(data), S_OK);
        EXPECT_EQ(object->putref_TicksX(ticks), S_OK);
        EXPECT_EQ(object->putref_TicksY(ticks), S_OK);
        SafeArrayDestroy(data);
        SafeArrayDestroy(ticks);
        return object;
    }

    const vell::test::ScratchRegistry m_registry{"vell-trivista-control-test"};
    vell::ScriptedMessageBoxes m_boxes;
    CWnd m_frame;
    std::vector<std::unique_ptr<CWnd>> m_controls;
};

} // namespace trivista_control_test

} // namespace trivista
