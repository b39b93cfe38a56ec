// The save dialog of the bitmap and metafile export: the file dialog service shows the file
// dialog with a size row below the file name (a preset list with width and height edits) and hands
// the row back as the user left it; the rules of the row and of its check live here.
#pragma once

#include "platform/gdi/CommonDialogs.h"


namespace trivista {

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

    using SizeRow = vell::FileDialogSizeRow;

    // The file name and flags are taken for the class library's shape; the dialog starts without a name.
    CExportFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                      LPCSTR lpszFilter, CWnd* pParentWnd);

    // 1 when a file and a valid size were chosen, 0 on cancel. A refused size says so and the dialog
    // stays open.
    INT_PTR DoModal() override;

    // The size row's hooks: initialisation, a preset picked, and the file confirmed (FALSE keeps the
    // dialog open).
    void OnInitDone();
    void OnPresetChange(int index);
    BOOL OnFileOk();

    const SizeRow& GetSizeRow() const { return *m_sizeRow; }
    // What the user typed into the edits; nothing while a fixed preset locks them.
    void SetSizeText(const CString& width, const CString& height);

    // The chosen image size after a successful run; 0 before.
    int m_nWidth = 0;
    int m_nHeight = 0;
};

} // namespace trivista
