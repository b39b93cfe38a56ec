/*
 * Specializes the shared add-parameter dialog for a component owner. The template comes from
 * AddParameterTemplate with this class's caption. The overrides tell the base where the owner's
 * parameters live, whether new ones may be added, where each new record is stored and which
 * parameters count as user defined. A null owner gives no parameter container and so no new
 * parameters.
 */
#include "dialogs/CUID_Parameter.h"

#include "dialogs/AddParameterTemplate_p.h"
#include "framework/CDS_Component.h"
#include "framework/IComponent.h"
#include "framework/ObjectID.h"
#include "framework/PARAMETER.h"
#include "model/ISubsystem.h"
#include "platform/com/ComPtr.h"

namespace {

const vell::DialogResource kTemplate(vell::ApplicationResources(), CUID_Parameter::IDD,
                                     vell::AddParameterTemplate(CUID_Parameter::kCaption));

} // namespace

int CUID_Parameter::s_nDefaultNameCounter = 0;

CUID_Parameter::CUID_Parameter(CWnd* pParent, int nMode, IComponent* pOwner, IParameter** ppParam, int nCategory)
    : AddParameterDialog(IDD, pParent, nMode, ppParam, nCategory), m_pOwner(pOwner)
{
    InitTexts(pOwner != nullptr, s_nDefaultNameCounter);
}

IExtObjectMgr* CUID_Parameter::OwnerParameters()
{
    return m_pOwner != nullptr ? m_pOwner->GetParameters() : nullptr;
}

bool CUID_Parameter::OwnerTakesParameters()
{
    // Only a subsystem's parameter list grows; other components define theirs themselves.
    return OwnerParameters() != nullptr && vell::QueryBorrowed<ISubsystem>(m_pOwner, IID_ISubsystem) != nullptr;
}

// The record is keyed only by the identifier's index bits (OBJECT_ID_INDEX_MASK), not by the whole
// identifier.
void CUID_Parameter::KeepRecord(DWORD id, std::unique_ptr<PARAMETER> record)
{
    // The component owns the record from here on.
    m_pOwner->StoreParameterRecord(id & OBJECT_ID_INDEX_MASK, record.release());
}

bool CUID_Parameter::IsUserDefined(IParameter* parameter)
{
    return vell::IsUserDefinedParameter(m_pOwner, parameter) != FALSE;
}
