/*
 * Backs the export dialog's size row. OnInitDone fills the row with three fixed presets plus
 * Custom and selects the first. DoModal gives the file dialog service a callback that stores the
 * row as the user left it and checks it with OnFileOk. OnFileOk turns the chosen preset, or the
 * typed edits, into m_nWidth and m_nHeight. All of these share the row in m_sizeRow, so OnInitDone
 * must fill it before anything else reads it.
 */
#include "trivista/CExportFileDialog.h"

#include "platform/base/UiServices.h"

#include <array>
#include <cctype>
#include <utility>

namespace trivista {

namespace {

struct Preset {
    const char* name;
    int width;
    int height;
};
// The order here is the row's order: OnInitDone appends these first and Custom after them at index
// 3, so OnFileOk maps indices 0 to 2 straight back to this table.
constexpr std::array<Preset, 3> kPresets = {{{"640x480", 640, 480}, {"800x600", 800, 600}, {"1000x1000", 1000, 1000}}};

// Up to nine characters of the edit, their leading digits as a decimal number; none gives 0.
int LeadingNumber(const CString& text)
{
    const std::string s(static_cast<const char*>(text));
    int value = 0;
    // Nine digits stay below 1,000,000,000, so the value always fits an int; "1200px" gives 1200
    // and "px" gives 0.
    for (size_t i = 0; i < s.size() && i < 9; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            break;
        value = value * 10 + (s[i] - '0');
    }
    return value;
}

bool IsValidSide(int side)
{
    return side >= CExportFileDialog::kMinSide && side <= CExportFileDialog::kMaxSide;
}

} // namespace

CExportFileDialog::CExportFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR /*lpszFileName*/,
                                     DWORD /*dwFlags*/, LPCSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, nullptr, OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_LONGNAMES,
                  lpszFilter, pParentWnd)
{
    // Gives the object its row at once, so GetSizeRow and SetSizeText work before DoModal.
    OnInitDone();
}

INT_PTR CExportFileDialog::DoModal()
{
    OnInitDone();
    bool checked = false;
    // checked tells the code below that the service already ran the check; a FALSE from the check
    // keeps the dialog open.
    m_acceptSizeRow = [this, &checked](const SizeRow& row) {
        checked = true;
        *m_sizeRow = row;
        return OnFileOk();
    };
    const INT_PTR result = CFileDialog::DoModal();
    // Cleared before returning because the callback refers to the local checked.
    m_acceptSizeRow = nullptr;
    if (result != IDOK)
        return 0;
    // A service that does not show the row leaves it as it was offered.
    return checked || OnFileOk() ? 1 : 0;
}

void CExportFileDialog::OnInitDone()
{
    SizeRow row;
    for (const Preset& preset : kPresets) {
        row.presets.emplace_back(preset.name);
        row.presetSizes.push_back(SIZE{preset.width, preset.height});
    }
    row.presets.emplace_back("Custom");
    m_sizeRow = std::move(row);
    OnPresetChange(0);
}

void CExportFileDialog::OnPresetChange(int index)
{
    vell::SelectSizePreset(*m_sizeRow, index);
}

void CExportFileDialog::SetSizeText(const CString& width, const CString& height)
{
    if (!m_sizeRow->EditsFree())
        return;
    m_sizeRow->width = width;
    m_sizeRow->height = height;
}

BOOL CExportFileDialog::OnFileOk()
{
    const int index = m_sizeRow->selection;
    // Selection 1 gives 800x600 without reading the edits; selection 3 (Custom) falls through to
    // the typed text.
    if (index >= 0 && index < static_cast<int>(kPresets.size())) {
        m_nWidth = kPresets[static_cast<size_t>(index)].width;
        m_nHeight = kPresets[static_cast<size_t>(index)].height;
        return TRUE;
    }
    const int width = LeadingNumber(m_sizeRow->width);
    const int height = LeadingNumber(m_sizeRow->height);
    // An unchecked size would reach the engine as a zero-sized or huge image.
    if (!IsValidSide(width) || !IsValidSide(height)) {
        AfxMessageBox("Width and height must be whole numbers from 1 to 10000.", MB_OK | MB_ICONEXCLAMATION);
        // m_nWidth and m_nHeight keep their earlier values when the size is refused.
        return FALSE;
    }
    m_nWidth = width;
    m_nHeight = height;
    return TRUE;
}

} // namespace trivista
