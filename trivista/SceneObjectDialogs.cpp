#include "trivista/SceneObjectDialogs_p.h"

#include "trivista/CUID_DiffTracerDlg.h"
#include "trivista/CUID_LabelPropertiesDlg.h"
#include "trivista/CUID_MarkerPropertiesDlg.h"
#include "trivista/CUID_RegionPropertiesDlg.h"
#include "platform/base/ResourceModule.h"
#include "platform/qt/DialogTemplate.h"

namespace vell::trivista {
namespace {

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

INT_PTR RunSceneObjectDialog(CDialog& dialog)
{
    static SceneObjectTemplates templates;
    const HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(templates.module.Handle());
    const INT_PTR result = dialog.CDialog::DoModal();
    AfxSetResourceHandle(previous);
    return result;
}

} // namespace vell::trivista
