// The tool menu of the views: an owner-drawn popup that shows the 32-pixel pictures of a toolbar's
// commands in columns, one of them drawn checked. Drawing an item writes the command's hint into
// an owner window.
#pragma once

#include "platform/gdi/CImageList.h"
#include "platform/qt/Menu.h"

#include <vector>

namespace trivista {

class CImageMenu : public CMenu {
public:
    static constexpr int kItemWidth = 20;
    static constexpr int kItemHeight = 34;
    static constexpr int kImageSize = 32;

    CImageMenu();
    ~CImageMenu() override;

    // One item per button of the toolbar, a new column after every itemsPerColumn buttons (separators
    // counted); the first button comes out checked. FALSE for an unknown toolbar, which leaves the
    // menu as it was.
    BOOL CreateFromToolBar(UINT toolBarId, HWND parent, UINT itemsPerColumn);
    void SetOwnerWnd(HWND owner) { m_hOwner = owner; }
    // Checks and enables the item; the item checked before is unchecked and enabled.
    void SetCheckedItem(UINT id);
    UINT GetCheckedItem() const { return m_nCheckedItem; }
    void EnableItem(UINT id, BOOL enable);
    BOOL IsItemEnabled(UINT id) const;
    UINT GetItemsPerColumn() const { return m_nItemsPerColumn; }
    const CImageList& GetImageList() const { return m_ImageList; }

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // The commands of the tool toolbar (218), in the toolbar's order.
    static const std::vector<UINT>& ToolBarCommands();

private:
    COLORREF m_BackgroundColor;
    CImageList m_ImageList;
    UINT m_nItemsPerColumn = 1;
    UINT m_nCheckedItem = 0;
    HWND m_hOwner = nullptr;
};

} // namespace trivista
