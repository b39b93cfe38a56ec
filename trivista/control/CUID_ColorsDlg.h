// The Colors dialog: the palette that colours the graph by height, described by a few base colours at
// positions from 0 to 100 percent along a colour bar and interpolated into a colour table. Six
// standard palettes are built in; "Custom palette" lets the mouse add, move, recolour and delete base
// colours. Modal for the control's palette command; modeless with an owner that hears of every change.
#pragma once

#include "platform/base/ResourceModule.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/Dialog.h"

#include <array>
#include <span>
#include <vector>

namespace trivista {

inline constexpr UINT IDD_COLORS = 240;
inline constexpr UINT IDR_COLORS_MENU = 272;

// Registers the dialog's template and context menu in the control's module.
void AddColorsDlgResources(vell::ResourceModule& module);

struct CBaseColor {
    COLORREF colour = 0;
    // Percent along the bar: 0 to 100 through the mouse, up to 104 in two standard palettes.
    int position = 0;

    friend bool operator==(const CBaseColor&, const CBaseColor&) = default;
};

// The triangle under the bar that shows and grabs one base colour.
struct CColorMarker {
    static constexpr COLORREF kGrey = RGB(0xAA, 0xAA, 0xAA);

    COLORREF colour = 0;
    int position = 0;
    int x = 0; // the apex, in the dialog's client coordinates
    int y = 0;
    BOOL hit = FALSE;

    // Outlined in the marker's colour when the palette can be edited, in grey otherwise.
    void Draw(CDC& dc, BOOL editable) const;
    // Inside the 10 x 10 box under the apex (right and bottom edges excluded); remembered in `hit`.
    BOOL HitTest(int px, int py);
};

class CUID_ColorsDlg : public CDialog {
public:
    // The type list's entries, in its order.
    enum PaletteType : int {
        kRainbow = 0,
        kGrayScale = 1,
        kCustom = 2,
        kInverseRainbow = 3,
        kInverseGrayScale = 4,
        kBandedGrayScale = 5,
        kBandedRainbow = 6,
    };
    enum : UINT {
        IDC_PALETTE_TYPE = 272,
        ID_MODIFY_COLOR = 32764,
        ID_DELETE_COLOR = 32765,
        ID_ADD_COLOR = 32766,
        ID_EQUAL_DISTANCE = 32767,
    };
    // To the owner of a modeless dialog: every change (colour count, address of the table), and the
    // end (OK or Cancel, both parameters 0).
    static constexpr UINT WM_COLORS_CHANGED = WM_USER + 0x100;
    static constexpr UINT WM_COLORS_CLOSED = WM_USER + 0x200;

    static constexpr int kTableSize = 3300;
    static constexpr int kDefaultColorCount = 2048;
    static constexpr int kMaxBaseColors = 33;
    static constexpr const char* kMaxBaseColorsText = "You have reached maximum number of base colors";
    // The strip repainted after a change: the bar and its markers.
    static constexpr int kRepaintHeight = 90;
    static constexpr int kBarMargin = 10;
    static constexpr int kBarHeight = 70;

    // The modal use passes no owner.
    explicit CUID_ColorsDlg(CWnd* owner = nullptr);
    ~CUID_ColorsDlg() override;

    // Runs with the control module's resources, wherever it is called from.
    INT_PTR DoModal() override;
    // Runs modeless; the object deletes itself once its window is gone.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr) override;
    using CDialog::Create;

    // The standard base colours of a type; empty for "Custom palette" and unknown types.
    static std::vector<CBaseColor> StandardBaseColors(int type);
    // k colours from `from` towards `to` into `out`, no more than it holds; nothing for k <= 0.
    static void InterpolateColors(COLORREF from, COLORREF to, int k, std::span<COLORREF> out);
    // Forgets the palette the last refresh remembered, as at the start of the process.
    static void ForgetRememberedPalette();

    // Takes the caller's palette as the table's start; the dialog builds its own when it initialises.
    void PrefillColors(std::span<const COLORREF> colours);

    void BuildColorTable();
    void RenderBar();
    void RebuildMarkers();
    void Refresh();
    int PositionAt(int x) const;
    COLORREF ColorAt(int x, int y) const;
    void AddBaseColor(COLORREF colour, int position);
    void RemoveBaseColor(int index);
    // The base colour whose marker is at the point (first in list order); -1 for none.
    int MarkerAt(CPoint point);
    // The base colour being dragged in this dialog; -1 when no drag runs here.
    int DraggedIndex() const;

    std::array<COLORREF, kTableSize> m_ColorTable{};
    int m_nColorCount = kDefaultColorCount;
    std::vector<CBaseColor> m_BaseColors;
    std::vector<CColorMarker> m_Markers;
    CWnd* m_pOwner = nullptr;
    BOOL m_bModeless = FALSE;
    int m_nChosenColor = -1;
    CPoint m_ptMouse{0, 0};
    CRect m_rcBar{0, 0, 0, 0};
    BOOL m_bEditable = FALSE;
    int m_nPaletteType = kRainbow;
    CComboBox m_PaletteTypeList;

    void OnPaletteTypeChange();
    void OnModifyColor();
    void OnDeleteColor();
    void OnAddColor();
    void OnEqualDistance();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnPaint() override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    // The system colour dialog for a base colour; TRUE when it was confirmed.
    BOOL ChooseColor(COLORREF initial, COLORREF& chosen);
    void ModifyBaseColor(int index);
    // Notes where a click fell and tells whether it edits the colours; one that does not goes to the
    // dialog's default handling.
    bool TakeEditingClick(CPoint point);
    void SetBaseColors(std::vector<CBaseColor> colours);
    // Moves the dragged base colour under the mouse and keeps the list sorted, following it.
    void DragTo(int index, int x);
    // Ends a modeless run: the owner hears of it and the window goes.
    void CloseModeless();

    CBitmap m_BarBitmap;
};

} // namespace trivista
