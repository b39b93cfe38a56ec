/*
 * Checks CExtBitmap against BMP files written into a temporary directory owned by each test.
 * Loading must replace the held bitmap, and a failed load must destroy the old GDI object and
 * leave no bitmap. CopyFrom must produce a separate bitmap with the source's pixels. A counting
 * factory installed on DeviceContext shows how many screen-compatible device contexts a copy
 * creates: two without a device context, none when one is given. Images are compared as whole
 * PixelBuffers, so a difference in size or in any pixel fails.
 */
#include "model/CExtBitmap.h"

#include "platform/gdi/BitmapDC.h"
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/base/testing/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Three by two pixels, each of its own colour.
vell::PixelBuffer Picture()
{
    // Pixel (x, y) gets RGB(40x, 100y, 7), e.g. (2, 1) is RGB(80, 100, 7), so a copy that flips,
    // shifts or crops the image compares unequal.
    vell::PixelBuffer picture(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.At(x, y) = vell::ColorToPixel(RGB(40 * x, 100 * y, 7));
    return picture;
}

class ExtBitmapTest : public ::testing::Test {
protected:
    // A failed write is recorded by EXPECT_TRUE but the path is still returned, so the load that
    // follows fails too and shows the cause.
    CString Write(const std::string& name, const vell::PixelBuffer& picture) const
    {
        const std::string path = (directory / name).string();
        EXPECT_TRUE(vell::WriteBmpFile(path.c_str(), picture));
        return CString(path.c_str());
    }

    // Built with each test's fixture, so every test writes into its own directory.
    vell::test::TemporaryDirectory directory{"vell_extbitmap"};
};

TEST_F(ExtBitmapTest, LoadFromFileReplacesTheBitmapOrLeavesNone)
{
    CExtBitmap bitmap;
    // A 5 by 4 picture is loaded first, so the checks below show the second load replaced it
    // rather than keeping the first size.
    ASSERT_TRUE(bitmap.LoadFromFile(Write("wide.bmp", vell::PixelBuffer(5, 4))));
    ASSERT_TRUE(bitmap.LoadFromFile(Write("picture.bmp", Picture())));
    BITMAP description{};
    ASSERT_TRUE(bitmap.GetBitmap(&description));
    EXPECT_EQ(description.bmWidth, 3);
    EXPECT_EQ(description.bmHeight, 2);
    EXPECT_EQ(bitmap.GetImage(), Picture());

    // A text file given the .bmp extension, so the extension alone must not make it load.
    const std::string text = (directory / "notes.bmp").string();
    std::FILE* file = std::fopen(text.c_str(), "wb");
    std::fputs("not a picture", file);
    std::fclose(file);
    struct Row {
        const char* name;
        CString path;
    };
    // Two ways to fail: a file whose contents are not a bitmap, and a path that does not exist.
    for (const Row& row : {Row{"not a bitmap", CString(text.c_str())},
                           Row{"missing", CString((directory / "missing.bmp").string().c_str())}}) {
        SCOPED_TRACE(row.name);
        // Reloaded on each row so there is a bitmap to lose.
        ASSERT_TRUE(bitmap.LoadFromFile(Write("again.bmp", Picture())));
        const HGDIOBJ before = bitmap.GetSafeHandle();
        EXPECT_FALSE(bitmap.LoadFromFile(row.path));
        // The bitmap held before is gone, not kept.
        EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
        // GetObjectType returns 0 for a handle that no longer names a GDI object, showing the old
        // bitmap was deleted, not merely detached.
        EXPECT_EQ(::GetObjectType(before), 0u);
        EXPECT_TRUE(bitmap.IsEmpty());
    }
}

TEST_F(ExtBitmapTest, CopyFromCopiesThroughScreenCompatibleDCsWithoutADC)
{
    CExtBitmap source;
    ASSERT_TRUE(source.LoadFromFile(Write("picture.bmp", Picture())));

    // Counts each screen-compatible device context made through the factory while it is installed.
    int screenDCs = 0;
    vell::DeviceContext::SetScreenCompatibleFactory([&screenDCs] {
        ++screenDCs;
        return vell::BitmapDC(1, 1).Device().CreateCompatible();
    });
    CExtBitmap copy;
    ASSERT_TRUE(copy.LoadFromFile(Write("other.bmp", vell::PixelBuffer(7, 7))));
    // Without a device context the copy goes through two screen-compatible contexts and replaces
    // the 7 by 7 bitmap loaded before.
    EXPECT_TRUE(copy.CopyFrom(nullptr, &source));
    vell::DeviceContext::SetScreenCompatibleFactory(nullptr);
    EXPECT_EQ(screenDCs, 2);
    EXPECT_EQ(copy.GetImage(), Picture());
    // The copy has its own GDI object, not the source's handle.
    EXPECT_NE(copy.GetSafeHandle(), source.GetSafeHandle());

    // With a device context, the copy is compatible with it instead.
    vell::BitmapDC screen(4, 4);
    CExtBitmap second;
    // The same counting factory again: the count stays at 2, so copying with a given device
    // context makes no screen context.
    vell::DeviceContext::SetScreenCompatibleFactory([&screenDCs] {
        ++screenDCs;
        return vell::BitmapDC(1, 1).Device().CreateCompatible();
    });
    EXPECT_TRUE(second.CopyFrom(&screen, &copy));
    vell::DeviceContext::SetScreenCompatibleFactory(nullptr);
    EXPECT_EQ(screenDCs, 2);
    EXPECT_EQ(second.GetImage(), Picture());

    // Neither bitmap stays selected anywhere: both can be selected again.
    CDC dc;
    // A GDI bitmap can be selected into only one device context at a time, so a non-null previous
    // object from SelectObject shows neither bitmap was left selected by CopyFrom.
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    EXPECT_NE(dc.SelectObject(&source), nullptr);
    EXPECT_NE(dc.SelectObject(&second), nullptr);
}

TEST_F(ExtBitmapTest, CopyFromAnEmptySourceChangesNothing)
{
    CExtBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromFile(Write("picture.bmp", Picture())));
    CBitmap empty;
    // A CBitmap with no handle and a null source both fail.
    EXPECT_FALSE(bitmap.CopyFrom(nullptr, &empty));
    EXPECT_FALSE(bitmap.CopyFrom(nullptr, nullptr));
    // The failed copies left the loaded picture untouched.
    EXPECT_EQ(bitmap.GetImage(), Picture());
}

} // namespace
