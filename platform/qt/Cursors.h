// Cursors as handles: the desktop's standard shapes (LoadCursor with a null module and an IDC_ name)
// and our own cursors, drawn as small images with a hot spot, which each module lists in its own
// resource table by the ids its tools use. SetCursor shows a cursor over the window under the mouse
// and remembers it for the window that asked in OnSetCursor.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <cstdint>

class QCursor;
class QImage;
class QWidget;

// Standard cursor names: resource numbers carried in a name pointer, as the original platform does.
inline const LPCSTR IDC_ARROW = reinterpret_cast<LPCSTR>(std::uintptr_t{32512});
inline const LPCSTR IDC_IBEAM = reinterpret_cast<LPCSTR>(std::uintptr_t{32513});
inline const LPCSTR IDC_WAIT = reinterpret_cast<LPCSTR>(std::uintptr_t{32514});
inline const LPCSTR IDC_CROSS = reinterpret_cast<LPCSTR>(std::uintptr_t{32515});
inline const LPCSTR IDC_UPARROW = reinterpret_cast<LPCSTR>(std::uintptr_t{32516});
inline const LPCSTR IDC_SIZENWSE = reinterpret_cast<LPCSTR>(std::uintptr_t{32642});
inline const LPCSTR IDC_SIZENESW = reinterpret_cast<LPCSTR>(std::uintptr_t{32643});
inline const LPCSTR IDC_SIZEWE = reinterpret_cast<LPCSTR>(std::uintptr_t{32644});
inline const LPCSTR IDC_SIZENS = reinterpret_cast<LPCSTR>(std::uintptr_t{32645});
inline const LPCSTR IDC_SIZEALL = reinterpret_cast<LPCSTR>(std::uintptr_t{32646});
inline const LPCSTR IDC_NO = reinterpret_cast<LPCSTR>(std::uintptr_t{32648});
inline const LPCSTR IDC_HAND = reinterpret_cast<LPCSTR>(std::uintptr_t{32649});
inline const LPCSTR IDC_APPSTARTING = reinterpret_cast<LPCSTR>(std::uintptr_t{32650});
inline const LPCSTR IDC_HELP = reinterpret_cast<LPCSTR>(std::uintptr_t{32651});

// A standard cursor by its name (IDC_...) or its number (32512 ...); null for an unknown one. The
// handle is the same on every call and never destroyed.
HCURSOR LoadStandardCursor(LPCSTR name);
HCURSOR LoadStandardCursor(UINT id);
// With a null module, as LoadStandardCursor; with a module, the cursor that module registered under
// the name's number (RegisterCursorResource).
HCURSOR LoadCursor(const void* module, LPCSTR name);
HCURSOR LoadCursor(const void* module, UINT id);

// Returns the cursor shown before; a null cursor hides it.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Raises (show) or lowers the process's cursor display counter and returns its new value; the cursor
// shows while the counter is 0 or more. The counter starts at 0.
int ShowCursor(BOOL show);
// The mouse position in screen coordinates.
BOOL GetCursorPos(LPPOINT lpPoint);

namespace vell {

// The drawn cursors of the tools. Each is 32 by 32 pixels with its hot spot where the tool acts.
enum class DrawnCursor {
    Zoom,          // magnifier, hot spot in the lens
    Pan,           // open hand
    PanGrab,       // closed hand, while dragging
    Tracer,        // cross hair with a vertical line
    DiffTracer,    // cross hair with two vertical lines
    Pencil,        // drawing tools, hot spot at the tip
    Link,          // plug: a connection may end here
    LinkStart,     // arrow with a port: a connection may start here
    Monitor,       // probe: a monitor may be placed
    MonitorRemove, // probe crossed out: the monitor here is removed
    Forbidden,     // arrow with a bar: nothing to do here
    PortLeft,      // arrows toward the sheet border a port is placed on
    PortRight,
    PortTop,
    PortBottom,
    PortNone,      // no border near: a port cannot be placed
};

// The picture of a drawn cursor and its hot spot.
QImage DrawCursorImage(DrawnCursor kind, int* hotX, int* hotY);
// The same cursor every call, never destroyed.
HCURSOR LoadDrawnCursor(DrawnCursor kind);
// A cursor from an image (transparent pixels show what lies beneath) and its hot spot; destroy with
// DestroyCursor.
HCURSOR CreateCursorFromImage(const QImage& image, int hotX, int hotY);

// A module's cursor resource: LoadCursor(module, id) answers it. Registering an id again replaces it.
void RegisterCursorResource(const void* module, UINT id, HCURSOR cursor);

// The toolkit's cursor for a handle: the desktop's shape for a standard cursor, the picture for a
// drawn one, the arrow for a stale handle.
QCursor ToQCursor(HCURSOR cursor);

// The display counter ShowCursor moves, read without moving it.
int CursorDisplayCount();

} // namespace vell

BOOL DestroyCursor(HCURSOR cursor);
