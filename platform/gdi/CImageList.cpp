/*
 * Implements image lists as HandleTable entries. Each list keeps a 32-bit colour strip and, with
 * ILC_MASK, a monochrome mask strip; each strip holds count images of cx by cy side by side, with
 * image i at x = i * cx. Adding, replacing and removing work under the list's mutex through
 * ResizeStrips and PutImage, and each change raises revision. Drawing copies one column out under
 * the lock, then draws it unlocked: it ANDs the mask, then ORs the image with its transparent
 * pixels turned black. CImageList holds one handle and destroys the list when deleted or
 * destroyed.
 */
#include "platform/gdi/CImageList.h"

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DeviceDrawing_p.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/HandleTable.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

IMPLEMENT_DYNAMIC(CImageList, CObject)

namespace vell {
namespace {

constexpr Pixel kMaskOpaque = kOpaqueAlpha;            // black: the image shows
constexpr Pixel kMaskTransparent = kOpaqueAlpha | 0xFFFFFFu; // white: the destination shows
// In a mask, a pixel with any colour bit set counts as transparent.
constexpr Pixel kColorBits = 0x00FFFFFFu;

struct ImageListData {
    std::mutex mutex;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    int grow = 0;
    int count = 0;
    // Grows with every change of the pictures, so that users may keep what they made of them.
    UINT revision = 0;
    // CLR_NONE means no background fill before a masked draw.
    COLORREF background = CLR_NONE;
    // Strips of `count` images side by side; the bitmaps keep their handles while they grow.
    HBITMAP image = nullptr;
    HBITMAP mask = nullptr;

    ~ImageListData()
    {
        DeleteObject(image);
        DeleteObject(mask);
    }
    bool HasMask() const { return (flags & ILC_MASK) != 0; }
    // Both accessors assume the strip bitmaps exist. MaskPixels may be used only when HasMask is
    // true.
    PixelBuffer& ImagePixels() const { return BitmapOf(image)->pixels; }
    PixelBuffer& MaskPixels() const { return BitmapOf(mask)->pixels; }
};

HandleTable<ImageListData>& Lists()
{
    // Never destroyed, like the wrapper maps for drawing objects.
    static auto* table = new HandleTable<ImageListData>(HandleTag::ImageList);
    return *table;
}

std::shared_ptr<ImageListData> ListOf(HIMAGELIST list)
{
    return Lists().Find(HandleTable<ImageListData>::ValueOf(list));
}

// What `use` answers on the list, locked, or `failure` for a handle that names no list.
template <typename Answer, typename Use>
Answer UseList(HIMAGELIST handle, Answer failure, Use use)
{
    const std::shared_ptr<ImageListData> list = ListOf(handle);
    if (!list)
        return failure;
    // The lock is held for the whole call to use.
    std::lock_guard lock(list->mutex);
    return use(*list);
}

// Strips hold at least one column so that their bitmaps exist while the list is empty.
void ResizeStrips(ImageListData& list, int count)
{
    ++list.revision;
    // With count 0 the strips stay one column (cx pixels) wide, while count itself becomes 0.
    const int columns = std::max(count, 1);
    const auto resized = [&](const PixelBuffer& old, Pixel fill) {
        // New columns start as opaque black in the image strip and as opaque in the mask strip.
        PixelBuffer pixels(columns * list.cx, list.cy, fill);
        // Growing keeps every old column. Shrinking cuts columns off the right: with cx 16, going
        // from 3 images to 2 keeps 32 of 48 pixels per row. For this reason a removal must first
        // move the images that follow.
        const int keep = std::min(old.Width(), pixels.Width());
        for (int y = 0; y < list.cy; ++y)
            std::copy_n(old.Row(y), keep, pixels.Row(y));
        return pixels;
    };
    list.ImagePixels() = resized(list.ImagePixels(), kOpaqueAlpha);
    if (list.HasMask())
        list.MaskPixels() = resized(list.MaskPixels(), kMaskOpaque);
    list.count = count;
}

// Copies one image (and its mask, or an opaque one) into column `index`.
void PutImage(ImageListData& list, int index, const PixelBuffer& image, int sourceX, const PixelBuffer* mask)
{
    ++list.revision;
    PixelBuffer& strip = list.ImagePixels();
    for (int y = 0; y < list.cy; ++y) {
        for (int x = 0; x < list.cx; ++x) {
            // Source pixels outside the given image become opaque black, and alpha is always
            // forced to opaque.
            const bool inside = image.Contains(sourceX + x, y);
            strip.At(index * list.cx + x, y) = inside ? image.At(sourceX + x, y) | kOpaqueAlpha : kOpaqueAlpha;
            if (!list.HasMask())
                continue;
            // With no source mask, or outside it, the pixel stays opaque.
            const bool transparent = mask && mask->Contains(sourceX + x, y)
                                  && (mask->At(sourceX + x, y) & kColorBits) != 0;
            list.MaskPixels().At(index * list.cx + x, y) = transparent ? kMaskTransparent : kMaskOpaque;
        }
    }
}

PixelBuffer Scaled(const PixelBuffer& source, int width, int height)
{
    // Same size gives a plain copy. Otherwise it samples nearest neighbours: scaling 32 to 16
    // takes source x = x * 32 / 16, so every second pixel.
    if (source.Width() == width && source.Height() == height)
        return source;
    PixelBuffer scaled(width, height);
    if (source.IsEmpty())
        return scaled;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            scaled.At(x, y) = source.At(x * source.Width() / width, y * source.Height() / height);
    return scaled;
}

PixelBuffer Column(const PixelBuffer& strip, int index, int cx, int cy)
{
    // The caller must keep index within the strip; there is no bounds check here.
    PixelBuffer part(cx, cy);
    for (int y = 0; y < cy; ++y)
        std::copy_n(strip.Row(y) + index * cx, cx, part.Row(y));
    return part;
}

bool IsValidIndex(const ImageListData& list, int index)
{
    return index >= 0 && index < list.count;
}

int AddImages(HIMAGELIST handle, HBITMAP image, const PixelBuffer* mask, const COLORREF* maskColor)
{
    const std::shared_ptr<ImageListData> list = ListOf(handle);
    const std::shared_ptr<BitmapData> bits = BitmapOf(image);
    if (!list || !bits)
        return -1;
    std::lock_guard lock(list->mutex);
    // The count is truncated. A bitmap 50 wide with cx 16 adds 3 images and its last 2 columns are
    // ignored. A bitmap narrower than cx adds none and fails with -1.
    const int added = bits->pixels.Width() / list->cx;
    if (added <= 0)
        return -1;
    PixelBuffer colors = bits->pixels;
    PixelBuffer keyed;
    if (maskColor) {
        // The transparent pixels turn black so that the image can be laid over the masked
        // destination with OR, as the desktop's lists do.
        keyed = PixelBuffer(colors.Width(), colors.Height(), kMaskOpaque);
        for (int y = 0; y < colors.Height(); ++y) {
            for (int x = 0; x < colors.Width(); ++x) {
                // Only an exact COLORREF match is keyed.
                if (PixelToColor(colors.At(x, y)) != *maskColor)
                    continue;
                keyed.At(x, y) = kMaskTransparent;
                // Without ILC_MASK the colours stay as they are, and PutImage writes no mask.
                if (list->HasMask())
                    colors.At(x, y) = kOpaqueAlpha;
            }
        }
        mask = &keyed;
    }
    // New images always go after the existing ones, and the index of the first is returned.
    const int first = list->count;
    ResizeStrips(*list, first + added);
    for (int i = 0; i < added; ++i)
        PutImage(*list, first + i, colors, i * list->cx, mask);
    return first;
}

// The image with its transparent pixels black, for drawing with OR over the masked destination.
PixelBuffer MaskedOut(const PixelBuffer& image, const PixelBuffer& mask)
{
    PixelBuffer out = image;
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x)
            if ((mask.At(x, y) & kColorBits) != 0)
                out.At(x, y) = kOpaqueAlpha;
    return out;
}

PixelBuffer Blended(const PixelBuffer& image, int percent)
{
    PixelBuffer out = image;
    const int blend[3] = {GetRValue(kImageListBlendColor), GetGValue(kImageListBlendColor),
                          GetBValue(kImageListBlendColor)};
    for (Pixel& pixel : out.Pixels()) {
        const COLORREF color = PixelToColor(pixel);
        const int channels[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
        int mixed[3];
        for (int c = 0; c < 3; ++c)
            mixed[c] = (channels[c] * (100 - percent) + blend[c] * percent) / 100;
        pixel = ColorToPixel(RGB(mixed[0], mixed[1], mixed[2]));
    }
    return out;
}

BOOL DrawPixels(DeviceContext& device, int x, int y, const PixelBuffer& pixels, DWORD rop)
{
    // Draws at the buffer's own size, so nothing is stretched.
    return StretchPixels(device, x, y, pixels.Width(), pixels.Height(), pixels, rop);
}

BOOL DrawImage(HIMAGELIST handle, int index, DeviceContext& device, int x, int y, UINT style)
{
    const std::shared_ptr<ImageListData> list = ListOf(handle);
    if (!list)
        return FALSE;
    PixelBuffer image;
    PixelBuffer mask;
    COLORREF background = CLR_NONE;
    {
        std::lock_guard lock(list->mutex);
        // The column copies are taken under the lock, so the drawing below runs without it and a
        // concurrent change cannot tear the image.
        if (!IsValidIndex(*list, index))
            return FALSE;
        image = Column(list->ImagePixels(), index, list->cx, list->cy);
        if (list->HasMask())
            mask = Column(list->MaskPixels(), index, list->cx, list->cy);
        background = list->background;
    }
    // ILD_MASK draws the mask alone. A list without a mask draws a new buffer of the image's size
    // instead.
    if (style & ILD_MASK)
        return mask.IsEmpty() ? DrawPixels(device, x, y, PixelBuffer(image.Width(), image.Height()), SRCCOPY)
                              : DrawPixels(device, x, y, mask, SRCCOPY);
    // ILD_BLEND50 wins when both blend flags are given. The blend also applies to the unmasked and
    // ILD_IMAGE paths below.
    if (style & ILD_BLEND50)
        image = Blended(image, 50);
    else if (style & ILD_BLEND25)
        image = Blended(image, 25);
    if (mask.IsEmpty() || (style & ILD_IMAGE))
        return DrawPixels(device, x, y, image, SRCCOPY);
    // The background fills the destination only for a non-transparent draw when a colour has been
    // set.
    if (!(style & ILD_TRANSPARENT) && background != CLR_NONE)
        device.FillSolidRect(CRect(x, y, x + image.Width(), y + image.Height()), background);
    // SRCAND blackens the destination where the mask is black and leaves it where the mask is
    // white. SRCPAINT then ORs the image in, and its black transparent pixels leave the
    // destination as it was. The second step is skipped when the first fails.
    return DrawPixels(device, x, y, mask, SRCAND) && DrawPixels(device, x, y, MaskedOut(image, mask), SRCPAINT);
}

} // namespace

CSize ImageListImageSize(HIMAGELIST handle)
{
    const std::shared_ptr<ImageListData> list = ListOf(handle);
    // cx and cy are read without the lock; the code here sets them only in ImageList_Create.
    return list ? CSize(list->cx, list->cy) : CSize(0, 0);
}

UINT ImageListRevision(HIMAGELIST handle)
{
    // A stale handle answers revision 0.
    return UseList<UINT>(handle, 0, [](const ImageListData& list) { return list.revision; });
}

} // namespace vell

using vell::ImageListData;
using vell::ListOf;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow)
{
    if (cx <= 0 || cy <= 0 || cInitial < 0)
        return nullptr;
    auto list = std::make_shared<ImageListData>();
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    list->grow = cGrow;
    // Each strip starts with one empty column of cx by cy; the mask strip has 1 bit per pixel.
    list->image = vell::CreateBitmapFromPixels(vell::PixelBuffer(cx, cy), 32);
    if (list->HasMask())
        list->mask = vell::CreateBitmapFromPixels(vell::PixelBuffer(cx, cy), 1);
    return vell::HandleTable<ImageListData>::HandleOf<HIMAGELIST>(vell::Lists().Add(std::move(list)));
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    // Remove answers the removed data. The strip bitmaps are deleted when its last shared
    // reference is released, so a draw in progress can finish first.
    return vell::Lists().Remove(vell::HandleTable<ImageListData>::ValueOf(list)) != nullptr;
}

int ImageList_GetImageCount(HIMAGELIST handle)
{
    return vell::UseList(handle, 0, [](const ImageListData& list) { return list.count; });
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy)
{
    const std::shared_ptr<ImageListData> list = ListOf(handle);
    if (!list || !cx || !cy)
        return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask)
{
    const std::shared_ptr<vell::BitmapData> maskBits = vell::BitmapOf(mask);
    // A null or stale mask handle adds the images fully opaque.
    return vell::AddImages(list, image, maskBits ? &maskBits->pixels : nullptr, nullptr);
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor)
{
    return vell::AddImages(list, image, nullptr, &maskColor);
}

int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON icon)
{
    const std::shared_ptr<ImageListData> list = ListOf(handle);
    const std::shared_ptr<const vell::IconData> data = vell::IconOf(icon);
    // Icons without a mask bitmap are rejected.
    if (!list || !data || !data->mask)
        return -1;
    std::lock_guard lock(list->mutex);
    if (index != -1 && !vell::IsValidIndex(*list, index))
        return -1;
    // A monochrome icon keeps its AND mask above its XOR image in one bitmap of double height.
    const vell::PixelBuffer& maskBits = data->mask->pixels;
    // A monochrome icon with a 32 by 64 mask bitmap gives height 32. The top half is the AND mask
    // and the bottom half is the XOR image.
    const int height = data->color ? maskBits.Height() : maskBits.Height() / 2;
    // Column with index 0 and the full width takes the top height rows.
    vell::PixelBuffer mask = vell::Column(maskBits, 0, maskBits.Width(), height);
    vell::PixelBuffer image(maskBits.Width(), height);
    if (data->color)
        image = data->color->pixels;
    else
        for (int y = 0; y < height; ++y)
            std::copy_n(maskBits.Row(height + y), maskBits.Width(), image.Row(y));
    mask = vell::Scaled(mask, list->cx, list->cy);
    // The image is scaled to the list's size, then its transparent pixels are blackened to match
    // the OR drawing.
    image = vell::MaskedOut(vell::Scaled(image, list->cx, list->cy), mask);
    // Index -1 appends a new image; any other valid index overwrites that image.
    if (index == -1) {
        index = list->count;
        vell::ResizeStrips(*list, list->count + 1);
    }
    vell::PutImage(*list, index, image, 0, &mask);
    return index;
}

BOOL ImageList_Replace(HIMAGELIST handle, int index, HBITMAP image, HBITMAP mask)
{
    const std::shared_ptr<ImageListData> list = ListOf(handle);
    const std::shared_ptr<vell::BitmapData> imageBits = vell::BitmapOf(image);
    if (!list || !imageBits)
        return FALSE;
    const std::shared_ptr<vell::BitmapData> maskBits = vell::BitmapOf(mask);
    std::lock_guard lock(list->mutex);
    if (!vell::IsValidIndex(*list, index))
        return FALSE;
    // Sizes are not checked: PutImage fills the parts outside the bitmap with opaque black.
    vell::PutImage(*list, index, imageBits->pixels, 0, maskBits ? &maskBits->pixels : nullptr);
    return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST handle, int index)
{
    const std::shared_ptr<ImageListData> list = ListOf(handle);
    if (!list)
        return FALSE;
    std::lock_guard lock(list->mutex);
    // Index -1 removes every image, which leaves the strips one empty column wide.
    if (index == -1) {
        vell::ResizeStrips(*list, 0);
        return TRUE;
    }
    if (!vell::IsValidIndex(*list, index))
        return FALSE;
    // With cx 16, count 4 and index 1, each row's pixels 32 to 63 move to 16 to 47. ResizeStrips
    // to 3 then drops 48 to 63.
    const auto closeGap = [&](vell::PixelBuffer& strip) {
        for (int y = 0; y < list->cy; ++y) {
            vell::Pixel* row = strip.Row(y);
            std::copy(row + (index + 1) * list->cx, row + list->count * list->cx, row + index * list->cx);
        }
    };
    closeGap(list->ImagePixels());
    if (list->HasMask())
        closeGap(list->MaskPixels());
    vell::ResizeStrips(*list, list->count - 1);
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF color)
{
    // Answers the previous colour, or CLR_NONE for a stale handle.
    return vell::UseList(handle, CLR_NONE,
                         [color](ImageListData& list) { return std::exchange(list.background, color); });
}

COLORREF ImageList_GetBkColor(HIMAGELIST handle)
{
    return vell::UseList(handle, CLR_NONE, [](const ImageListData& list) { return list.background; });
}

BOOL ImageList_GetImageInfo(HIMAGELIST handle, int index, IMAGEINFO* info)
{
    const std::shared_ptr<ImageListData> list = ListOf(handle);
    if (!list || !info)
        return FALSE;
    std::lock_guard lock(list->mutex);
    if (!vell::IsValidIndex(*list, index))
        return FALSE;
    *info = IMAGEINFO{};
    info->hbmImage = list->image;
    info->hbmMask = list->mask;
    // The rectangle locates the image within the shared strips: index 2 with cx 16 gives left 32
    // and right 48.
    info->rcImage = CRect(index * list->cx, 0, (index + 1) * list->cx, list->cy);
    return TRUE;
}

HICON ImageList_GetIcon(HIMAGELIST handle, int index, UINT)
{
    const std::shared_ptr<ImageListData> list = ListOf(handle);
    if (!list)
        return nullptr;
    std::lock_guard lock(list->mutex);
    if (!vell::IsValidIndex(*list, index))
        return nullptr;
    const vell::PixelBuffer image = vell::Column(list->ImagePixels(), index, list->cx, list->cy);
    const vell::PixelBuffer mask = list->HasMask() ? vell::Column(list->MaskPixels(), index, list->cx, list->cy)
                                                   : vell::PixelBuffer(list->cx, list->cy, vell::kMaskOpaque);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = vell::CreateBitmapFromPixels(vell::MaskedOut(image, mask), 32);
    info.hbmMask = vell::CreateBitmapFromPixels(mask, 1);
    HICON icon = CreateIconIndirect(&info);
    // The temporary bitmaps are deleted once the icon has been made from them.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return icon;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style)
{
    // A stale DC handle fails with FALSE.
    const std::shared_ptr<vell::DeviceContext> device = vell::DeviceContext::FromHandle(dc);
    return device ? vell::DrawImage(list, index, *device, x, y, style) : FALSE;
}

CImageList::~CImageList()
{
    DeleteImageList();
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(CBitmap* pBitmap, int cx, int nGrow, COLORREF crMask)
{
    BITMAP info{};
    if (!pBitmap || !pBitmap->GetBitmap(&info))
        return FALSE;
    // The list takes the bitmap's height, a mask and 32-bit colour; cx sets how many images the
    // bitmap splits into.
    if (!Create(cx, info.bmHeight, ILC_MASK | ILC_COLOR32, 0, nGrow))
        return FALSE;
    // Add answers the first new index. When it fails, the new list is destroyed again, so this
    // wrapper stays empty.
    if (Add(pBitmap, crMask) >= 0)
        return TRUE;
    DeleteImageList();
    return FALSE;
}

BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    // Refuses a second handle and any handle that names no list.
    if (m_hImageList || !ListOf(hImageList))
        return FALSE;
    m_hImageList = hImageList;
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    return std::exchange(m_hImageList, nullptr);
}

BOOL CImageList::DeleteImageList()
{
    return m_hImageList ? ImageList_Destroy(Detach()) : FALSE;
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    // A null image fails with -1 before the list is touched.
    return pbmImage ? ImageList_Add(m_hImageList, *pbmImage, pbmMask ? static_cast<HBITMAP>(*pbmMask) : nullptr) : -1;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    return pbmImage ? ImageList_AddMasked(m_hImageList, *pbmImage, crMask) : -1;
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
    return pbmImage ? ImageList_Replace(m_hImageList, nImage, *pbmImage,
                                        pbmMask ? static_cast<HBITMAP>(*pbmMask) : nullptr)
                    : FALSE;
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    return pDC ? ImageList_Draw(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, nStyle) : FALSE;
}
