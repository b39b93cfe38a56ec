// The frame every modal dialog of the program shares: a caption, a system menu and a modal border,
// in the 8-point dialog font (the values DialogTemplate starts with), around the dialog's own
// controls.
#pragma once

#include "platform/base/ResourceModule.h"
#include "platform/qt/DialogTemplate.h"

#include <utility>
#include <vector>

namespace vell {

// `moreStyle` adds to the frame's styles, as DS_CENTER does for a dialog that opens centred.
inline DialogTemplate ModalDialogTemplate(const char* caption, int cx, int cy, std::vector<DialogItem> items,
                                          DWORD moreStyle = 0)
{
    DialogTemplate modal{.caption = caption, .cx = cx, .cy = cy, .items = std::move(items)};
    modal.style |= moreStyle;
    return modal;
}

// A modal dialog's template kept with the application's resources under its class's template id.
template <class Dialog>
class ModalDialogResource : public DialogResource {
public:
    ModalDialogResource(const char* caption, int cx, int cy, std::vector<DialogItem> items, DWORD moreStyle = 0)
        : DialogResource(ApplicationResources(), Dialog::IDD,
                         ModalDialogTemplate(caption, cx, cy, std::move(items), moreStyle))
    {
    }
};

} // namespace vell
