// The save dialog of the bitmap and metafile export: the file dialog service picks the file, and a size
// row (a preset list with width and height edits) picks the image size. The row's state lives here so
// that the export, the scripted tests and whatever shows the row share one set of rules.
#pragma once

#include "platform/gdi/CommonDialogs.h"

#include <functional>
#include <vector>

// Controls of the size row's child template.
inline constexpr UINT IDC_EXPORT_WIDTH = 251;
inline constexpr UINT IDC_EXPORT_HEIGHT = 252;
inline constexpr UINT IDC_EXPORT_PRESETS = 284;
inline constexpr UINT IDD_EXPORT_SIZE = 237;

class CExportFileDialog : public CFileDialog {
public:
    // The preset list's last entry: the edits are the user's.
    static constexpr int kCustomPreset = 3;
    // Either side of a custom size is refused outside this range.
    static constexpr int kMinSide = 1;
    static constexpr int kMaxSide = 10000;

    struct SizeRow {
        std::vector<CString> presets;
        int selection = -1;
        CString width;
        CString height;
        BOOL editsEnabled = TRUE;
    };
    // Plays the user's part on the size row after a file was chosen (the GUI or a test installs it);
    // without one the row stays as it was initialised.
    using SizeRowInput = std::function<void(CExportFileDialog&)>;
    static SizeRowInput SetSizeRowInput(SizeRowInput input);

    // The file name and flags are taken for the class library's shape; the dialog starts without a name.
    CExportFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                      LPCSTR lpszFilter, CWnd* pParentWnd);

    // 1 when a file and a valid size were chosen, 0 on cancel. A refused size says so and asks again.
    INT_PTR DoModal() override;

    // The size row's hooks: initialisation, a preset picked, and the file confirmed (FALSE keeps the
    // dialog open).
    void OnInitDone();
    void OnPresetChange(int index);
    BOOL OnFileOk();

    const SizeRow& GetSizeRow() const { return m_sizeRow; }
    void SetSizeText(const CString& width, const CString& height);

    // The chosen image size after a successful run; 0 before.
    int m_nWidth = 0;
    int m_nHeight = 0;

private:
    SizeRow m_sizeRow;
};
