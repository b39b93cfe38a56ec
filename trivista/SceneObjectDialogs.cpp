/*
 * Gives the scene objects' property dialogs their shared plumbing: a resource module holding the
 * label, marker, region and difference tracer templates, a modal run with that module as the
 * current resource handle, X/Y/Z edit rows added to a template and exchanged with three doubles,
 * and colour swatches. RunSceneObjectDialog builds the module on its first call and puts the
 * caller's resource handle back after the dialog closes.
 */
#include "trivista/SceneObjectDialogs_p.h"

#include "trivista/CColorStatic.h"
#include "trivista/CUID_DiffTracerDlg.h"
#include "trivista/CUID_LabelPropertiesDlg.h"
#include "trivista/CUID_MarkerPropertiesDlg.h"
#include "trivista/CUID_RegionPropertiesDlg.h"
#include "platform/base/ResourceModule.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"

#include <cstddef>

namespace trivista {

using namespace vell;

namespace {

// Members are built in declaration order, so the module exists before the four DialogResource
// members that register their templates in it under their dialog ids.
struct SceneObjectTemplates {
    SceneObjectTemplates()
        : module("TRIVISTA_SCENE"),
          label(module, IDD_LABEL_PROPERTIES, CUID_LabelPropertiesDlg::Template()),
          marker(module, IDD_MARKER_PROPERTIES, CUID_MarkerPropertiesDlg::Template()),
          region(module, IDD_REGION_PROPERTIES, CUID_RegionPropertiesDlg::Template()),
          tracer(module, IDD_DIFF_TRACER, CUID_DiffTracerDlg::Template())
    {
    }
    ResourceModule module;
    DialogResource label;
    DialogResource marker;
    DialogResource region;
    DialogResource tracer;
};

} // namespace

void InsertCoordinateRows(std::vector<DialogItem>& items, size_t position, int labelX, int editX, int top,
                          int editWidth, const std::array<UINT, 3>& ids)
{
    std::vector<DialogItem> rows;
    constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    constexpr std::array<const char*, 3> kLabels = {"X:", "Y:", "Z:"};
    for (size_t row = 0; row < ids.size(); ++row) {
        // Rows are 17 units apart, and each label sits 2 units below its edit: with top 20, row 1
        // has its edit at 37 and its label at 39.
        const int y = top + static_cast<int>(row) * 17;
        rows.push_back({"STATIC", kLabels[row], IDC_STATIC, SS_LEFT, labelX, y + 2, 10, 8});
        rows.push_back({"EDIT", "", ids[row], kEdit, editX, y, editWidth, 14});
    }
    // The rows go in as one block, so each label stays just before its edit in tab order; position
    // must not be past items.size().
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(position), rows.begin(), rows.end());
}

void ExchangeCoordinates(CDataExchange* pDX, const std::array<UINT, 3>& ids, double& x, double& y, double& z)
{
    DDX_Text(pDX, ids[0], x);
    DDX_Text(pDX, ids[1], y);
    DDX_Text(pDX, ids[2], z);
}

INT_PTR RunSceneObjectDialog(CDialog& dialog)
{
    // The templates are registered on the first run and kept for the rest of the process.
    static SceneObjectTemplates templates;
    const HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(templates.module.Handle());
    // The qualified call runs CDialog's own DoModal and skips any DoModal override in the dialog's
    // class.
    const INT_PTR result = dialog.CDialog::DoModal();
    // Puts the caller's handle back, so its later resource loads go to its own module again.
    AfxSetResourceHandle(previous);
    return result;
}

void CreateDialogSwatch(CColorStatic& swatch, const CRect& rect, CDialog* dialog, UINT id, COLORREF colour)
{
    swatch.CreateSwatch(rect, dialog, id);
    swatch.m_nNotifyId = id;
    swatch.SetColor(colour);
}

} // namespace trivista
