// Asks for a new layout size. The caller fills in the current width and height before DoModal and
// reads them back after OK; both must lie between 20 and 10000.
#pragma once

#include "model/CDS_Layout.h"
#include "platform/qt/Dialog.h"

#include <cstdint>

class CUID_LayoutSize : public CDialog {
public:
    static constexpr UINT IDD = 322;
    static constexpr UINT IDC_LAYOUT_HEIGHT = 1176;
    static constexpr UINT IDC_LAYOUT_WIDTH = 1264;
    static constexpr int kMinimumSize = CDS_Layout::MinimumSize;
    static constexpr int kMaximumSize = CDS_Layout::MaximumSize;

    explicit CUID_LayoutSize(CWnd* pParent = nullptr);

    std::int32_t m_nHeight = 0;
    std::int32_t m_nWidth = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
