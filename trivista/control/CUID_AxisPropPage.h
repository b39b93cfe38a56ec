// The "X-Axis", "Y-Axis" and "Z-Axis" property pages: one page class that edits the automation
// properties of one axis (label, display mode, scale format, decimals, grid lines and colours). The
// three pages differ only in the axis letter of the property and registry names, their caption, and
// the Z page's note that the grid lines show in 3D only.
#pragma once

#include "trivista/CColorStatic.h"
#include "trivista/control/CUI_PropPageFactory.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/OleControl.h"

namespace trivista {

enum class AxisSetting : unsigned char;

class CUID_AxisPropPage : public COlePropertyPage {
public:
    enum : UINT {
        IDD = 238,
        IDC_LABEL = 210,
        IDC_DISPLAY_MODE = 258,
        IDC_SCALE_FORMAT = 257,
        IDC_DECIMAL_COUNT = 320,
        IDC_DECIMAL_SPIN = 321,
        IDC_MAJOR_GRID = 253,
        IDC_MAJOR_TICKS = 255,
        IDC_MAJOR_COLOR = 268,
        IDC_MINOR_GRID = 254,
        IDC_MINOR_TICKS = 256,
        IDC_MINOR_COLOR = 269,
        IDC_NUMBER_COLOR = 267,
    };
    // " (Valid for 3D Mode Only)", appended to the Z page's grid check boxes.
    static constexpr UINT IDS_VALID_3D_ONLY = 56000;
    static constexpr int kMaxLabelLength = 255;
    // The controls a grid check box greys with it: count label, count, colour label, swatch.
    static constexpr int kGridControls = 4;

    // `axis` is 'X', 'Y' or 'Z'.
    CUID_AxisPropPage(char axis, UINT nIDCaption);

    static vell::DialogTemplate Template();

    char Axis() const { return m_axis; }
    // The pattern with every '#' replaced by the axis letter: "Show#MajorGrid" gives "ShowXMajorGrid".
    CString AxisName(const char* pattern) const;
    // The name of this axis's property of that setting, as the control's dispatch table serves it.
    const char* Property(AxisSetting which) const;

    CString m_strLabel;
    int m_nDisplayMode = 0;
    int m_nScaleFormat = 0;
    int m_nDecimalCount = 1;
    int m_bMajorGrid = 0;
    UINT m_nMajorTicks = 1;
    COLORREF m_MajorGridColor = 0;
    int m_bMinorGrid = 0;
    UINT m_nMinorTicks = 1;
    COLORREF m_MinorGridColor = 0;
    COLORREF m_NumberColor = 0;

    CColorStatic m_NumberSwatch;
    CColorStatic m_MajorSwatch;
    CColorStatic m_MinorSwatch;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnMajorGrid();
    void OnMinorGrid();

    DECLARE_MESSAGE_MAP()

private:
    // A grid's check box, line count (1 to 10) and colour, with the axis properties they edit.
    struct GridControls {
        UINT check;
        UINT lines;
        UINT colour;
        AxisSetting shownSetting;
        AxisSetting linesSetting;
        AxisSetting colourSetting;
    };
    void ExchangeGrid(CDataExchange* pDX, const GridControls& grid, int& shown, UINT& lines, COLORREF& colour);
    void ReadRegistryColors();
    void AppendThreeDimensionalNote(UINT checkBoxId);
    void TakeSwatchColor(UINT id);
    bool IsSpin(LPARAM lParam) const;
    void MarkChanged(UINT id);

    char m_axis;
};

class CUID_XAxisPropPage final : public CUID_AxisPropPage {
public:
    static CUI_PropPageFactory factory;
    CUID_XAxisPropPage();
};

class CUID_YAxisPropPage final : public CUID_AxisPropPage {
public:
    static CUI_PropPageFactory factory;
    CUID_YAxisPropPage();
};

class CUID_ZAxisPropPage final : public CUID_AxisPropPage {
public:
    static CUI_PropPageFactory factory;
    CUID_ZAxisPropPage();
};

// The page makers the control's page registration uses; the caller owns the page. The page is made
// with the control's resources current, so that its caption string is found whoever calls.
COlePropertyPage* NewXAxisPropPage();
COlePropertyPage* NewYAxisPropPage();
COlePropertyPage* NewZAxisPropPage();

} // namespace trivista
