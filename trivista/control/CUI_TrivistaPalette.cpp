// The control's palette commands: a .plt file into the palette or out of it, and the Colors dialog;
// and the hand-over that every palette change ends with.
#include "trivista/control/CUI_TrivistaCtrl.h"

#include "trivista/control/CUID_ColorsDlg.h"
#include "platform/base/OutsideFile.h"
#include "platform/gdi/CommonDialogs.h"

#include <algorithm>
#include <span>
#include <vector>

namespace trivista {

namespace {

constexpr const char* kPaletteFileFilter = "Palette files(*.plt)|*.plt|All Files (*.*)|*.*||";
constexpr const char* kPaletteFileExt = "plt";
constexpr DWORD kPaletteFileDialogFlags = OFN_OVERWRITEPROMPT | OFN_SHAREAWARE | OFN_NOREADONLYRETURN | OFN_EXPLORER
                                        | OFN_LONGNAMES | OFN_ENABLESIZING;

constexpr const char* kNoColoursCause = "is not a palette: it holds no colour";
constexpr const char* kNothingToSaveCause = "was not written: the palette holds no colour";

std::vector<COLORREF> PaletteColours(const CGD_Palette& palette)
{
    std::vector<COLORREF> colours(static_cast<std::size_t>(palette.GetCount()));
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = palette.GetColor(static_cast<UINT>(i));
    return colours;
}

} // namespace

void CUI_TrivistaCtrl::HandOverPalette(PaletteChange change)
{
    const RECT& bar = m_2DView.colorBarRect;
    m_Palette.CreatePaletteBitmap(bar.left, bar.top, bar.right, bar.bottom);
    if (m_Engine.Draw()) {
        std::vector<ULONG> colours(static_cast<std::size_t>(m_Palette.GetCount()));
        for (std::size_t i = 0; i < colours.size(); ++i)
            colours[i] = m_Palette.GetColor(static_cast<UINT>(i));
        m_Engine.Draw()->SetPalette(colours.data(), static_cast<ULONG>(colours.size()));
    } else if (change == PaletteChange::Property) {
        return;
    }
    m_GraphObjects.SetActive(m_GraphObjects.GetActiveIndex());
    SetRedrawNeeded();
    if (change == PaletteChange::Property)
        InvalidateControl();
    else
        Redraw(TRUE);
}

void CUI_TrivistaCtrl::OnLoadPalette()
{
    CFileDialog dialog(TRUE, kPaletteFileExt, nullptr, kPaletteFileDialogFlags, kPaletteFileFilter, this);
    if (dialog.DoModal() != IDOK)
        return;
    // A file that cannot be read leaves the palette as it was, and the user hears which file and why.
    // So does a file with no colour in it: the surface would be drawn in no colour at all.
    const std::vector<COLORREF> previous = PaletteColours(m_Palette);
    const int previousId = m_Palette.GetPaletteId();
    const CString path = dialog.GetPathName();
    const BOOL loaded = m_Palette.LoadPaletteFile(path);
    const bool empty = loaded && m_Palette.GetCount() == 0;
    if (empty)
        m_Palette.SetColors(previous, previousId);
    HandOverPalette(PaletteChange::Command);
    if (empty)
        ::MessageBox(GetSafeHwnd(), vell::OutsideFileText(path, kNoColoursCause), nullptr, MB_OK | MB_ICONEXCLAMATION);
    else if (!loaded && !m_Palette.GetErrorText().IsEmpty())
        ::MessageBox(GetSafeHwnd(), m_Palette.GetErrorText(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

void CUI_TrivistaCtrl::OnSavePalette()
{
    CFileDialog dialog(FALSE, kPaletteFileExt, nullptr, kPaletteFileDialogFlags, kPaletteFileFilter, this);
    if (dialog.DoModal() != IDOK)
        return;
    // A palette that did not reach its file is said, naming the file, rather than closing as if saved.
    const CString path = dialog.GetPathName();
    const int saved = m_Palette.SavePaletteFile(path);
    if (saved == CGD_Palette::kErrorFileOpen)
        ::MessageBox(GetSafeHwnd(), m_Palette.GetErrorText(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    else if (saved == 0 && m_Palette.GetError() == CGD_Palette::kErrorEmptyList)
        ::MessageBox(GetSafeHwnd(), vell::OutsideFileText(path, kNothingToSaveCause), nullptr,
                     MB_OK | MB_ICONEXCLAMATION);
}

void CUI_TrivistaCtrl::EditPalette()
{
    CUID_ColorsDlg dialog;
    dialog.PrefillColors(PaletteColours(m_Palette));
    if (dialog.DoModal() != IDOK)
        return;
    // The palette becomes exactly the dialog's colours, so that it and the engine agree.
    const int count = std::clamp(dialog.m_nColorCount, 0, CUID_ColorsDlg::kTableSize);
    m_Palette.SetColors(std::span(dialog.m_ColorTable).first(static_cast<std::size_t>(count)),
                        dialog.m_nPaletteType);
    HandOverPalette(PaletteChange::Command);
}

} // namespace trivista
