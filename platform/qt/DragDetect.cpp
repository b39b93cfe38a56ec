/*
 * Runs a modal mouse loop from a press point and answers whether the pointer left the toolkit's
 * drag square before anything ended the loop.
 */
#include "platform/qt/DragDetect.h"

#include "platform/qt/MouseLoop_p.h"
#include "platform/qt/Wnd.h"

#include <QApplication>

#include <cstdlib>

BOOL DragDetect(HWND hWnd, POINT pt)
{
    CWnd* window = CWnd::FromHandle(hWnd);
    if (!window)
        return FALSE;
    // The mouse loop reports screen positions, so the client point is converted first.
    CPoint start(pt);
    window->ClientToScreen(&start);
    const int distance = QApplication::startDragDistance();
    BOOL dragged = FALSE;
    vell::RunMouseLoop([&](const vell::MouseLoopInput& input) {
        switch (input.kind) {
        case vell::MouseLoopInput::Kind::Move:
            // For example, with a distance of 10 and a press at (100,100), a move to (110,95)
            // keeps waiting, while a move to (111,100) is a drag.
            if (std::abs(input.screen.x - start.x) <= distance && std::abs(input.screen.y - start.y) <= distance)
                return true;
            dragged = TRUE;
            return false;
        case vell::MouseLoopInput::Kind::Press:
        case vell::MouseLoopInput::Kind::Release:
        case vell::MouseLoopInput::Kind::Escape:
        case vell::MouseLoopInput::Kind::DoubleClick:
            return false;
        }
        return false;
    });
    return dragged;
}
