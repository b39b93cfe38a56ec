// Drawing objects made through the factory and released at the end of a test, and a fixture with
// a folder for picture files that also clears the application services a test scripted.
#pragma once

#include "framework/CDS_LayoutObject.h"
#include "model/AppServices.h"
#include "platform/base/testing/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vell::test {

struct ReleaseObject {
    void operator()(CExtObject* object) const
    {
        if (object)
            object->Release();
    }
};

template <typename Kind>
using DrawingRef = std::unique_ptr<Kind, ReleaseObject>;

// Takes over the one reference of an object the factory or Clone made.
template <typename Kind>
DrawingRef<Kind> Adopt(IExtObject* object)
{
    return DrawingRef<Kind>(object ? dynamic_cast<Kind*>(object->GetObject()) : nullptr);
}

template <typename Kind>
DrawingRef<Kind> MakeDrawing()
{
    return Adopt<Kind>(CDS_LayoutObject::CreateByKind(CLSID{}, Kind::KindName));
}

class DrawingTest : public testing::Test {
protected:
    void TearDown() override { SetAppServices(AppServices{}); }

    CString PathOf(const std::string& name) const { return CString((m_directory / name).string()); }

private:
    vell::test::TemporaryDirectory m_directory{"vell_drawing"};
};

} // namespace vell::test
