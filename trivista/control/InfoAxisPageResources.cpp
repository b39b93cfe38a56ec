/*
 * Registers the dialog templates of the Info-Window and axis property pages, each taken from its
 * page class, plus the axis page's 3D-only text.
 */
#include "trivista/control/InfoAxisPageResources.h"

#include "trivista/control/CUID_AxisPropPage.h"
#include "trivista/control/CUID_InfoPropPage.h"
#include "platform/qt/DialogTemplate.h"

namespace trivista {

namespace {

struct PageTemplates {
    explicit PageTemplates(const vell::ResourceModule& module)
        : info(module, CUID_InfoPropPage::IDD, CUID_InfoPropPage::Template()),
          axis(module, CUID_AxisPropPage::IDD, CUID_AxisPropPage::Template())
    {
    }
    vell::DialogResource info;
    vell::DialogResource axis;
};

} // namespace

void AddInfoAxisPageResources(vell::ResourceModule& module)
{
    // This is a static local, so the templates are built and registered on the first call only.
    static const PageTemplates templates(module);
    module.AddStrings({{CUID_AxisPropPage::IDS_VALID_3D_ONLY, " (Valid for 3D Mode Only)"}});
}

} // namespace trivista
