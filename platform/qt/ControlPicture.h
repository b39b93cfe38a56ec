// The picture a button or a static shows in place of its text: a bitmap or an icon, where setting
// one drops the other. The program keeps owning the handles.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <utility>

namespace vell {

class ControlPicture {
public:
    // The image kinds of BM_SETIMAGE and STM_SETIMAGE: LoadImage's IMAGE_BITMAP and IMAGE_ICON.
    static constexpr WPARAM kBitmap = 0;
    static constexpr WPARAM kIcon = 1;

    HBITMAP Bitmap() const { return m_bitmap; }
    HICON Icon() const { return m_icon; }

    // The handle of a kind, as BM_GETIMAGE and STM_GETIMAGE answer it.
    LRESULT Get(WPARAM kind) const
    {
        return kind == kIcon ? reinterpret_cast<LRESULT>(m_icon) : reinterpret_cast<LRESULT>(m_bitmap);
    }

    // Takes `handle` as the picture of `kind` (any kind but the icon is a bitmap); the previous
    // handle of that kind.
    LRESULT Set(WPARAM kind, LPARAM handle)
    {
        if (kind == kIcon) {
            m_bitmap = nullptr;
            return reinterpret_cast<LRESULT>(std::exchange(m_icon, reinterpret_cast<HICON>(handle)));
        }
        m_icon = nullptr;
        return reinterpret_cast<LRESULT>(std::exchange(m_bitmap, reinterpret_cast<HBITMAP>(handle)));
    }

private:
    HBITMAP m_bitmap = nullptr;
    HICON m_icon = nullptr;
};

} // namespace vell
