/*
 * Implements a layout-sheet box that paints a picture read from a file and keeps only the file's
 * path as lasting state. LoadImage fills m_image and sets m_bImageLoaded, and DropImage clears
 * both. Serialize reads the picture again from the path only when the path names an openable
 * regular file. Clone always reads it again. Draw uses the loaded flag to choose between
 * stretching the pixels and drawing a placeholder.
 */
#include "model/CDS_BitmapBox.h"

#include "model/CDS_DrawingObjects_p.h"

#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/gdi/CDC.h"
#include "platform/image/ImageFile.h"

#include <utility>

IMPLEMENT_DYNAMIC(CDS_BitmapBox, CDS_LayoutObject)

namespace {

// Anything but a regular file reads as a missing one: opening a named pipe would wait for a writer.
bool CanOpenForReading(const CString& fileName)
{
    CFile file;
    // The name and file-type checks run before Open, so an empty name or a pipe is never opened.
    return !fileName.IsEmpty() && CFile::IsRegularFile(fileName) && file.Open(fileName, CFile::modeRead);
}

} // namespace

CDS_BitmapBox::CDS_BitmapBox()
{
    m_strLibraryName = KindName;
    m_strTypeName = KindName;
    SetRect(vell::drawing::kInitialRect, TRUE);
}

void CDS_BitmapBox::DropImage()
{
    m_image = vell::PixelBuffer();
    m_bImageLoaded = FALSE;
}

BOOL CDS_BitmapBox::LoadImage(const CString& fileName)
{
    m_rect.NormalizeRect();
    m_strFileName = fileName;
    // The name is stored first, so an empty name empties m_strFileName but leaves the old picture
    // and flag as they were.
    if (m_strFileName.IsEmpty())
        return FALSE;
    vell::PixelBuffer image;
    // Reading into a local buffer leaves m_image untouched unless the read succeeds.
    if (!vell::ReadImageFile(m_strFileName, image)) {
        DropImage();
        return FALSE;
    }
    m_image = std::move(image);
    m_bImageLoaded = TRUE;
    return TRUE;
}

void CDS_BitmapBox::Serialize(CArchive& ar)
{
    CDS_LayoutObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_strFileName;
        return;
    }
    CString fileName;
    ar >> fileName;
    // The path is kept even when unreadable, so storing again writes it back unchanged.
    m_strFileName = fileName;
    if (CanOpenForReading(fileName))
        LoadImage(fileName);
    else
        DropImage();
}

IExtObject* CDS_BitmapBox::Clone()
{
    auto* clone = new CDS_BitmapBox;
    // Only the base state is copied, and the picture is then re-read from the path.
    clone->CDS_LayoutObject::operator=(*this);
    clone->SetRect(m_rect, TRUE);
    clone->LoadImage(m_strFileName);
    clone->AddRef();
    return clone;
}

void CDS_BitmapBox::Draw(CDC* dc)
{
    if (!dc)
        return;
    m_rect.NormalizeRect();
    if (m_bImageLoaded)
        DrawImage(dc);
    else
        DrawPlaceholder(dc);
}

void CDS_BitmapBox::DrawImage(CDC* dc)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = m_image.Width();
    // Negative: the buffer's rows run top-down.
    info.bmiHeader.biHeight = -m_image.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::StretchDIBits(dc->GetSafeHdc(), m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), 0, 0,
                    m_image.Width(), m_image.Height(), m_image.Pixels().data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

void CDS_BitmapBox::DrawPlaceholder(CDC* dc)
{
    const CPoint corner = m_rect.TopLeft();
    // Drawing the placeholder resizes the box: a rect of (10,20,200,150) becomes (10,20,50,60).
    SetRect(CRect(corner.x, corner.y, corner.x + BITMAPBOX_PLACEHOLDER_SIZE, corner.y + BITMAPBOX_PLACEHOLDER_SIZE),
            TRUE);
    dc->DrawFocusRect(&m_rect);
    const auto& loadIcon = vell::GetAppServices().loadIcon;
    // Without a loadIcon service only the focus rectangle is drawn; for the corner (10,20) the
    // icon goes to (14,16).
    if (const HICON icon = loadIcon ? loadIcon(IDI_BITMAPBOX_PLACEHOLDER) : nullptr)
        dc->DrawIcon(corner.x + BITMAPBOX_ICON_OFFSET_X, corner.y + BITMAPBOX_ICON_OFFSET_Y, icon);
}
