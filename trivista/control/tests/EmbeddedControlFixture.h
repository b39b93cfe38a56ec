// A control of the registered server, embedded in a container window under offscreen Qt and running
// the recording engine, for the tests of the strips and the commands.
#pragma once

#include "trivista/CRegistryKey.h"
#include "trivista/control/CUI_TrivistaCtrl.h"
#include "trivista/control/TrivistaIds.h"
#include "trivista/control/tests/FakeEngineLog.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/qt/testing/ControlTesting.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace trivista_test {

class EmbeddedControlFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::unsetenv(kFakeEngineMode);
        using namespace vell::test::paths;
        for (const char* library : {TrivistaControl(), TrivdataServer(), FakeEngineServer()})
            ASSERT_EQ(vell::test::RunRegsvr(Vregsvr(), library), 0) << library;
        SetRootValue("Engine", CString(vell::test::GuidText(CLSID_FakeEngine).c_str()));
        SetRootValue("EngineName", "Fake");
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

    static void SetRootValue(const char* name, const CString& value)
    {
        CRegistryKey key;
        key.Open(CString());
        key.SetString(name, value);
    }

    static DWORD RootDWord(const char* name)
    {
        CRegistryKey key;
        key.Open(CString());
        return key.GetDWord(name);
    }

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

    const vell::test::ScratchRegistry m_registry{"vell-trivista-commands-test"};
    vell::ScriptedMessageBoxes m_boxes;
    CWnd m_frame;
    std::vector<std::unique_ptr<CWnd>> m_controls;
};

// Runs `answer` on the popup that the next menu tracking opens, once the event loop runs; the
// answer must close it.
inline void AnswerPopup(std::function<void(QMenu*)> answer)
{
    QTimer::singleShot(0, [answer] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            answer(popup);
    });
}

// Handles the messages posted so far (the command a popup menu posts to its owner).
inline void DeliverPosted()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

} // namespace trivista_test
