#include "platform/qt/DialogTemplate.h"

#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/Button.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>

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

CSize DialogBaseUnits(const CString& fontFace, int pointSize)
{
    QFont font = QApplication::font();
    if (!fontFace.IsEmpty()) {
        font.setFamily(ToQString(fontFace));
        font.setStyleHint(QFont::SansSerif);
    }
    if (pointSize > 0)
        font.setPointSize(pointSize);
    const QFontMetrics metrics(font);
    // The desktop's average width: the advance of the 52 letters, halved twice with rounding.
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return CSize((letters / 26 + 1) / 2, metrics.height());
}

CSize DialogBaseUnits(const DialogTemplate& dialogTemplate)
{
    if (!(dialogTemplate.style & DS_SETFONT))
        return DialogBaseUnits(CString(), 0);
    return DialogBaseUnits(dialogTemplate.fontFace, dialogTemplate.fontPointSize);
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
