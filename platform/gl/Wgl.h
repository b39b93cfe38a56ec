// OpenGL rendering contexts for window and memory DCs, without a window system, under the names of
// the Windows binding: pixel formats, contexts, SwapBuffers and bitmap fonts as display lists.
//
// A context renders on Mesa into a frame buffer of its target's size: through EGL's surfaceless
// platform into a framebuffer object, or through OSMesa into memory. OSMesa serves when EGL cannot;
// the environment variable VELL_GL_BACKEND ("egl" or "osmesa") forces one, read whenever a context
// is created. Either way the context is desktop OpenGL with the compatibility profile, so GL 1.1
// immediate mode and GLU work, called directly.
//
// Targets: a window DC (GetDC of a virtual window, platform/gdi/VirtualWindow.h) with a
// double-buffered format draws into the context's frame, which SwapBuffers copies into the window's
// image; a memory DC with a bitmap format draws into its selected bitmap, whose pixels are there
// whenever GDI reads the DC and when the context stops being current. Contexts are made current per
// thread; a context is current on at most one thread.
#pragma once

#include "platform/gdi/GdiTypes.h"

// The 40-byte descriptor of a pixel format.
struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40);
using LPPIXELFORMATDESCRIPTOR = PIXELFORMATDESCRIPTOR*;

constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001;
constexpr DWORD PFD_STEREO = 0x00000002;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr DWORD PFD_DRAW_TO_BITMAP = 0x00000008;
constexpr DWORD PFD_SUPPORT_GDI = 0x00000010;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020;
constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_MAIN_PLANE = 0;

struct HGLRC__;
using HGLRC = HGLRC__*;

// The pixel formats there are: 1 draws double-buffered to a window, 2 single-buffered to a bitmap,
// both RGBA with 24 colour and 24 depth bits. ChoosePixelFormat answers the one the flags ask for
// (PFD_SUPPORT_OPENGL and one of PFD_DRAW_TO_WINDOW or PFD_DRAW_TO_BITMAP), 0 when none fits or for
// a DC that is not a window DC or a memory DC.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor);
// Once per DC: a window format only on a window DC, a bitmap format only on a memory DC. Setting
// the format the DC already has succeeds again; another one fails.
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor);
// The DC's format, 0 when none is set.
int GetPixelFormat(HDC dc);

// A context for DCs of the DC's pixel format; null without a format or when no back end starts.
HGLRC wglCreateContext(HDC dc);
// Makes context current on the calling thread with dc as its target; null context releases the
// current one (then dc is not used). FALSE for a stale handle, a DC of another format, or a context
// current on another thread.
BOOL wglMakeCurrent(HDC dc, HGLRC context);
// Releases the context first when it is current on the calling thread; FALSE when it is current
// on another.
BOOL wglDeleteContext(HGLRC context);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
// Copies the frame of the context last made current on dc into the window's image and asks the
// window for a repaint; for a memory DC brings the pixels into its bitmap. The context must be
// current on the calling thread; FALSE otherwise.
BOOL SwapBuffers(HDC dc);
// Display lists listBase + i for the characters first + i of the DC's font, each a glBitmap of the
// character as the DC draws it, the raster position left at the baseline and moved on by the
// character's advance, so a string's lists cover what GetTextExtentPoint32 reports. Needs a current
// context; FALSE otherwise.
BOOL wglUseFontBitmaps(HDC dc, DWORD first, DWORD count, DWORD listBase);

namespace vell::gl {

enum class Backend { Egl, OSMesa };

// The back end of the current context; empty without one.
const char* CurrentBackendName();

} // namespace vell::gl
