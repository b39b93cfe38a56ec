// A drawing engine as the control runs it: created by class id from its registered server, with its
// 2D and 3D sides, on virtual windows of the scene's own; and its pictures read back through Qt.
#pragma once

#include "RUX/IVellDraw.h"
#include "platform/base/Messages.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/PixelBuffer.h"

#include <QImage>

#include <string>
#include <vector>

namespace trivista {

namespace trivista_test {

inline constexpr const char* kRuxGL = "{B0D70421-A2CA-4DF5-BB04-76AD8EBDED1F}";
inline constexpr const char* kDrawlet = "{FC897532-A0ED-4955-854E-3722888FD1D1}";

class EngineScene {
public:
    EngineScene() = default;
    ~EngineScene();
    EngineScene(const EngineScene&) = delete;
    EngineScene& operator=(const EngineScene&) = delete;

    // Creates and initialises the engine of the class id and fetches its sides; a failure is a test
    // failure, after which the sides stay null.
    void Start(const char* classId);
    // A virtual window the scene destroys after shutting the engine down.
    HWND NewWindow(int width, int height);

    vell::ComPtr<IVellDraw> entry;
    vell::ComPtr<IVellDraw2D> side2D;
    vell::ComPtr<IVellDraw3D> side3D;

private:
    std::vector<HWND> m_windows;
};

QImage ToImage(const vell::PixelBuffer& frame);
// Leaves the frame as a PNG file for a person to look at; it checks nothing.
void WritePicture(const vell::PixelBuffer& frame, const std::string& path);
COLORREF ColourAt(const vell::PixelBuffer& frame, POINT p);
// How many pixels differ from the background colour.
int CountNot(const vell::PixelBuffer& frame, COLORREF background);

} // namespace trivista_test

} // namespace trivista
