/*
 * Replaces the file, colour, font and print dialog services with lambdas that take answers from
 * per-kind queues filled by the Answer and Cancel methods, and records every request, all under
 * one mutex, so a test can read the requests back. The constructor installs the four services and
 * the destructor restores the saved ones through the same setters. The file service also merges
 * scripted check-box states into those the request showed and applies a scripted size-row choice.
 * It keeps taking queued answers while the request's acceptance check refuses the row. A print OK
 * that gives no pages takes the request's range.
 */
#include "platform/gdi/ScriptedCommonDialogs.h"

#include <algorithm>
#include <utility>

namespace vell {
namespace {

// Takes the next queued answer, or cancels when none is left; the request is recorded either way.
template <typename Answer, typename Request>
Answer Next(std::mutex& mutex, std::deque<Answer>& answers, std::vector<Request>& requests, const Request& request,
            Answer (*cancelled)(const Request&))
{
    {
        // Only the queue work is locked; the cancelled fallback runs after the lock is released.
        std::lock_guard lock(mutex);
        // The request is recorded before the queue is checked, so dialogs that end up cancelled
        // still appear in the request lists.
        requests.push_back(request);
        if (!answers.empty()) {
            Answer answer = std::move(answers.front());
            answers.pop_front();
            return answer;
        }
    }
    return cancelled(request);
}

} // namespace

ScriptedCommonDialogs::ScriptedCommonDialogs()
{
    m_previousFile = SetFileDialogService([this](const FileDialogRequest& request) {
        FileDialogAnswer answer = Next(m_mutex, m_fileAnswers, m_fileRequests, request, &HeadlessFileDialog);
        // row is a copy, so the request's own row is never changed. It lives across loop
        // iterations, so an answer that follows a refused one starts from the preset and edits the
        // refused one left.
        std::optional<FileDialogSizeRow> row = request.sizeRow;
        for (;;) {
            // A queued answer holds only the boxes the script set; the others stay as they were shown.
            std::vector<FileDialogCheckBox> boxes = request.checkBoxes;
            // Example: the request shows boxes 1 unchecked and 2 checked, and the answer sets 2 to
            // FALSE; the result is 1 unchecked, 2 unchecked. Ids the request did not show are
            // dropped.
            for (FileDialogCheckBox& box : boxes) {
                for (const FileDialogCheckBox& set : answer.checkBoxes) {
                    if (set.id == box.id)
                        box.checked = set.checked;
                }
            }
            answer.checkBoxes = std::move(boxes);
            // The script's choice on the size row, made the way the user makes it.
            if (row && answer.sizeRow) {
                SelectSizePreset(*row, answer.sizeRow->selection);
                // The edits are overwritten only when the row leaves them free and the script gave
                // a width or a height. When both are empty, width and height stay as
                // SelectSizePreset left them.
                if (row->EditsFree() && !(answer.sizeRow->width.IsEmpty() && answer.sizeRow->height.IsEmpty())) {
                    row->width = answer.sizeRow->width;
                    row->height = answer.sizeRow->height;
                }
            }
            // When the request had no size row, row is empty here too, so a scripted size row
            // never reaches a caller that showed none.
            answer.sizeRow = row;
            // Only an OK with a size row that the request's check refuses goes round again.
            if (answer.result != IDOK || !row || !request.acceptSizeRow || request.acceptSizeRow(*row))
                return answer;
            // Refused: the dialog stays open for the next answer, or is cancelled without one.
            std::lock_guard lock(m_mutex);
            // This lock_guard ends with the iteration, so the merge and the check on the next
            // answer run unlocked. The retried answer is not recorded as a new request; the
            // request was recorded once, in Next.
            if (m_fileAnswers.empty()) {
                FileDialogAnswer cancelled = HeadlessFileDialog(request);
                cancelled.sizeRow = row;
                return cancelled;
            }
            answer = std::move(m_fileAnswers.front());
            m_fileAnswers.pop_front();
        }
    });
    m_previousColor = SetColorDialogService([this](const ColorDialogRequest& request) {
        return Next(m_mutex, m_colorAnswers, m_colorRequests, request, &HeadlessColorDialog);
    });
    m_previousFont = SetFontDialogService([this](const FontDialogRequest& request) {
        return Next(m_mutex, m_fontAnswers, m_fontRequests, request, &HeadlessFontDialog);
    });
    m_previousPrint = SetPrintDialogService([this](const PrintDialogRequest& request) {
        PrintDialogAnswer answer = Next(m_mutex, m_printAnswers, m_printRequests, request, &HeadlessPrintDialog);
        // A scripted OK without pages of its own keeps the range the caller offered.
        if (answer.result == IDOK && answer.fromPage == 0) {
            answer.flags = request.flags;
            answer.fromPage = request.fromPage;
            answer.toPage = request.toPage;
            answer.copies = request.copies;
        }
        return answer;
    });
}

ScriptedCommonDialogs::~ScriptedCommonDialogs()
{
    // Putting the saved services back removes the lambdas that capture this before the queues they
    // read are destroyed.
    SetFileDialogService(std::move(m_previousFile));
    SetColorDialogService(std::move(m_previousColor));
    SetFontDialogService(std::move(m_previousFont));
    SetPrintDialogService(std::move(m_previousPrint));
}

namespace {

FileDialogAnswer FileAnswer(int result, std::vector<CString> paths, DWORD filterIndex,
                            const ScriptedCommonDialogs::CheckBoxStates& checkBoxes)
{
    FileDialogAnswer answer;
    answer.result = result;
    answer.paths = std::move(paths);
    answer.filterIndex = filterIndex;
    for (const auto& [id, checked] : checkBoxes)
        answer.checkBoxes.push_back({id, CString(), checked});
    return answer;
}

} // namespace

void ScriptedCommonDialogs::AnswerFile(const CString& path, DWORD filterIndex, const CheckBoxStates& checkBoxes)
{
    std::lock_guard lock(m_mutex);
    m_fileAnswers.push_back(FileAnswer(IDOK, {path}, filterIndex, checkBoxes));
}

void ScriptedCommonDialogs::AnswerFileWithSize(const CString& path, int preset, const CString& width,
                                               const CString& height)
{
    std::lock_guard lock(m_mutex);
    // The filter index is 1 and no check boxes are set. The size row's first two fields are left
    // empty, and only the preset and the edits are scripted.
    FileDialogAnswer answer = FileAnswer(IDOK, {path}, 1, {});
    answer.sizeRow = FileDialogSizeRow{{}, {}, preset, width, height};
    m_fileAnswers.push_back(std::move(answer));
}

void ScriptedCommonDialogs::AnswerFiles(std::vector<CString> paths)
{
    std::lock_guard lock(m_mutex);
    m_fileAnswers.push_back(FileAnswer(IDOK, std::move(paths), 1, {}));
}

void ScriptedCommonDialogs::CancelFile(const CheckBoxStates& checkBoxes)
{
    std::lock_guard lock(m_mutex);
    m_fileAnswers.push_back(FileAnswer(IDCANCEL, {}, 1, checkBoxes));
}

void ScriptedCommonDialogs::AnswerColor(COLORREF color)
{
    std::lock_guard lock(m_mutex);
    ColorDialogAnswer answer;
    answer.result = IDOK;
    answer.color = color;
    // The saved custom colours are copied when the answer is queued, not when the dialog opens.
    std::copy_n(CColorDialog::GetSavedCustomColors(), answer.customColors.size(), answer.customColors.begin());
    m_colorAnswers.push_back(answer);
}

void ScriptedCommonDialogs::CancelColor()
{
    std::lock_guard lock(m_mutex);
    m_colorAnswers.push_back({IDCANCEL, 0, {}});
}

void ScriptedCommonDialogs::AnswerFont(const LOGFONT& font, COLORREF color)
{
    std::lock_guard lock(m_mutex);
    // The point size is derived from lfHeight through PointSizeOfHeight.
    m_fontAnswers.push_back({IDOK, font, color, PointSizeOfHeight(font.lfHeight)});
}

void ScriptedCommonDialogs::CancelFont()
{
    std::lock_guard lock(m_mutex);
    m_fontAnswers.push_back({IDCANCEL, {}, 0, 0});
}

void ScriptedCommonDialogs::AnswerPrint(const CString& printerName, const CString& outputPath, WORD fromPage,
                                        WORD toPage)
{
    std::lock_guard lock(m_mutex);
    PrintDialogAnswer answer;
    answer.result = IDOK;
    // fromPage 0 leaves the flags at 0, and the service then replaces the flags and the range with
    // the request's.
    answer.flags = fromPage ? PD_PAGENUMS : 0;
    answer.fromPage = fromPage;
    answer.toPage = toPage;
    answer.printerName = printerName;
    answer.outputPath = outputPath;
    m_printAnswers.push_back(answer);
}

void ScriptedCommonDialogs::CancelPrint()
{
    std::lock_guard lock(m_mutex);
    m_printAnswers.push_back({});
}

std::vector<FileDialogRequest> ScriptedCommonDialogs::FileRequests() const
{
    std::lock_guard lock(m_mutex);
    // A copy is taken under the lock, so a caller can inspect it while dialogs go on appending.
    return m_fileRequests;
}

std::vector<ColorDialogRequest> ScriptedCommonDialogs::ColorRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_colorRequests;
}

std::vector<FontDialogRequest> ScriptedCommonDialogs::FontRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_fontRequests;
}

std::vector<PrintDialogRequest> ScriptedCommonDialogs::PrintRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_printRequests;
}

int ScriptedCommonDialogs::UnusedAnswers() const
{
    std::lock_guard lock(m_mutex);
    // The sum of all four queues; a nonzero count after a test means answers that no dialog took.
    return static_cast<int>(m_fileAnswers.size() + m_colorAnswers.size() + m_fontAnswers.size()
                            + m_printAnswers.size());
}

} // namespace vell
