// Common dialogs for tests: answers are queued in advance per kind of dialog and every request is
// recorded, so a test can pick a file, a colour, a font or a printer and assert on what was asked.
#pragma once

#include "platform/gdi/CommonDialogs.h"

#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace vell {

// Installs itself as the four dialog services for its lifetime and puts the previous ones back when
// it goes. A dialog without a queued answer is cancelled, as headless dialogs are.
class ScriptedCommonDialogs {
public:
    ScriptedCommonDialogs();
    ~ScriptedCommonDialogs();
    ScriptedCommonDialogs(const ScriptedCommonDialogs&) = delete;
    ScriptedCommonDialogs& operator=(const ScriptedCommonDialogs&) = delete;

    // The check boxes of the dialog's extension template are left as the request showed them, but
    // for those `checkBoxes` names (id, state), which the user is taken to have set before closing.
    using CheckBoxStates = std::vector<std::pair<UINT, BOOL>>;
    void AnswerFile(const CString& path, DWORD filterIndex = 1, const CheckBoxStates& checkBoxes = {});
    // OK on the path with the size row's preset chosen and, when that leaves the edits to the user,
    // the edits typed. A row its check refuses keeps the dialog open for the next queued answer.
    void AnswerFileWithSize(const CString& path, int preset, const CString& width = {}, const CString& height = {});
    void AnswerFiles(std::vector<CString> paths);
    void CancelFile(const CheckBoxStates& checkBoxes = {});
    void AnswerColor(COLORREF color);
    void CancelColor();
    void AnswerFont(const LOGFONT& font, COLORREF color);
    void CancelFont();
    // OK with the range of the request, or with the given pages (PD_PAGENUMS) when from is nonzero.
    void AnswerPrint(const CString& printerName, const CString& outputPath = {}, WORD fromPage = 0,
                     WORD toPage = 0);
    void CancelPrint();

    std::vector<FileDialogRequest> FileRequests() const;
    std::vector<ColorDialogRequest> ColorRequests() const;
    std::vector<FontDialogRequest> FontRequests() const;
    std::vector<PrintDialogRequest> PrintRequests() const;
    int UnusedAnswers() const;

private:
    mutable std::mutex m_mutex;
    std::deque<FileDialogAnswer> m_fileAnswers;
    std::deque<ColorDialogAnswer> m_colorAnswers;
    std::deque<FontDialogAnswer> m_fontAnswers;
    std::deque<PrintDialogAnswer> m_printAnswers;
    std::vector<FileDialogRequest> m_fileRequests;
    std::vector<ColorDialogRequest> m_colorRequests;
    std::vector<FontDialogRequest> m_fontRequests;
    std::vector<PrintDialogRequest> m_printRequests;
    FileDialogService m_previousFile;
    ColorDialogService m_previousColor;
    FontDialogService m_previousFont;
    PrintDialogService m_previousPrint;
};

} // namespace vell
