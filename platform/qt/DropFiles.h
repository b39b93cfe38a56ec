// Files dropped on a window from the desktop: a window that called DragAcceptFiles receives
// WM_DROPFILES with the drop's handle in wParam, reads the paths with DragQueryFile and releases the
// handle with DragFinish.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <vector>

struct HDROP__;
using HDROP = HDROP__*;

constexpr UINT WM_DROPFILES = 0x0233;

// Index 0xFFFFFFFF: the number of files. Otherwise copies the path (cut to the buffer, always
// zero-terminated) and answers its length without the terminator; a null buffer answers the length
// only. 0 for an index past the end or a handle that names no drop.
UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);
void DragFinish(HDROP hDrop);

namespace vell {

// A drop of these paths, released by DragFinish.
HDROP MakeDrop(const std::vector<CString>& paths);

} // namespace vell
