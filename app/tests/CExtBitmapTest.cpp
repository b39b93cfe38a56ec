// The subsystem's picture copied as the running application copies it: through memory DCs of the
// toolkit, which the application makes the screen-compatible ones.
#include "model/CExtBitmap.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/ToolkitDC.h"

#include <gtest/gtest.h>

namespace {

TEST(ExtBitmapToolkitTest, CopyFromWithoutADCCopiesThroughToolkitMemoryDCs)
{
    vell::PixelBuffer picture(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            picture.At(x, y) = vell::ColorToPixel(RGB(60 * x, 80 * y, 200));
    CExtBitmap source;
    ASSERT_TRUE(source.Attach(vell::CreateBitmapFromPixels(picture)));

    vell::UseToolkitForScreenCompatibleDCs();
    CExtBitmap copy;
    const BOOL copied = copy.CopyFrom(nullptr, &source);
    vell::DeviceContext::SetScreenCompatibleFactory(nullptr);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copy.GetSize(), CSize(4, 3));
    EXPECT_EQ(copy.GetImage(), picture);
}

} // namespace
