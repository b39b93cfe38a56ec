// A message box of the control's own that offers "Don't show me this again.": ticked, the button
// pressed is remembered in the control module's application profile and later shows answer it at
// once. Each message (texts, buttons, icon, profile place) is a serialized object kept as a
// resource of the module, shown by its resource id.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/DataResource.h"
#include "platform/base/ResourceModule.h"
#include "platform/qt/Dialog.h"

#include <vector>

class CArchive;

namespace trivista {

inline constexpr UINT IDD_MESSAGE_BOX_EXT = 32766;
// The full-control view's hint, an RCDATA resource.
inline constexpr UINT IDR_FULL_VIEW_HINT = 283;

class CMessageBoxExt : public CDialog {
    DECLARE_SERIAL(CMessageBoxExt)

public:
    enum : UINT {
        IDC_MESSAGE_TEXT = 1001,
        IDC_DONT_SHOW = 1005,
        IDC_MESSAGE_ICON = 1006,
    };
    static constexpr UINT kSchema = 1;

    explicit CMessageBoxExt(CWnd* parent = nullptr);

    static vell::DialogTemplate Template();

    // The remembered answer when there is one (nothing shows), else the button pressed.
    INT_PTR DoModal() override;
    // Text, caption, style, profile section and profile entry, in this order; an object of another
    // schema is not read.
    void Serialize(CArchive& ar) override;

    // The profile value: -1 (or none) asks, 0 or more is the remembered button id.
    int StoredAnswer() const;
    BOOL StoreAnswer(int answer) const;

    // The system message-box style: the button set, the icon and the default button.
    UINT m_nStyle = 0;
    CString m_strText;
    CString m_strCaption;
    CString m_strSection;
    CString m_strEntry;
    BOOL m_bDontShow = FALSE;

protected:
    BOOL OnInitDialog() override;
    void OnButton(UINT nID);
    // Sizes the dialog to the text, places the icon, the text, the check box and the buttons.
    void LayoutControls();
    // Shows `ids` in one row centred across the client area, their bottoms on `bottom`, the last
    // given rightmost.
    void ArrangeButtons(const std::vector<UINT>& ids, int bottom);
    DECLARE_MESSAGE_MAP()
};

// Loads the message `name` of `type` from the control module's resources, runs it and answers the
// button id or the remembered answer; -1 when the resource cannot be loaded.
int ShowMessageBoxResource(LPCTSTR name, LPCTSTR type);
// Forgets the message's remembered answer, so that it shows again; the profile write's success, 0
// when the resource cannot be loaded.
BOOL ResetMessageBoxResource(LPCTSTR name, LPCTSTR type);
// The message object of the resource, which the caller deletes; null when the resource is missing,
// holds no such object or cannot be read (an archive error is shown first).
CMessageBoxExt* LoadMessageBoxResource(LPCTSTR name, LPCTSTR type);
// Writes a message object with these values to a new file, the bytes a resource of it holds. 1, or 0
// after showing the error of a failed file or archive operation.
int WriteMessageBoxFile(LPCTSTR file, LPCTSTR section, LPCTSTR entry, LPCTSTR text, LPCTSTR caption, UINT style);

// The message box's template and the control's messages, as resources of the control's module.
void AddMessageBoxResources(vell::ResourceModule& module);

} // namespace trivista
