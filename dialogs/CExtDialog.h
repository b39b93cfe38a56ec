// The base of the object dialogs: a dialog that lays out its flex controls against its client area
// once, when it is initialised. Later size changes move nothing (there is no WM_SIZE handler); the
// derived dialogs append the records before OnInitDialog runs.
#pragma once

#include "dialogs/CUI_WndFlexResize.h"
#include "platform/base/CTypedPtrList.h"
#include "platform/qt/Dialog.h"

class CExtDialog : public CDialog {
public:
    // Record kinds: fit to the parent keeping all four margins, or anchored by the layout's flags.
    // Any other kind is skipped.
    static constexpr int FlexFit = 0;
    static constexpr int FlexAnchored = 1;

    struct SFlexControl {
        int nKind = FlexFit;
        CUI_WndFlexResize* pResize = nullptr; // owned by the dialog
    };

    CExtDialog(UINT nIDTemplate, CWnd* pParent);
    // Deletes every record and its layout object.
    ~CExtDialog() override;

    // The base class's initialisation, then every record's layout in list order; TRUE whatever the
    // base answered.
    BOOL OnInitDialog() override;

protected:
    CTypedPtrList<CPtrList, SFlexControl*> m_FlexControls{10};
};
