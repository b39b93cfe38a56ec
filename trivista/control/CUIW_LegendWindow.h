// The control's legend: a small modeless dialog listing the data sets, one row each with a thumbnail,
// the set's name and a check box that shows or hides the set. Choosing a row makes its set active.
// Pinned, it stays where the user put it; with auto-hide it slides out next to the legend button and
// back once the mouse has left it. The control owns it, binds it to its data-set list and destroys it
// with itself.
#pragma once

#include "platform/base/CString.h"
#include "platform/gdi/CImageList.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/ListCtrl.h"

#include <optional>
#include <vector>

class CArchive;

namespace trivista {

class CGD_GraphObject;
class CGD_GraphObjectList;
class CUI_TrivistaCtrl;
struct IGraphHost;

// The legend's settings as the control's archive holds them, after the tag.
struct LegendRecord {
    BOOL visible = FALSE;
    BOOL autoHide = FALSE;
    BOOL fastHide = FALSE;
    int moveDirection = 5;
    int width = 80;
    int height = 100;
    int left = 100;
    int top = 100;
};

class CUIW_LegendWindow : public CDialog {
    DECLARE_SERIAL(CUIW_LegendWindow)
public:
    static constexpr UINT IDD = 203;
    static constexpr UINT IDC_LEGEND_LIST = 201;
    static constexpr UINT kAutoHideTimer = 1;
    static constexpr UINT kAutoHideMs = 1000;
    static constexpr DWORD kAnimationMs = 200;
    // The record's tag in the control's archive.
    static constexpr const char* kRecordTag = "LegendWnd";
    // Registry sub-key of the position memory.
    static constexpr const char* kRegistryKey = "Legend";
    // Context menu 232 and its commands.
    static constexpr UINT kContextMenu = 232;
    static constexpr UINT ID_LEGEND_ACTIVATE = 32850;
    static constexpr UINT ID_LEGEND_VISIBLE = 32851;
    static constexpr UINT ID_LEGEND_DATA = 32800;
    static constexpr UINT ID_LEGEND_PROPERTIES = 32853;
    static constexpr UINT ID_LEGEND_DELETE = 32852;

    CUIW_LegendWindow();
    ~CUIW_LegendWindow() override;
    CUIW_LegendWindow(const CUIW_LegendWindow&) = delete;
    CUIW_LegendWindow& operator=(const CUIW_LegendWindow&) = delete;

    // Makes the dialog `idd` as a child of `parent` at `rect`, titled "Legend".
    BOOL Create(RECT rect, UINT idd, CWnd* parent);
    using CDialog::Create;
    // Binds the legend to the control's data sets and adds a row for each, in list order.
    void SetGraphObjectList(CGD_GraphObjectList* list, CUI_TrivistaCtrl* ctrl);
    // Nothing when unchanged. With `apply`, switching on hides at once and switching off shows at
    // once at the stored position.
    void SetAutoHide(BOOL autoHide, BOOL apply);
    // Where the auto-hide legend appears; a hidden auto-hide legend slides in and starts its timer,
    // any other is shown at once.
    void SetAnchor(int x, int y);
    void SetVisible(BOOL visible);
    // A new checked row at the end, selected (which makes its set active).
    void AddItem(CGD_GraphObject* set);
    // Deletes the set's row, the set and its saved Navigator views, then selects the selection-mark
    // row; nothing for a set without a row.
    void RemoveItem(CGD_GraphObject* set);
    // Deletes every row, clears the title and the Navigator's saved views; the sets stay.
    void RemoveAllItems();
    // Deletes the selected row's set as the user asked: the set, its row and its Navigator views.
    void DeleteSelected();
    // Row `item`, or the selection-mark row for -1, becomes the selected row and its set the active one.
    void SelectItem(int item);
    void RefreshItem(int item);
    // Writes the graph title ("TITLE" for an empty name).
    void SetTitle(CString name);
    // Shows or hides the legend; `instant` skips the animation. A pinned legend shows at its stored
    // place, kept inside the parent's client.
    void ShowAnimated(BOOL show, BOOL instant);
    // Where the control shows the pinned legend while it lacks room for the remembered place: the
    // remembered place stays as the user left it.
    void PlaceShown(int x, int y, int cx, int cy, BOOL repaint);
    // The size as shown; for a pinned legend also its remembered place and whether it shows.
    void SavePosition();
    // The stored rectangle; missing values read as -1.
    CRect LoadPosition();

    // The settings record of the control's archive: tag "LegendWnd", then the fields of
    // LegendRecord. Loading reads the tag without checking it and applies the record.
    void Serialize(CArchive& ar) override;
    // The record as it would be stored now.
    LegendRecord GetRecord() const;
    static void WriteRecord(CArchive& ar, const LegendRecord& record);
    // The fields after the tag; raises the archive exception when the data ends first.
    static LegendRecord ReadRecordBody(CArchive& ar);
    // Takes a record read earlier: the flags, the size and the anchor; the move direction stays.
    void ApplyRecord(const LegendRecord& record);

    // The data set of each row, top to bottom.
    std::vector<CGD_GraphObject*> Rows() const;
    CListCtrl& List() { return m_List; }
    BOOL IsAutoHide() const { return m_bAutoHide; }
    BOOL IsLegendVisible() const { return m_bVisible; }
    CPoint Anchor() const { return {m_nAnchorX, m_nAnchorY}; }
    CSize StoredSize() const { return {m_nWidth, m_nHeight}; }
    // The animation flags of the move direction for showing or hiding.
    static DWORD AnimationFlags(int moveDirection, BOOL show);
    // A command of the context menu on row `item`; nothing for an item outside the rows.
    void RunMenuCommand(UINT id, int item);

    BOOL m_FastHide = FALSE;
    int m_MoveDirection = 5;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnClose() override;
    void OnDestroy() override;

private:
    IGraphHost* Host() const;
    void UpdateThumbnail(int item, CGD_GraphObject* set);
    CGD_GraphObject* SetOfRow(int item) const;
    int RowOfSet(const CGD_GraphObject* set) const;
    // The window's rectangle in the parent's client coordinates.
    CRect NormalRect() const;
    // What the host keeps of the legend: a pinned one at its remembered place, at its size as shown.
    CRect ReportedRect() const;
    void Remember(CPoint place);
    // Shows or hides without animation, ending one that runs.
    void ShowAtOnce(BOOL show);
    void ToggleCheck(int item);
    void ShowSetProperties(int item);
    // Drops what the control and the list hold of a set whose row has gone.
    void ForgetSet(CGD_GraphObject* set);

    CListCtrl m_List;
    BOOL m_bAutoHide = FALSE;
    BOOL m_bVisible = FALSE;
    int m_nWidth = 80;
    int m_nHeight = 100;
    UINT_PTR m_nTimer = 0;
    int m_nAnchorX = 100;
    int m_nAnchorY = 100;
    // Where the user last put the pinned legend, in the parent's client coordinates; never negative.
    CPoint m_remembered{100, 100};
    // The last place PlaceShown gave; a move that ends there is the control's, not the user's. Kept
    // after the call, since a hidden window hears of its move only when it shows.
    std::optional<CPoint> m_placedAt;
    CGD_GraphObjectList* m_pList = nullptr;
    CUI_TrivistaCtrl* m_pCtrl = nullptr;
    CImageList m_Images;
};

} // namespace trivista
