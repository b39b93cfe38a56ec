/*
 * Tests the desktop-style clipboard calls against Qt's clipboard. Data set between OpenClipboard
 * and CloseClipboard as global memory blocks must reach QClipboard as text, MIME data or an image.
 * It must also read back through GetClipboardData. BlockOf and BytesOf copy bytes into and out of
 * GMEM blocks, so each test compares plain strings. The fixture clears the Qt clipboard first, so
 * no test sees formats left by another.
 */
#include "platform/qt/Clipboard.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/DibCodec.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstring>
#include <string>

namespace {

HGLOBAL BlockOf(const void* bytes, std::size_t size)
{
    // A GMEM_MOVEABLE block is reached only through GlobalLock; the handle itself is what the
    // clipboard takes.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, size);
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

std::string BytesOf(HANDLE handle)
{
    const auto block = static_cast<HGLOBAL>(handle);
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    // GlobalSize bytes are copied, so a text block's terminating NUL becomes part of the string.
    std::string copy(bytes, GlobalSize(block));
    GlobalUnlock(block);
    return copy;
}

// Each test starts from an empty desktop clipboard.
class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override { QGuiApplication::clipboard()->clear(); }
};

TEST_F(ClipboardTest, TextRoundTripsAndReachesTheDesktop)
{
    const std::string text = "Gain \xc2\xb5V \xb0"; // UTF-8 micro sign, then a lone Windows-1252 degree sign
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    // The size is text.size() + 1, so the terminator goes into the block.
    ASSERT_NE(SetClipboardData(CF_TEXT, BlockOf(text.c_str(), text.size() + 1)), nullptr);
    ASSERT_TRUE(CloseClipboard());

    // The text is converted on the way. The byte that is not valid UTF-8 comes back from Qt, and
    // from GetClipboardData below, as the two bytes the expectations show, while the valid UTF-8
    // passes unchanged.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Gain \xc2\xb5V \xc2\xb0"));
    // Format queries work without OpenClipboard.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));

    ASSERT_TRUE(OpenClipboard(nullptr));
    const HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(BytesOf(data), std::string("Gain \xc2\xb5V \xc2\xb0") + '\0');
    EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
    CloseClipboard();
}

TEST_F(ClipboardTest, PrivateFormatKeepsItsBytesIncludingNuls)
{
    const UINT format = RegisterClipboardFormat("Copy Format: Copy Selection");
    // Registered formats start at 0xC000. Names match without regard to case, a different name
    // gets a different number, and an empty name is refused with 0.
    EXPECT_GE(format, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("copy format: copy selection"), format);
    EXPECT_NE(RegisterClipboardFormat("COMPONENT"), format);
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    char name[64] = {};
    // The return value is the name's length without its terminator: 27 characters.
    EXPECT_EQ(GetClipboardFormatName(format, name, sizeof name), 27);
    EXPECT_STREQ(name, "Copy Format: Copy Selection");

    EXPECT_FALSE(IsClipboardFormatAvailable(format));
    // Eleven bytes with NULs inside, so a copy that stopped at the first NUL would fail the
    // comparison.
    const std::string archive("\x01\x00\x00\x00\x04" "name\x00\xff", 11);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(format, BlockOf(archive.data(), archive.size()));
    CloseClipboard();

    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    // A private format travels as MIME data whose type is a fixed prefix followed by the
    // registered name, with the bytes unchanged.
    EXPECT_EQ(mime->data("application/x-vellichord-Copy Format: Copy Selection"),
              QByteArray(archive.data(), static_cast<qsizetype>(archive.size())));
    EXPECT_TRUE(IsClipboardFormatAvailable(format));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));

    ASSERT_TRUE(OpenClipboard(nullptr));
    const HANDLE data = GetClipboardData(format);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(BytesOf(data), archive);
    CloseClipboard();
}

TEST_F(ClipboardTest, BitmapRoundTripsAsBitmapAndAsDib)
{
    vell::PixelBuffer pixels(3, 2, vell::ColorToPixel(RGB(255, 255, 255)));
    pixels.At(0, 0) = vell::ColorToPixel(RGB(255, 0, 0));
    pixels.At(2, 1) = vell::ColorToPixel(RGB(0, 0, 255));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, vell::CreateBitmapFromPixels(pixels));
    CloseClipboard();

    const QImage image = QGuiApplication::clipboard()->image();
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(2, 1), qRgb(0, 0, 255));
    // Setting CF_BITMAP also makes CF_DIB available.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));

    ASSERT_TRUE(OpenClipboard(nullptr));
    const auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    // BitmapOf gives the pixels behind the handle, which must equal those that were set.
    const auto data = vell::BitmapOf(bitmap);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->pixels, pixels);

    const std::string dib = BytesOf(GetClipboardData(CF_DIB));
    vell::PixelBuffer decoded;
    const auto* bytes = reinterpret_cast<const BYTE*>(dib.data());
    // The DIB's first 40 bytes are its BITMAPINFOHEADER and the rest is pixel data; DecodeDib
    // takes the two parts separately.
    ASSERT_TRUE(vell::DecodeDib(bytes, 40, bytes + 40, dib.size() - 40, decoded));
    EXPECT_EQ(decoded, pixels);
    CloseClipboard();
}

TEST_F(ClipboardTest, OnlyOneCallerHoldsTheClipboardAndOnlyWhileOpen)
{
    const std::string text = "x";
    // Without OpenClipboard, emptying, setting, reading and closing all fail.
    EXPECT_FALSE(EmptyClipboard());
    const HGLOBAL kept = BlockOf(text.c_str(), 2);
    EXPECT_EQ(SetClipboardData(CF_TEXT, kept), nullptr); // the caller keeps its block
    // GlobalFree returns null on success, which shows the block was still the caller's to free.
    EXPECT_EQ(GlobalFree(kept), nullptr);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_FALSE(CloseClipboard());

    ASSERT_TRUE(OpenClipboard(nullptr));
    // While the clipboard is open, a second OpenClipboard fails, even from the same caller; after
    // CloseClipboard it opens again.
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(CloseClipboard());
}

} // namespace
