// The data files' property page as the sheet of tvx-properties shows it: the handler's page object
// fills and applies it; this class only carries its texts between the controls and that object.
#pragma once

#include "Trivdata/ShellContract.h"
#include "platform/com/ComPtr.h"
#include "platform/qt/PropertyPage.h"

class TvxPropertyPage : public CPropertyPage {
public:
    // Takes a reference to the handler's page for the page's life.
    explicit TvxPropertyPage(IShellPropertyPage* page);
    ~TvxPropertyPage() override;

    BOOL OnInitDialog() override;
    BOOL OnApply() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    vell::ComPtr<IShellPropertyPage> m_page;
    HBITMAP m_thumbnail = nullptr;
    bool m_filling = false;
};
