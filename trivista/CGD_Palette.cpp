/*
 * Keeps a palette as a list of colours and renders it into two off-screen bitmaps. The strip has
 * one pixel row per colour and is rebuilt by BuildBitmap after the list changes.
 * CreatePaletteBitmap stretches it into the bar, which is sized to a rectangle. Colours come from
 * the standard gradients, a text file of "red,green,blue" lines, the archive or another palette.
 * Both bitmaps need the 2D view window that SetHost records; without it the colours still change
 * but no bitmap is built.
 */
#include "trivista/CGD_Palette.h"

#include "trivista/IGraphHost.h"

#include "platform/base/ArchiveSave.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/OutsideFile.h"
#include "platform/gdi/VirtualWindow.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

namespace trivista {

namespace {

// Written before and after the colours in the archive record.
constexpr const char* kArchiveStart = "PaletteStart:";
constexpr const char* kArchiveEnd = "PaletteEnd";

int Clamp255(long value)
{
    // Out-of-range components are pinned to the nearer end: -5 becomes 0, 300 becomes 255.
    return static_cast<int>(std::clamp(value, 0L, 255L));
}

// One integer with optional blanks around it; `text` moves past it.
std::optional<long> ReadInteger(const char*& text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    // A sign or digit must follow the blanks; strtol alone would also skip other leading
    // whitespace.
    if (!*text || (!std::isdigit(static_cast<unsigned char>(*text)) && *text != '-' && *text != '+'))
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text)
        return std::nullopt;
    text = end;
    while (*text == ' ' || *text == '\t')
        ++text;
    // Out-of-range numbers are clamped like any other value outside 0..255.
    return value;
}

std::string WithoutLineEnd(std::string line)
{
    // The text is split at line feeds only, so this drops the CR of a CR LF ending.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// Editors leave empty lines, often a last one, and blanks that show nothing.
bool IsEmptyLine(const std::string& line)
{
    return line.find_first_not_of(" \t") == std::string::npos;
}

// "red,green,blue" with components clamped to 0..255; nothing for any other line.
std::optional<COLORREF> ParseColorLine(const std::string& line)
{
    // An embedded zero would end the text early and hide what follows it.
    if (line.find('\0') != std::string::npos)
        return std::nullopt;
    const char* text = line.c_str();
    long component[3] = {};
    // " 12, 300 ,-4" reads 12, 300 and -4 and gives RGB(12,255,0). "1,2" fails for want of a
    // second comma, and "1,2,3,4" fails on the text left after 3.
    for (int i = 0; i < 3; ++i) {
        const std::optional<long> value = ReadInteger(text);
        if (!value)
            return std::nullopt;
        component[i] = *value;
        if (i < 2) {
            if (*text != ',')
                return std::nullopt;
            ++text;
        }
    }
    if (*text)
        return std::nullopt;
    return RGB(Clamp255(component[0]), Clamp255(component[1]), Clamp255(component[2]));
}

COLORREF StandardColor(int id, int i, int counter[3])
{
    // Traced for the default gradient: i = 100 gives RGB(0,100,255); i = 300 has m = 44 and gives
    // RGB(0,255,211).
    const int m = i & 255;
    switch (id) {
    case 1:
    case 4: {
        // Counters of blue, green and red climb (id 1) or fall (id 4) by one in turn.
        if (i % 4 != 0) {
            int& c = counter[i % 3];
            // With id 1 and counters at 0, i = 1 gives RGB(0,1,0), i = 2 gives RGB(1,1,0) and i =
            // 3 gives RGB(1,1,1). i = 4 repeats the colour before it, and the counters stop at 255
            // or 0.
            c = id == 1 ? std::min(c + 1, 255) : std::max(c - 1, 0);
        }
        return RGB(counter[2], counter[1], counter[0]);
    }
    case 3:
        if (i < 256)
            return RGB(255, i, 0);
        if (i < 510)
            return RGB(255 - m, 255, 0);
        if (i < 765)
            return RGB(0, 255, (m + 2) % 256);
        if (i < 1021)
            return RGB(0, (252 - m + 256) % 256, 255);
        return RGB(0, 0, 255);
    default:
        if (i < 256)
            return RGB(0, i, 255);
        if (i < 510)
            return RGB(0, 255, 255 - m);
        if (i < 765)
            return RGB((m + 2) % 256, 255, 0);
        if (i < 1021)
            return RGB(255, (252 - m + 256) % 256, 0);
        return RGB(255, 0, 0);
    }
}

} // namespace

void CGD_Palette::SetHost(IGraphHost* host)
{
    m_pHost = host;
    if (host)
        m_hWnd = host->Get2DViewHwnd();
}

BOOL CGD_Palette::SetStandardPalette(int id)
{
    // Ids outside 0..6 become 0; ids 0, 2, 5 and 6 all take the default gradient.
    m_nPaletteId = id < 0 || id > 6 ? 0 : id;
    m_colors.clear();
    m_colors.reserve(kStandardColors);
    // Id 4 counts down, so its counters start at 255.
    const int start = m_nPaletteId == 4 ? 255 : 0;
    int counter[3] = {start, start, start};
    for (int i = 0; i < kStandardColors; ++i)
        m_colors.push_back(StandardColor(m_nPaletteId, i, counter));
    // The colours are replaced even when BuildBitmap fails for want of a window.
    return BuildBitmap();
}

BOOL CGD_Palette::LoadPaletteFile(CString path)
{
    if (path.IsEmpty()) {
        m_nError = kErrorNoFileName;
        return FALSE;
    }
    m_strFileName = path;
    m_strErrorText.Empty();
    // A colour a line: far more lines than any palette has colours.
    constexpr ULONGLONG kMaxPaletteFileBytes = 4ULL << 20;
    // Read the whole file first, so that a damaged one leaves the colours as they were. Lines may
    // end in CR LF or in a lone line feed.
    std::string text;
    vell::OutsideFileError refusal;
    if (!vell::ReadOutsideFile(path, kMaxPaletteFileBytes, text, &refusal)) {
        m_nError = kErrorFileOpen;
        m_strErrorText = refusal.GetErrorMessage();
        return FALSE;
    }
    std::vector<COLORREF> colors;
    std::size_t start = 0;
    // Empty lines are counted too, so the error names the line as an editor numbers it.
    int lineNumber = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = WithoutLineEnd(text.substr(start, end - start));
        // A last line without a line feed is still read, and a final line feed adds no empty line.
        start = end + 1;
        ++lineNumber;
        if (IsEmptyLine(line))
            continue;
        const std::optional<COLORREF> colour = ParseColorLine(line);
        if (!colour) {
            m_nError = kErrorBadFile;
            CString cause;
            cause.Format("is not a palette: line %d is not three numbers separated by commas", lineNumber);
            m_strErrorText = vell::OutsideFileText(path, cause);
            return FALSE;
        }
        colors.push_back(*colour);
    }
    // Reached only when every line parsed. An empty file, or one with only blank lines, leaves an
    // empty list and answers TRUE, as does a palette without a window.
    m_colors = std::move(colors);
    BuildBitmap();
    return TRUE;
}

// Answers 1 on success, 0 with m_nError set for a missing name or an empty list, and
// kErrorFileOpen itself when the write fails.
int CGD_Palette::SavePaletteFile(CString path)
{
    if (path.IsEmpty()) {
        m_nError = kErrorNoFileName;
        return 0;
    }
    if (m_colors.empty()) {
        m_nError = kErrorEmptyList;
        return 0;
    }
    m_strErrorText.Empty();
    // Lines end as text files' lines do here, CR LF; the file is written beside the target and moved
    // over it whole, so a failed save leaves the previous palette file.
    std::string text;
    for (const COLORREF colour : m_colors) {
        CString line;
        line.Format("%d,%d,%d\r\n", GetRValue(colour), GetGValue(colour), GetBValue(colour));
        text += line.GetString();
    }
    const auto failure = vell::WriteThroughAsideFile(static_cast<const char*>(path),
                                                     vell::AsideFile::Permissions::KeepTarget, text.data(), text.size());
    if (failure) {
        m_strErrorText = failure->GetErrorMessage();
        return kErrorFileOpen;
    }
    m_strFileName = path;
    return 1;
}

COLORREF CGD_Palette::GetColor(UINT index) const
{
    // An index past the end gives 0, which is black.
    return index < m_colors.size() ? m_colors[index] : 0;
}

BOOL CGD_Palette::SetColor(UINT index, COLORREF colour)
{
    // An index past the end appends: index 10 of a three-colour list becomes index 3. The bitmap
    // is not rebuilt here.
    if (index < m_colors.size())
        m_colors[index] = colour;
    else
        m_colors.push_back(colour);
    return TRUE;
}

BOOL CGD_Palette::SetColors(std::span<const COLORREF> colours, int paletteId)
{
    m_colors.assign(colours.begin(), colours.end());
    m_nPaletteId = paletteId;
    return BuildBitmap();
}

BOOL CGD_Palette::AcquireWindowDC(CDC& windowDC)
{
    const HDC dc = ::GetDC(m_hWnd);
    // When Attach fails, the DC just taken is given back before the error is set.
    if (!dc || !windowDC.Attach(dc)) {
        if (dc)
            ::ReleaseDC(m_hWnd, dc);
        m_nError = kErrorNoDC;
        return FALSE;
    }
    return TRUE;
}

void CGD_Palette::ReleaseWindowDC(CDC& windowDC)
{
    ::ReleaseDC(m_hWnd, windowDC.Detach());
}

BOOL CGD_Palette::StartMemoryDC(CDC& windowDC, CDC& memoryDC, CBitmap& bitmap)
{
    if (!AcquireWindowDC(windowDC))
        return FALSE;
    // The old memory DC and bitmap are deleted first, so each call replaces them rather than
    // adding to them.
    memoryDC.DeleteDC();
    bitmap.DeleteObject();
    if (!memoryDC.CreateCompatibleDC(&windowDC)) {
        ReleaseWindowDC(windowDC);
        m_nError = kErrorNoMemoryDC;
        return FALSE;
    }
    return TRUE;
}

BOOL CGD_Palette::BuildBitmap()
{
    if (!m_hWnd) {
        m_nError = kErrorNoWindow;
        return FALSE;
    }
    CDC windowDC;
    if (!StartMemoryDC(windowDC, m_stripDC, m_stripBitmap))
        return FALSE;
    const int count = GetCount();
    m_stripBitmap.CreateCompatibleBitmap(&windowDC, kStripWidth, count);
    m_stripDC.SelectObject(&m_stripBitmap);
    // Rows go from the last colour down: with three colours, rows 0, 1 and 2 take colours 2, 1 and
    // 0, so the highest index stands at the top.
    for (int i = 0; i < count; ++i) {
        // A solid pen: a dashed one leaves gaps from column 18 on, which the bar shows as a pale
        // stripe along its right edge.
        CPen pen(PS_SOLID, 1, GetColor(static_cast<UINT>(count - 1 - i)));
        CPen* old = m_stripDC.SelectObject(&pen);
        m_stripDC.MoveTo(0, i);
        m_stripDC.LineTo(kStripWidth, i);
        m_stripDC.SelectObject(old);
    }
    ReleaseWindowDC(windowDC);
    return TRUE;
}

BOOL CGD_Palette::CreatePaletteBitmap(int left, int top, int right, int bottom)
{
    if (!m_hWnd) {
        m_nError = kErrorNoWindow;
        return FALSE;
    }
    if (bottom - top < 0) {
        m_nError = kErrorBadRect;
        return FALSE;
    }
    CDC windowDC;
    if (!StartMemoryDC(windowDC, m_barDC, m_barBitmap))
        return FALSE;
    int height = bottom - top;
    // An odd height is rounded up to even: 101 rows become 102.
    if (height % 2)
        ++height;
    const int width = right - left;
    m_barBitmap.CreateCompatibleBitmap(&windowDC, width, height);
    m_barDC.SelectObject(&m_barBitmap);
    m_nBarHeight = height;
    // The bar is filled only when a strip exists; otherwise the new bitmap stays unpainted.
    if (m_stripDC.GetSafeHdc()) {
        m_barDC.SetStretchBltMode(COLORONCOLOR);
        m_barDC.StretchBlt(0, 0, width, height, &m_stripDC, 0, 0, width, GetCount(), SRCCOPY);
    }
    ReleaseWindowDC(windowDC);
    return TRUE;
}

HBITMAP CGD_Palette::GetPaletteBitmap() const
{
    // Null until CreatePaletteBitmap has made the bar's DC.
    if (!m_barDC.GetSafeHdc())
        return nullptr;
    return static_cast<HBITMAP>(m_barBitmap.GetSafeHandle());
}

void CGD_Palette::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Layout: the start text, the count, each colour as a DWORD, then the end text.
        ar << CString(kArchiveStart);
        ar << static_cast<DWORD>(m_colors.size());
        for (const COLORREF colour : m_colors)
            ar << static_cast<DWORD>(colour);
        ar << CString(kArchiveEnd);
        return;
    }
    CString marker;
    ar >> marker;
    DWORD count = 0;
    ar >> count;
    // A damaged count must not allocate more than the archive can hold.
    ar.EnsureAvailable(count, sizeof(DWORD));
    std::vector<COLORREF> colors(count);
    for (COLORREF& colour : colors) {
        DWORD value = 0;
        ar >> value;
        colour = value;
    }
    ar >> marker;
    // The colours change only after the end text has been read, so a record that ends early leaves
    // them as they were.
    m_colors = std::move(colors);
    BuildBitmap();
}

void CGD_Palette::TakeColorsFrom(CGD_Palette& loaded)
{
    m_colors = std::move(loaded.m_colors);
    // Cleared explicitly, since a moved-from vector need not be empty, so `loaded` is left with no
    // colours.
    loaded.m_colors.clear();
    BuildBitmap();
}

} // namespace trivista
