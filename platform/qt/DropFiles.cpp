/*
 * Backs HDROP handles with heap objects that hold path lists. A mutex-guarded set of live handles
 * lets DragQueryFile and DragFinish refuse any handle that was never made or has already been
 * released.
 */
#include "platform/qt/DropFiles.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

struct HDROP__ {
    std::vector<CString> paths;
};

namespace {

// Handles are checked against the live drops, so a released or made-up one is refused.
std::mutex s_mutex;
std::set<HDROP>& LiveDrops()
{
    static std::set<HDROP> drops;
    return drops;
}

} // namespace

namespace vell {

HDROP MakeDrop(const std::vector<CString>& paths)
{
    auto* drop = new HDROP__{paths};
    std::lock_guard lock(s_mutex);
    LiveDrops().insert(drop);
    return drop;
}

} // namespace vell

UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch)
{
    std::lock_guard lock(s_mutex);
    if (!LiveDrops().count(hDrop))
        return 0;
    if (iFile == 0xFFFFFFFF)
        return static_cast<UINT>(hDrop->paths.size());
    if (iFile >= hDrop->paths.size())
        return 0;
    const CString& path = hDrop->paths[iFile];
    const UINT length = static_cast<UINT>(path.GetLength());
    if (lpszFile == nullptr || cch == 0)
        return length;
    // For example, a 12-character path with cch 8 copies 7 characters plus the terminator and
    // answers 7.
    const UINT copied = std::min(length, cch - 1);
    std::memcpy(lpszFile, static_cast<LPCSTR>(path), copied);
    lpszFile[copied] = '\0';
    return copied;
}

void DragFinish(HDROP hDrop)
{
    std::lock_guard lock(s_mutex);
    // erase answers 0 for an unknown handle, so a second DragFinish deletes nothing.
    if (LiveDrops().erase(hDrop))
        delete hDrop;
}
