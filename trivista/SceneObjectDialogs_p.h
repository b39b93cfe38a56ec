// The templates of the scene objects' property dialogs, registered with one resource module of the
// data-set library so that the dialogs run from any caller.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/DialogTemplate.h"

#include <array>
#include <vector>

namespace trivista {

class CColorStatic;

// Runs the dialog modally with the scene-object templates as the current resources.
INT_PTR RunSceneObjectDialog(CDialog& dialog);

// Puts the "X:", "Y:", "Z:" rows of a point's edits, 17 dialog units apart with the first edit at
// `top`, into the template's items before `position`, where they take their place in the tab order.
void InsertCoordinateRows(std::vector<vell::DialogItem>& items, size_t position, int labelX, int editX, int top,
                          int editWidth, const std::array<UINT, 3>& ids);

// Exchanges the three edits of a point that InsertCoordinateRows made, in X, Y, Z order.
void ExchangeCoordinates(CDataExchange* pDX, const std::array<UINT, 3>& ids, double& x, double& y, double& z);

// Creates the dialog's colour swatch at `rect`, notifying the dialog under `id`, showing `colour`.
void CreateDialogSwatch(CColorStatic& swatch, const CRect& rect, CDialog* dialog, UINT id, COLORREF colour);

// Black means "no colour" to the marker and the region, so a chosen black is kept as a red of 16.
inline COLORREF NonBlack(COLORREF colour)
{
    return colour == 0 ? RGB(16, 0, 0) : colour;
}

// Shows an object's fields in its properties dialog and takes them back when the user says OK. The
// object names each of its fields once, with the dialog's member that shows it: `exchange(link)`
// calls link(field, shown) for every pair.
template <class Dialog, class Exchange>
bool EditInDialog(Dialog& dialog, Exchange exchange)
{
    exchange([](const auto& field, auto& shown) { shown = field; });
    if (dialog.DoModal() != IDOK)
        return false;
    exchange([](auto& field, const auto& shown) { field = shown; });
    return true;
}

} // namespace trivista
