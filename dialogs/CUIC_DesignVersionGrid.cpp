/*
 * Sends the design-version grid's edited records to the design version for checking and coupling,
 * or writes them straight into the parameter when nothing changes.
 */
#include "dialogs/CUIC_DesignVersionGrid.h"

#include "framework/CExtObject.h"
#include "framework/IExtObject.h"
#include "framework/IParameter.h"
#include "framework/PARAMETER.h"
#include "model/CDS_DesignVersion.h"

CUIC_DesignVersionGrid::CUIC_DesignVersionGrid()
    : CUIC_ComponentGrid(Variant{IParameterGridDialog::Kind::DesignVersion, false, false,
                                 DESIGN_VERSION_GRID_FILE_FILTER, false})
{
}

BOOL CUIC_DesignVersionGrid::ApplyRecord(IParameter& parameter, const PARAMETER& record, CString& message,
                                         LONG& flags)
{
    // With no owner the edit ends without a refresh.
    if (!m_pOwner)
        return FALSE;
    // An unchanged record skips the checks and coupling.
    if (!RecordChangesParameter(parameter, record)) {
        parameter.SetFromRecord(record);
        return TRUE;
    }
    // An owner that is no CDS_DesignVersion applies nothing, yet still answers TRUE.
    if (auto* designVersion = dynamic_cast<CDS_DesignVersion*>(m_pOwner->GetObject()))
        designVersion->ValidateAndCouple(record, message, flags);
    return TRUE;
}
