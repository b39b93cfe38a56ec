// The grid that fills one of the project window's grid pages (sweeps, results, report): made with
// the page's window and kept at the page's size.
#pragma once

#include "platform/qt/GXGrid.h"

class CWnd;

// Makes the grid as a child covering the page's client area; FALSE when the window cannot be made.
BOOL CreatePageGrid(CWnd& page, CGXGridWnd& grid);
// Fits the grid, once it exists, to the page's new client size.
void FitPageGrid(CGXGridWnd& grid, int cx, int cy);
