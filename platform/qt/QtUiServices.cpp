#include "platform/qt/QtUiServices.h"

#include "platform/base/UiServices.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/gdi/Printer.h"
#include "platform/qt/ModalLoop_p.h"
#include "platform/qt/PdfPrinting.h"
#include "platform/qt/QtColor.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WinApp.h"
#include "platform/qt/Wnd.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace vell {
namespace {

// Whether `window` is the main window or one of its own windows (a dialog over it).
bool BelongsTo(const QWidget* window, const QWidget* main)
{
    for (; window != nullptr; window = window->parentWidget()) {
        if (window == main)
            return true;
    }
    return false;
}

// The window a box or dialog is modal to and centred on: its owner's, else the dialog running
// modally, else the window the user works in when it is the program's main window or one of its
// own. A window of its own (the help) is passed over for the main window, so that a project's
// prompt shows over the project rather than wherever that window stands.
QWidget* DialogParent(HWND owner = nullptr)
{
    if (CWnd* window = owner != nullptr ? CWnd::FromHandle(owner) : nullptr; window && window->GetWidget())
        return window->GetWidget()->window();
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    QWidget* active = QApplication::activeWindow();
    CWnd* main = AfxGetMainWnd();
    QWidget* mainWindow = main != nullptr && main->GetWidget() != nullptr ? main->GetWidget()->window() : nullptr;
    if (mainWindow == nullptr || !mainWindow->isVisible() || BelongsTo(active, mainWindow))
        return active;
    return mainWindow;
}

struct ButtonOfAnswer {
    int answer;
    QMessageBox::StandardButton button;
};

constexpr ButtonOfAnswer kButtons[] = {
    {IDOK, QMessageBox::Ok},       {IDCANCEL, QMessageBox::Cancel}, {IDABORT, QMessageBox::Abort},
    {IDRETRY, QMessageBox::Retry}, {IDIGNORE, QMessageBox::Ignore}, {IDYES, QMessageBox::Yes},
    {IDNO, QMessageBox::No},       {IDTRYAGAIN, QMessageBox::Retry}, {IDCONTINUE, QMessageBox::Ignore},
};

int ExecModal(QDialog& dialog)
{
    ModalLoopScope loopScope;
    return dialog.exec();
}

QMessageBox::StandardButton ButtonOf(int answer)
{
    for (const ButtonOfAnswer& entry : kButtons) {
        if (entry.answer == answer)
            return entry.button;
    }
    return QMessageBox::NoButton;
}

// The button sets in the order the box shows them, as UiServices counts MB_DEFBUTTONn.
std::vector<int> AnswersOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
        return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    }
    return {IDOK};
}

QMessageBox::Icon IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

int QtMessageBox(const MessageBoxRequest& request)
{
    const std::vector<int> answers = AnswersOf(request.type);
    QMessageBox box(IconOf(request.type), ToQString(request.caption), ToQString(request.text),
                    QMessageBox::NoButton, DialogParent(request.owner));
    // Try Again and Continue borrow Retry's and Ignore's roles; their texts stay the class library's.
    for (const int answer : answers) {
        QAbstractButton* button = box.addButton(ButtonOf(answer));
        if (answer == IDTRYAGAIN)
            button->setText(QStringLiteral("&Try Again"));
        if (answer == IDCONTINUE)
            button->setText(QStringLiteral("&Continue"));
        button->setProperty("vellAnswer", answer);
    }
    const int defaultAnswer = DefaultMessageBoxAnswer(request.type);
    for (QAbstractButton* button : box.buttons()) {
        if (button->property("vellAnswer").toInt() == defaultAnswer)
            box.setDefaultButton(qobject_cast<QPushButton*>(button));
    }
    // Escape closes a box only when it has a Cancel (or its one OK), as on the original platform.
    const bool hasCancel = std::find(answers.begin(), answers.end(), IDCANCEL) != answers.end();
    if (hasCancel || answers.size() == 1) {
        for (QAbstractButton* button : box.buttons()) {
            const int answer = button->property("vellAnswer").toInt();
            if (answer == IDCANCEL || answers.size() == 1)
                box.setEscapeButton(button);
        }
    }
    ExecModal(box);
    if (QAbstractButton* clicked = box.clickedButton())
        return clicked->property("vellAnswer").toInt();
    return hasCancel ? IDCANCEL : defaultAnswer;
}

// "Text Files (*.txt)|*.txt|..." as Qt's name filters; a description that does not show its patterns
// gets them appended, since Qt reads the patterns from the text.
QStringList NameFilters(const CString& filter)
{
    QStringList filters;
    for (const FileFilter& entry : ParseFileFilter(filter)) {
        QStringList patterns;
        for (const CString& pattern : entry.patterns)
            patterns << ToQString(pattern);
        const QString description = ToQString(entry.description).trimmed();
        const QString shown = QStringLiteral("(%1)").arg(patterns.join(' '));
        if (description.endsWith(shown) || description.endsWith(QStringLiteral("(%1)").arg(patterns.join(';'))))
            filters << description;
        else
            filters << QStringLiteral("%1 %2").arg(description, shown);
    }
    return filters;
}

// "*.bmp", ".bmp" and "bmp" all name the extension bmp.
QString Suffix(const CString& defaultExt)
{
    QString suffix = ToQString(defaultExt);
    while (suffix.startsWith('*') || suffix.startsWith('.'))
        suffix.remove(0, 1);
    return suffix;
}

// The file dialog that asks the size row's check before it closes on a file.
class CheckedFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    std::function<bool()> check;

    void accept() override
    {
        const QStringList files = selectedFiles();
        const bool folder = !files.isEmpty() && QFileInfo(files.front()).isDir();
        if (!folder && check && !check())
            return;
        QFileDialog::accept();
    }
};

// The size row's widgets, in one row under the dialog's controls.
struct SizeRowWidgets {
    QComboBox* presets = nullptr;
    QLineEdit* width = nullptr;
    QLineEdit* height = nullptr;

    FileDialogSizeRow Read(FileDialogSizeRow row) const
    {
        row.selection = presets->currentIndex();
        row.width = FromQString(width->text());
        row.height = FromQString(height->text());
        return row;
    }
    void Show(const FileDialogSizeRow& row) const
    {
        const QSignalBlocker quiet(presets);
        presets->setCurrentIndex(row.selection);
        width->setText(ToQString(row.width));
        height->setText(ToQString(row.height));
        width->setEnabled(row.EditsFree());
        height->setEnabled(row.EditsFree());
    }
};

SizeRowWidgets AddSizeRow(QFileDialog& dialog, QGridLayout& grid, const FileDialogSizeRow& row)
{
    auto* line = new QWidget(&dialog);
    line->setObjectName("sizeRow");
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    SizeRowWidgets widgets{new QComboBox(line), new QLineEdit(line), new QLineEdit(line)};
    auto* widthLabel = new QLabel(QStringLiteral("&Width:"), line);
    auto* heightLabel = new QLabel(QStringLiteral("&Height:"), line);
    widthLabel->setBuddy(widgets.width);
    heightLabel->setBuddy(widgets.height);
    for (const CString& preset : row.presets)
        widgets.presets->addItem(ToQString(preset));
    layout->addWidget(widthLabel);
    layout->addWidget(widgets.width);
    layout->addWidget(heightLabel);
    layout->addWidget(widgets.height);
    layout->addWidget(widgets.presets);
    layout->addStretch(1);
    grid.addWidget(line, grid.rowCount(), 0, 1, grid.columnCount());
    widgets.Show(row);
    QObject::connect(widgets.presets, &QComboBox::currentIndexChanged, line, [widgets, row](int index) {
        FileDialogSizeRow now = widgets.Read(row);
        SelectSizePreset(now, index);
        widgets.Show(now);
    });
    return widgets;
}

FileDialogAnswer QtFileDialog(const FileDialogRequest& request)
{
    CheckedFileDialog dialog(DialogParent(), ToQString(request.title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (request.open)
        dialog.setFileMode(request.flags & OFN_ALLOWMULTISELECT ? QFileDialog::ExistingFiles
                                                                : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
    const QStringList filters = NameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const qsizetype index = std::clamp<qsizetype>(static_cast<qsizetype>(request.filterIndex) - 1, 0,
                                                      filters.size() - 1);
        dialog.selectNameFilter(filters[index]);
    }
    dialog.setDefaultSuffix(Suffix(request.defaultExt));
    if (!request.initialDir.IsEmpty())
        dialog.setDirectory(ToQString(request.initialDir));
    if (!request.fileName.IsEmpty())
        dialog.selectFile(ToQString(request.fileName));
    // The extension template's check boxes go in rows of their own under the dialog's controls.
    std::vector<QCheckBox*> boxes;
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        for (const FileDialogCheckBox& each : request.checkBoxes) {
            auto* box = new QCheckBox(ToQString(each.text), &dialog);
            box->setChecked(each.checked != FALSE);
            grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
            boxes.push_back(box);
        }
    }
    std::optional<SizeRowWidgets> sizeRow;
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()); grid && request.sizeRow) {
        sizeRow = AddSizeRow(dialog, *grid, *request.sizeRow);
        dialog.check = [&request, &sizeRow] {
            return !request.acceptSizeRow || request.acceptSizeRow(sizeRow->Read(*request.sizeRow)) != FALSE;
        };
    }
    FileDialogAnswer answer;
    answer.filterIndex = request.filterIndex;
    answer.checkBoxes = request.checkBoxes;
    const bool accepted = ExecModal(dialog) == QDialog::Accepted;
    for (size_t index = 0; index < boxes.size(); ++index)
        answer.checkBoxes[index].checked = boxes[index]->isChecked() ? TRUE : FALSE;
    if (sizeRow)
        answer.sizeRow = sizeRow->Read(*request.sizeRow);
    if (!accepted)
        return answer;
    answer.result = IDOK;
    for (const QString& path : dialog.selectedFiles())
        answer.paths.push_back(FromQString(path));
    answer.filterIndex = static_cast<DWORD>(std::max<qsizetype>(filters.indexOf(dialog.selectedNameFilter()), 0) + 1);
    return answer;
}

COLORREF FromQColor(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

ColorDialogAnswer QtColorDialog(const ColorDialogRequest& request)
{
    for (int i = 0; i < static_cast<int>(request.customColors.size()); ++i)
        QColorDialog::setCustomColor(i, ToQColor(request.customColors[i]));
    QColorDialog dialog(ToQColor(request.color), DialogParent());
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    ColorDialogAnswer answer{IDCANCEL, request.color, request.customColors};
    if (ExecModal(dialog) != QDialog::Accepted)
        return answer;
    answer.result = IDOK;
    answer.color = FromQColor(dialog.currentColor());
    for (int i = 0; i < static_cast<int>(answer.customColors.size()); ++i)
        answer.customColors[i] = FromQColor(QColorDialog::customColor(i));
    return answer;
}

// The font dialog selects a face's style by name and falls back to the first it lists (an oblique one,
// say) for a name it does not know: name the plainest installed style of the wanted weight and slant.
QString StyleNameOf(const QString& family, bool bold, bool italic)
{
    QString best;
    for (const QString& style : QFontDatabase::styles(family)) {
        if (QFontDatabase::bold(family, style) != bold || QFontDatabase::italic(family, style) != italic)
            continue;
        if (best.isEmpty() || style.size() < best.size())
            best = style;
    }
    return best;
}

QFont ToQFont(const LOGFONT& logFont)
{
    QFont font(QString::fromUtf8(logFont.lfFaceName, static_cast<qsizetype>(strnlen(logFont.lfFaceName, LF_FACESIZE))));
    if (logFont.lfHeight != 0)
        font.setPointSizeF(PointSizeOfHeight(logFont.lfHeight) / 10.0);
    const bool bold = logFont.lfWeight >= FW_SEMIBOLD;
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    const QString style = StyleNameOf(font.family(), bold, logFont.lfItalic != 0);
    if (!style.isEmpty())
        font.setStyleName(style);
    return font;
}

// Keeps what the dialog does not choose (width, escapement, character set, precision) from the
// caller's record.
LOGFONT FromQFont(const QFont& font, LOGFONT logFont)
{
    const int pointSize = static_cast<int>(std::lround(font.pointSizeF() * 10));
    logFont.lfHeight = HeightOfPointSize(pointSize);
    logFont.lfWeight = font.bold() ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = font.italic() ? 1 : 0;
    logFont.lfUnderline = font.underline() ? 1 : 0;
    logFont.lfStrikeOut = font.strikeOut() ? 1 : 0;
    const QByteArray face = font.family().toUtf8().left(LF_FACESIZE - 1);
    std::memset(logFont.lfFaceName, 0, sizeof logFont.lfFaceName);
    std::memcpy(logFont.lfFaceName, face.constData(), static_cast<std::size_t>(face.size()));
    return logFont;
}

// Qt's font dialog has no colour; the colour of the effects comes back as it went in.
FontDialogAnswer QtFontDialog(const FontDialogRequest& request)
{
    QFontDialog dialog(DialogParent());
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (request.flags & CF_INITTOLOGFONTSTRUCT)
        dialog.setCurrentFont(ToQFont(request.font));
    FontDialogAnswer answer{IDCANCEL, request.font, request.color, PointSizeOfHeight(request.font.lfHeight)};
    if (ExecModal(dialog) != QDialog::Accepted)
        return answer;
    answer.result = IDOK;
    answer.font = FromQFont(dialog.selectedFont(), request.font);
    answer.pointSize = static_cast<int>(std::lround(dialog.selectedFont().pointSizeF() * 10));
    return answer;
}

// The dialog starts on the printer chosen last time when the desktop still has it; else, and
// whenever the desktop has no printer, on the PDF file, named as last time for that printer.
void PreselectPrinter(QPrinter& printer, const CString& lastPrinter)
{
    if (IsDesktopPrinter(lastPrinter)) {
        printer.setPrinterName(ToQString(lastPrinter));
        return;
    }
    if (!lastPrinter.IsEmpty() || QPrinterInfo::availablePrinterNames().isEmpty()) {
        const CString device = lastPrinter.IsEmpty() ? CString(kPdfPrinterDriver) : lastPrinter;
        printer.setOutputFileName(QFileInfo(ToQString(PrinterOutputPath(device))).absoluteFilePath());
    }
}

// Printing to a PDF file is offered whatever the caller's flags: a machine without printers has no
// other way to print, so PD_HIDEPRINTTOFILE cannot take it away.
PrintDialogAnswer QtPrintDialog(const PrintDialogRequest& request)
{
    QPrinter printer;
    PreselectPrinter(printer, request.printerName);
    printer.setCopyCount(std::max<int>(request.copies, 1));
    QPrintDialog dialog(&printer, DialogParent());
    if (request.maxPage != 0 && !(request.flags & PD_NOPAGENUMS)) {
        dialog.setMinMax(request.minPage, request.maxPage);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    }
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, !(request.flags & PD_NOSELECTION));
    PrintDialogAnswer answer{IDCANCEL, request.flags, request.fromPage, request.toPage, request.copies,
                             request.printerName, {}};
    if (ExecModal(dialog) != QDialog::Accepted)
        return answer;
    answer.result = IDOK;
    answer.flags = request.flags & ~PD_RANGE_MASK;
    if (printer.printRange() == QPrinter::PageRange) {
        answer.flags |= PD_PAGENUMS;
        answer.fromPage = static_cast<WORD>(printer.fromPage());
        answer.toPage = static_cast<WORD>(printer.toPage());
    }
    if (printer.printRange() == QPrinter::Selection)
        answer.flags |= PD_SELECTION;
    answer.copies = static_cast<WORD>(printer.copyCount());
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    answer.outputPath = toFile ? FromQString(printer.outputFileName()) : CString();
    answer.printerName = toFile ? CString(kPdfPrinterDriver) : FromQString(printer.printerName());
    return answer;
}

void QtWaitCursor(int depth)
{
    // One override per application, whatever the depth: Qt stacks overrides, the depth is counted
    // in UiServices.
    const bool shown = QGuiApplication::overrideCursor() != nullptr;
    if (depth > 0 && !shown)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (depth == 0 && shown)
        QGuiApplication::restoreOverrideCursor();
}

// A path is a local file; anything else (mailto:, https:, a bare web address) an address.
bool QtShellOpen(const CString& target)
{
    const QString text = ToQString(target);
    const QUrl url = text.startsWith('/') ? QUrl::fromLocalFile(text) : QUrl::fromUserInput(text);
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace

void InstallQtUiServices()
{
    SetMessageBoxService(&QtMessageBox);
    SetFileDialogService(&QtFileDialog);
    SetColorDialogService(&QtColorDialog);
    SetFontDialogService(&QtFontDialog);
    SetPrintDialogService(&QtPrintDialog);
    SetWaitCursorService(&QtWaitCursor);
    SetShellOpenService(&QtShellOpen);
}

} // namespace vell
