// The "Calculation Output" bar: one list box of the text lines that calculations and scripts write,
// each new line selected (and so scrolled into view) as it arrives. The system manager reaches it as
// the main frame's output window.
#pragma once

#include "model/UserInterfaceSinks.h"
#include "platform/qt/CoalescedCall.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/SECDialogBar.h"

class CUID_Output : public SECDialogBar, public IOutputWindowSink {
public:
    static constexpr UINT IDD = 153;
    static constexpr UINT IDC_OUTPUT_LIST = 1020;

    CUID_Output();
    ~CUID_Output() override;

    // Adds the line at the end and selects it on the next turn of the event loop: a calculation
    // writes lines faster than anyone reads them, and selecting each one would cost more than
    // adding it. The search for it starts after the lines counted since the last Clear, so it
    // finds the newest line at once however long the list is, and finds it rather than an earlier
    // line with the same text.
    void AddLine(const CString& text) override;
    void Clear() override;
    // Selects the newest line now, when its selection is still to come.
    void SelectNewestLine() { m_selectNewest.RunPending(); }

    CListBox m_ctlOutput;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    void SelectNewest();

    // Lines added since the last Clear, less one; shared by every output bar of the process.
    static int s_nLastLine;
    // The lines added since the last selection, and the newest of them.
    int m_nUnselected = 0;
    CString m_strNewest;
    vell::CoalescedCall m_selectNewest{[this] { SelectNewest(); }};
};
