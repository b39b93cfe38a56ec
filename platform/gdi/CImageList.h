// Image lists: equally sized images, each with an optional mask, kept in two strip bitmaps (the
// images side by side in one row) and drawn through any DC. Controls show them; the Qt layer turns
// an image into an icon with ImageList_GetIcon.
//
// A list is a handle (HIMAGELIST) of a table of its own, so the C calls and the CImageList wrapper
// work on the same object; a destroyed or made-up handle is refused by every call.
#pragma once

#include "platform/base/CObject.h"
#include "platform/gdi/GdiTypes.h"

class CBitmap;
class CDC;

struct IMAGELIST__;
using HIMAGELIST = IMAGELIST__*;

// Creation flags: ILC_MASK keeps a mask per image; the colour depth is recorded only (every image
// is held as 32-bit pixels).
constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

// Draw styles.
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_BLEND25 = 0x0002;
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_MASK = 0x0010;
constexpr UINT ILD_IMAGE = 0x0020;
constexpr UINT ILD_FOCUS = ILD_BLEND25;
constexpr UINT ILD_SELECTED = ILD_BLEND50;
constexpr UINT ILD_BLEND = ILD_BLEND50;

// No background colour: masked images draw transparently.
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;
// The colour ILD_BLEND25/ILD_BLEND50 mix into an image (the desktop's selection colour).
constexpr COLORREF kImageListBlendColor = RGB(0, 120, 215);

struct IMAGEINFO {
    HBITMAP hbmImage; // the list's image strip, owned by the list
    HBITMAP hbmMask;  // the list's mask strip, null without ILC_MASK
    int Unused1;
    int Unused2;
    RECT rcImage; // the image's place in the strips
};

// cInitial and cGrow only size the storage on the desktop; here they are kept for the record.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Adds the bitmap's images (its width in image widths, the remainder dropped); the mask bitmap, when
// given, is white where the image is transparent. The index of the first image, -1 on failure.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// The same, with every pixel of colour `maskColor` transparent (and blacked out in the image).
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
// Replaces image `index` by the icon, scaled to the list's size; -1 appends. The index, -1 on failure.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// -1 removes every image; later images move down by one.
BOOL ImageList_Remove(HIMAGELIST list, int index);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);
// A new icon of the image and its mask (the caller destroys it); null for a bad index.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
// ILD_NORMAL fills the masked pixels with the background colour when there is one, else leaves them
// alone like ILD_TRANSPARENT; ILD_MASK draws the mask only, ILD_IMAGE the image without its mask;
// the blend styles mix the image with kImageListBlendColor.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);

class CImageList : public CObject {
    DECLARE_DYNAMIC(CImageList)
public:
    CImageList() = default;
    // Destroys the list it holds.
    ~CImageList() override;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // A masked list of the bitmap's images, each cx wide and as high as the bitmap; crMask marks
    // the transparent pixels.
    BOOL Create(CBitmap* pBitmap, int cx, int nGrow, COLORREF crMask);
    BOOL Attach(HIMAGELIST hImageList);
    HIMAGELIST Detach();
    BOOL DeleteImageList();

    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    int Add(CBitmap* pbmImage, COLORREF crMask);
    int Add(HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, -1, hIcon); }
    int Replace(int nImage, HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon); }
    BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
    BOOL Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }
    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    COLORREF SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }
    COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
    BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const
    {
        return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
    }
    HICON ExtractIcon(int nImage) { return ImageList_GetIcon(m_hImageList, nImage, ILD_NORMAL); }
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
};

namespace vell {

// The size of the list's images; (0, 0) for a bad handle.
CSize ImageListImageSize(HIMAGELIST list);
// A number that changes whenever an image of the list is added, replaced or removed; 0 for a bad
// handle.
UINT ImageListRevision(HIMAGELIST list);

} // namespace vell
