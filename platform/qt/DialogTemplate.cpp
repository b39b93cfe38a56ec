#include "platform/qt/DialogTemplate.h"

#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/Button.h"
#include "platform/qt/QtText.h"
#include "platform/qt/Static.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace vell {
namespace {

// MulDiv's rounding: half away from zero.
int ScaleRounded(int value, int numerator, int denominator)
{
    return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

// The automatic check boxes of a registered template, for the file dialog's extension template.
std::vector<FileDialogCheckBox> TemplateCheckBoxes(UINT templateId)
{
    std::vector<FileDialogCheckBox> boxes;
    const DialogResource* resource = DialogResource::Find(templateId);
    if (!resource)
        return boxes;
    for (const DialogItem& item : resource->Template().items) {
        const bool isButton = item.className.CompareNoCase("BUTTON") == 0;
        if (isButton && (item.style & BS_TYPEMASK) == BS_AUTOCHECKBOX)
            boxes.push_back({item.id, item.text, FALSE});
    }
    return boxes;
}

// Installed as the library loads, so every CFileDialog of the process finds the templates.
[[maybe_unused]] const bool kTemplateReaderInstalled = (SetFileDialogTemplateReader(&TemplateCheckBoxes), true);

} // namespace

DialogResource::DialogResource(const ResourceModule& module, UINT id, DialogTemplate dialogTemplate)
    : m_module(module.Handle()), m_id(id), m_template(std::move(dialogTemplate))
{
    vell::ResourceRegistry<DialogResource>::Instance().Add(m_module, m_id, this);
}

DialogResource::~DialogResource()
{
    vell::ResourceRegistry<DialogResource>::Instance().Remove(m_module, m_id, this);
}

const DialogResource* DialogResource::Find(UINT id)
{
    return vell::ResourceRegistry<DialogResource>::Instance().Find(id);
}

namespace {

QFont DialogFont(const CString& fontFace, int pointSize)
{
    QFont font = QApplication::font();
    if (!fontFace.IsEmpty()) {
        font.setFamily(ToQString(fontFace));
        font.setStyleHint(QFont::SansSerif);
    }
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

// The text a control shows of its template text: '&' marks the mnemonic, "&&" is one ampersand.
QString ShownText(const DialogItem& item, bool prefixes)
{
    QString text = ToQString(item.text);
    if (!prefixes)
        return text;
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// The pixels across that an item needs to show its text on one line, or 0 for an item whose text
// is not a line of its own width (pictures, frames, labels that wrap onto several lines).
int OneLineTextWidth(const DialogItem& item, const QFontMetrics& metrics, int itemHeight)
{
    if (item.text.IsEmpty() || item.cx <= 0)
        return 0;
    const QStyle* style = QApplication::style();
    if (item.className.CompareNoCase("STATIC") == 0) {
        const DWORD kind = item.style & SS_TYPEMASK;
        const bool text = kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_SIMPLE
                       || kind == SS_LEFTNOWORDWRAP;
        // A label as tall as two lines or more is meant to wrap.
        if (!text || itemHeight >= 2 * metrics.lineSpacing())
            return 0;
        const int frame = (item.style & SS_SUNKEN) ? 2 : 0;
        return metrics.horizontalAdvance(ShownText(item, !(item.style & SS_NOPREFIX))) + frame;
    }
    if (item.className.CompareNoCase("BUTTON") != 0 || (item.style & (BS_ICON | BS_BITMAP | BS_MULTILINE)))
        return 0;
    const int text = metrics.horizontalAdvance(ShownText(item, true));
    switch (item.style & BS_TYPEMASK) {
    case BS_GROUPBOX:
        // The title sits in the top line a few pixels in, with a gap either side.
        return text + 12;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return text + style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return text + style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth)
             + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    default:
        return text + 2 * style->pixelMetric(QStyle::PM_ButtonMargin);
    }
}

} // namespace

CSize DialogBaseUnits(const CString& fontFace, int pointSize)
{
    const QFontMetrics metrics(DialogFont(fontFace, pointSize));
    // The average width of the 52 letters, rounded up: rounded to the nearest, a face whose letters
    // average just over a whole pixel lays its texts out a few per cent narrower than they are.
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return CSize((letters + 51) / 52, metrics.height());
}

CSize DialogBaseUnits(const DialogTemplate& dialogTemplate)
{
    const bool ownFont = (dialogTemplate.style & DS_SETFONT) != 0;
    const CString face = ownFont ? dialogTemplate.fontFace : CString();
    const int pointSize = ownFont ? dialogTemplate.fontPointSize : 0;
    CSize units = DialogBaseUnits(face, pointSize);
    // The template was laid out for one face; a face whose texts run wider than their letters'
    // average says widens the whole dialog until every one-line text fits its control, so that the
    // controls keep their places relative to each other.
    const QFontMetrics metrics(DialogFont(face, pointSize));
    for (const DialogItem& item : dialogTemplate.items) {
        const int height = static_cast<int>(std::lround(static_cast<double>(item.cy) * units.cy / 8));
        const int needed = OneLineTextWidth(item, metrics, height);
        if (needed > 0)
            units.cx = std::max<LONG>(units.cx, (4 * needed + item.cx - 1) / item.cx);
    }
    return units;
}

void MapDialogUnits(CSize baseUnits, LPRECT lpRect)
{
    lpRect->left = ScaleRounded(lpRect->left, baseUnits.cx, 4);
    lpRect->right = ScaleRounded(lpRect->right, baseUnits.cx, 4);
    lpRect->top = ScaleRounded(lpRect->top, baseUnits.cy, 8);
    lpRect->bottom = ScaleRounded(lpRect->bottom, baseUnits.cy, 8);
}

} // namespace vell

LONG GetDialogBaseUnits()
{
    const CSize units = vell::DialogBaseUnits(CString(), 0);
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(units.cx), static_cast<WORD>(units.cy)));
}
