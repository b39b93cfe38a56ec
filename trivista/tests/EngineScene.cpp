/*
 * Creates a drawing engine by class id through COM, initialises it, and holds its entry object and
 * 2D and 3D sides along with the virtual windows made for it. The helpers turn a pixel buffer into
 * a Qt image, a PNG file, a single colour or a count of non-background pixels. The destructor
 * undoes Start in a fixed order, leaving the windows until the engine has shut down.
 */
#include "trivista/tests/EngineScene.h"

#include "platform/com/Com.h"
#include "platform/gdi/VirtualWindow.h"

#include <gtest/gtest.h>

namespace trivista {

namespace trivista_test {

EngineScene::~EngineScene()
{
    // The sides are released first, then the entry is shut down and released, and the windows are
    // destroyed only after that, once no engine remains to draw on them.
    side2D.Reset();
    side3D.Reset();
    if (entry)
        entry->Shutdown();
    entry.Reset();
    for (HWND window : m_windows)
        DestroyWindow(window);
}

void EngineScene::Start(const char* classId)
{
    CLSID clsid{};
    // A failed ASSERT returns from Start at once, so every later step is skipped and the sides
    // stay null.
    ASSERT_EQ(CLSIDFromString(classId, &clsid), S_OK) << classId;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IVellDraw, entry.ReleaseAndGetVoidAddressOf()),
              S_OK)
        << classId;
    ASSERT_EQ(entry->Initialize(), S_OK);
    ASSERT_EQ(entry->GetVellDraw2D(side2D.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(entry->GetVellDraw3D(side3D.ReleaseAndGetAddressOf()), S_OK);
}

HWND EngineScene::NewWindow(int width, int height)
{
    m_windows.push_back(vell::CreateVirtualWindow(width, height));
    return m_windows.back();
}

QImage ToImage(const vell::PixelBuffer& frame)
{
    QImage image(frame.Width(), frame.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x)
            image.setPixel(x, y, frame.At(x, y));
    }
    return image;
}

void WritePicture(const vell::PixelBuffer& frame, const std::string& path)
{
    ToImage(frame).save(QString::fromStdString(path), "PNG");
}

COLORREF ColourAt(const vell::PixelBuffer& frame, POINT p)
{
    // Masking off the top byte leaves only the colour, so the result compares equal to a plain
    // COLORREF.
    return vell::PixelToColor(frame.At(p.x, p.y)) & 0x00FFFFFF;
}

int CountNot(const vell::PixelBuffer& frame, COLORREF background)
{
    int count = 0;
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x)
            count += ColourAt(frame, {x, y}) != background;
    }
    return count;
}

} // namespace trivista_test

} // namespace trivista
