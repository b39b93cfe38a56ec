/*
 * Keeps the clipboard's open state and a pending QMimeData in one record used by the GUI thread,
 * and a mutex-guarded list that maps registered format names to numbers. SetClipboardData turns
 * each handle it is given into mime data and then frees or deletes that handle: text, an image, or
 * raw bytes under a MIME type built from the format's name. CloseClipboard passes the pending data
 * to QClipboard. GetClipboardData builds new handles from the pending data, or from the desktop's
 * data when nothing is pending. It records each handle so that the next OpenClipboard frees it.
 */
#include "platform/qt/Clipboard.h"

#include "platform/gdi/DibCodec.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/QtImages_p.h"
#include "platform/qt/QtText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr UINT kFirstRegisteredFormat = 0xC000;

struct FormatNames {
    std::mutex mutex;
    std::vector<CString> names; // format kFirstRegisteredFormat + i
};

// Created on first use and never deleted, so the name list stays valid for the rest of the run.
FormatNames& TheFormatNames()
{
    static FormatNames* names = new FormatNames;
    return *names;
}

// The index wraps for numbers below 0xC000, but the format check comes first in the condition. A
// number that was never registered gives an empty name, which every caller treats as unknown.
CString FormatName(UINT format)
{
    FormatNames& names = TheFormatNames();
    std::lock_guard lock(names.mutex);
    const UINT index = format - kFirstRegisteredFormat;
    return format >= kFirstRegisteredFormat && index < names.names.size() ? names.names[index] : CString();
}

// A format registered as "Notes" maps to application/x-vellichord-Notes; an unknown number gives
// an empty type.
QString MimeTypeOf(UINT format)
{
    const CString name = FormatName(format);
    return name.IsEmpty() ? QString() : QStringLiteral("application/x-vellichord-") + vell::ToQString(name);
}

// The clipboard's state between OpenClipboard and CloseClipboard. Only the GUI thread uses it.
struct ClipboardState {
    bool open = false;
    HWND owner = nullptr;
    // Filled from EmptyClipboard on; handed to the desktop at CloseClipboard.
    std::unique_ptr<QMimeData> pending;
    // What GetClipboardData handed out: the clipboard's own, freed when it is next opened.
    std::vector<HGLOBAL> blocks;
    std::vector<HBITMAP> bitmaps;
};

ClipboardState& TheClipboard()
{
    static ClipboardState* state = new ClipboardState;
    return *state;
}

// Pending data comes first, so data set since EmptyClipboard can be read back before
// CloseClipboard hands it to the desktop.
const QMimeData* CurrentData()
{
    ClipboardState& state = TheClipboard();
    if (state.pending)
        return state.pending.get();
    return QGuiApplication::clipboard()->mimeData();
}

// Copies GlobalSize bytes, then frees the block even when it could not be locked, so the handle
// must not be used after this call.
QByteArray TakeBlock(HANDLE data)
{
    const auto block = static_cast<HGLOBAL>(data);
    QByteArray bytes;
    if (const void* source = GlobalLock(block)) {
        bytes = QByteArray(static_cast<const char*>(source), static_cast<qsizetype>(GlobalSize(block)));
        GlobalUnlock(block);
    }
    GlobalFree(block);
    return bytes;
}

// Every block handed out is recorded in the clipboard state and lives until the next OpenClipboard
// frees it.
HGLOBAL BlockOf(const QByteArray& bytes)
{
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, static_cast<std::size_t>(bytes.size()));
    if (void* target = GlobalLock(block)) {
        std::memcpy(target, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        GlobalUnlock(block);
    }
    TheClipboard().blocks.push_back(block);
    return block;
}

QImage ImageOfDib(const QByteArray& dib)
{
    vell::DibLayout layout;
    const auto* bytes = reinterpret_cast<const BYTE*>(dib.constData());
    const auto size = static_cast<std::size_t>(dib.size());
    // Checking infoSize against the size first keeps the subtraction below from wrapping: a
    // 100-byte DIB with a 40-byte header gives 60 bytes of pixels.
    if (!vell::MeasureDib(bytes, size, layout) || layout.infoSize > size)
        return {};
    vell::PixelBuffer pixels;
    if (!vell::DecodeDib(bytes, layout.infoSize, bytes + layout.infoSize, size - layout.infoSize, pixels))
        return {};
    return vell::ToQImage(pixels);
}

void FreeHandedOut(ClipboardState& state)
{
    for (const HGLOBAL block : state.blocks)
        GlobalFree(block);
    for (const HBITMAP bitmap : state.bitmaps)
        DeleteObject(bitmap);
    state.blocks.clear();
    state.bitmaps.clear();
}

} // namespace

BOOL OpenClipboard(HWND owner)
{
    ClipboardState& state = TheClipboard();
    // A second open fails, even from the same owner, until CloseClipboard is called.
    if (state.open)
        return FALSE;
    // Handles from the previous session are freed only here, so callers can read them until the
    // clipboard is reopened.
    FreeHandedOut(state);
    state.open = true;
    state.owner = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    ClipboardState& state = TheClipboard();
    if (!state.open)
        return FALSE;
    state.open = false;
    state.owner = nullptr;
    // QClipboard takes the data over.
    if (state.pending)
        QGuiApplication::clipboard()->setMimeData(state.pending.release());
    return TRUE;
}

BOOL EmptyClipboard()
{
    ClipboardState& state = TheClipboard();
    if (!state.open)
        return FALSE;
    // Drops whatever was set earlier in this session; the desktop keeps its old contents until
    // CloseClipboard.
    state.pending = std::make_unique<QMimeData>();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    ClipboardState& state = TheClipboard();
    if (!state.open || !data)
        return nullptr;
    // Without EmptyClipboard, the first set starts a fresh record, so at close the desktop
    // clipboard holds only the formats set in this session.
    if (!state.pending)
        state.pending = std::make_unique<QMimeData>();
    QMimeData& mime = *state.pending;
    switch (format) {
    case CF_TEXT: {
        const QByteArray bytes = TakeBlock(data);
        // The text ends at its NUL; a block without one ends with the block.
        const CString text(std::string_view(bytes.constData(), strnlen(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
        mime.setText(vell::ToQString(text));
        return data;
    }
    case CF_BITMAP: {
        const auto bitmap = static_cast<HBITMAP>(data);
        const auto pixels = vell::BitmapOf(bitmap);
        if (!pixels)
            return nullptr;
        mime.setImageData(vell::ToQImage(pixels->pixels));
        // The bitmap is deleted only after its pixels are copied; when BitmapOf fails, the caller
        // keeps it.
        DeleteObject(bitmap);
        return data;
    }
    case CF_DIB: {
        const QImage image = ImageOfDib(TakeBlock(data));
        if (image.isNull())
            return nullptr;
        mime.setImageData(image);
        return data;
    }
    }
    // Any format other than the three built-in ones must be registered. An unknown number returns
    // null before its block is taken, so the caller keeps the block.
    const QString type = MimeTypeOf(format);
    if (type.isEmpty())
        return nullptr;
    mime.setData(type, TakeBlock(data));
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    ClipboardState& state = TheClipboard();
    const QMimeData* mime = CurrentData();
    if (!state.open || !mime)
        return nullptr;
    switch (format) {
    case CF_TEXT: {
        if (!mime->hasText())
            return nullptr;
        // c_str stops at the first NUL, and the appended terminator makes the block a C string:
        // the text "abc" gives a 4-byte block.
        QByteArray bytes = vell::FromQString(mime->text()).str().c_str();
        bytes.append('\0');
        return BlockOf(bytes);
    }
    case CF_BITMAP: {
        if (!mime->hasImage())
            return nullptr;
        const HBITMAP bitmap = vell::CreateBitmapFromPixels(vell::PixelsFromQImage(qvariant_cast<QImage>(mime->imageData())));
        // Recorded so that the next OpenClipboard deletes it.
        state.bitmaps.push_back(bitmap);
        return bitmap;
    }
    case CF_DIB: {
        if (!mime->hasImage())
            return nullptr;
        const std::vector<BYTE> dib = vell::EncodeDib(vell::PixelsFromQImage(qvariant_cast<QImage>(mime->imageData())), 32);
        return BlockOf(QByteArray(reinterpret_cast<const char*>(dib.data()), static_cast<qsizetype>(dib.size())));
    }
    }
    const QString type = MimeTypeOf(format);
    if (type.isEmpty() || !mime->hasFormat(type))
        return nullptr;
    return BlockOf(mime->data(type));
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    // Unlike GetClipboardData, this needs no open clipboard.
    const QMimeData* mime = CurrentData();
    if (!mime)
        return FALSE;
    switch (format) {
    case CF_TEXT:
        return mime->hasText() ? TRUE : FALSE;
    case CF_BITMAP:
    case CF_DIB:
        return mime->hasImage() ? TRUE : FALSE;
    }
    const QString type = MimeTypeOf(format);
    return !type.isEmpty() && mime->hasFormat(type) ? TRUE : FALSE;
}

UINT RegisterClipboardFormat(LPCSTR name)
{
    if (!name || !*name)
        return 0;
    FormatNames& names = TheFormatNames();
    std::lock_guard lock(names.mutex);
    // Names are matched without regard to case, as the original platform does.
    const auto found = std::find_if(names.names.begin(), names.names.end(),
                                    [name](const CString& known) { return known.CompareNoCase(name) == 0; });
    // The index is taken before emplace_back, so a new name gets the slot it is appended to. With
    // two names known, a new third name gets 0xC002, and the first name in any letter case gets
    // 0xC000 again.
    const auto index = static_cast<UINT>(found - names.names.begin());
    if (found == names.names.end())
        names.names.emplace_back(name);
    return kFirstRegisteredFormat + index;
}

int GetClipboardFormatName(UINT format, LPSTR buffer, int maxCount)
{
    const CString name = FormatName(format);
    if (name.IsEmpty() || !buffer || maxCount <= 0)
        return 0;
    // Truncates to leave room for the NUL: the name "Notes" with maxCount 4 copies "Not" and
    // returns 3.
    const int length = std::min(name.GetLength(), maxCount - 1);
    std::memcpy(buffer, name.GetString(), static_cast<std::size_t>(length));
    buffer[length] = '\0';
    return length;
}
