// A picture box on a layout sheet: shows an image file stretched over its rectangle. Only the
// file's path is stored; the picture is read again from the file whenever the box is loaded or
// copied, and a box whose file cannot be read shows a placeholder.
#pragma once

#include "framework/CDS_LayoutObject.h"
#include "platform/base/CString.h"
#include "platform/gdi/PixelBuffer.h"

// The program's icon that the placeholder of a box without picture shows.
inline constexpr UINT IDI_BITMAPBOX_PLACEHOLDER = 305;
// The placeholder's side, and where its icon goes from the box's top-left corner.
inline constexpr int BITMAPBOX_PLACEHOLDER_SIZE = 40;
inline constexpr int BITMAPBOX_ICON_OFFSET_X = 4;
inline constexpr int BITMAPBOX_ICON_OFFSET_Y = -4;

class CDS_BitmapBox : public CDS_LayoutObject {
    DECLARE_DYNAMIC(CDS_BitmapBox)

public:
    static constexpr const char* KindName = "BitmapBox";

    CDS_BitmapBox();
    ~CDS_BitmapBox() override = default;
    CDS_BitmapBox(const CDS_BitmapBox&) = delete;
    CDS_BitmapBox& operator=(const CDS_BitmapBox&) = delete;

    // Normalizes the rectangle and keeps the file name, then reads the picture with the image
    // readers (BMP, JPEG, PCX, Targa, GIF, TIFF; the contents decide). FALSE for an empty name,
    // which leaves the picture as it was, and for a file no reader reads, which leaves the box
    // without picture.
    BOOL LoadImage(const CString& fileName);

    CString GetFileName() const { return m_strFileName; }
    BOOL IsImageLoaded() const { return m_bImageLoaded; }
    // The picture; empty without one.
    const vell::PixelBuffer& GetImage() const { return m_image; }

    // The layout object record, then the file name. Loading reads the picture again when the
    // name is of a regular file that can be opened; anything else reads as a missing file.
    using CDS_LayoutObject::Serialize;
    void Serialize(CArchive& ar) override;

    // IExtObject: a copy reads its picture again from the file. The box has no properties
    // dialog (EditProperties answers FALSE).
    IExtObject* Clone() override;

    // ILayoutObject: the picture stretched over the normalized rectangle; without one, a
    // placeholder at the top-left corner, which also becomes the rectangle.
    void Draw(CDC* dc) override;

private:
    void DropImage();
    void DrawImage(CDC* dc);
    void DrawPlaceholder(CDC* dc);

    vell::PixelBuffer m_image;
    CString m_strFileName;
    BOOL m_bImageLoaded = FALSE;
};
