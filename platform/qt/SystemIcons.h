// The desktop's own icons, as LoadIcon with no module answers them: the pictures of its message
// boxes (stop, question, warning, information) and of an application. They come from the toolkit's
// style, in the desktop's icon size.
#pragma once

#include "platform/base/DataResource.h"
#include "platform/gdi/GdiTypes.h"

#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

// A desktop icon (`instance` null, `name` one of the IDI_ ids); null for anything else or before the
// application object exists. The icon is shared: made once, kept for the process, never destroyed by
// its users.
HICON LoadIcon(HINSTANCE instance, LPCTSTR name);
