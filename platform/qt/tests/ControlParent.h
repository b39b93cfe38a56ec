// A parent window for control tests: records the notifications its controls send, in order, and
// lets a test answer them.
#pragma once

#include "platform/qt/ControlWnd.h"
#include "platform/qt/SpinButtonCtrl.h"

#include <QApplication>
#include <QWidget>

#include <functional>
#include <vector>

class ControlParent : public CWnd {
public:
    struct Scroll {
        UINT message;
        UINT code;
        UINT pos;
        HWND from;
        bool operator==(const Scroll&) const = default;
    };

    // A shown top-level window of 320 x 240 that has the keyboard focus.
    ControlParent()
    {
        CreateEx(0, "ControlParent", "Controls", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, 0);
        ShowWindow(SW_SHOW);
        GetWidget()->activateWindow();
        QApplication::processEvents();
    }
    ~ControlParent() override
    {
        if (m_hWnd)
            DestroyWindow();
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        codes.push_back(HIWORD(static_cast<DWORD_PTR>(wParam)));
        senders.push_back(reinterpret_cast<HWND>(lParam));
        if (onCommand)
            onCommand(HIWORD(static_cast<DWORD_PTR>(wParam)));
        return TRUE;
    }
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code != UDN_DELTAPOS)
            return FALSE;
        auto* change = reinterpret_cast<NMUPDOWN*>(header);
        deltas.push_back({change->iPos, change->iDelta});
        *pResult = onDeltaPos ? onDeltaPos(*change) : 0;
        return TRUE;
    }
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override { Record(WM_HSCROLL, nSBCode, nPos, pScrollBar); }
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override { Record(WM_VSCROLL, nSBCode, nPos, pScrollBar); }

    void Clear()
    {
        codes.clear();
        senders.clear();
        scrolls.clear();
        deltas.clear();
    }

    std::vector<UINT> codes;
    std::vector<HWND> senders;
    std::vector<Scroll> scrolls;
    std::vector<std::pair<int, int>> deltas;
    std::function<void(UINT)> onCommand;
    std::function<void(UINT code)> onScroll;
    std::function<LRESULT(NMUPDOWN&)> onDeltaPos;

private:
    void Record(UINT message, UINT code, UINT pos, CScrollBar* bar)
    {
        // The class library hands any scrolling control over as a CScrollBar*; it is the window.
        scrolls.push_back({message, code, pos, reinterpret_cast<CWnd*>(bar)->GetSafeHwnd()});
        if (onScroll)
            onScroll(code);
    }
};
