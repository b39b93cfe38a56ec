/*
 * Binds the shared add-parameter dialog to a design version. The owner's parameter manager takes
 * new parameters, the owner keeps each new record, its script engine learns the new identifier,
 * and the user-defined test asks the owner.
 */
#include "dialogs/CUID_DesignVersionParameter.h"

#include "dialogs/AddParameterTemplate_p.h"
#include "framework/ObjectID.h"
#include "framework/PARAMETER.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_ScriptEngine.h"

namespace {

// The dialog's template is the shared add-parameter layout under this class's caption.
const vell::DialogResource kTemplate(vell::ApplicationResources(), CUID_DesignVersionParameter::IDD,
                                     vell::AddParameterTemplate(CUID_DesignVersionParameter::kCaption));

} // namespace

// Starts at 0 and is shared by every instance, so proposed default names keep counting across
// dialogs.
int CUID_DesignVersionParameter::s_nDefaultNameCounter = 0;

CUID_DesignVersionParameter::CUID_DesignVersionParameter(CWnd* pParent, int nMode, CDS_DesignVersion* pOwner,
                                                         IParameter** ppParam, int nCategory)
    : AddParameterDialog(IDD, pParent, nMode, ppParam, nCategory), m_pOwner(pOwner)
{
    // InitTexts learns whether an owner exists and gets the shared counter for the proposed name.
    InitTexts(pOwner != nullptr, s_nDefaultNameCounter);
}

IExtObjectMgr* CUID_DesignVersionParameter::OwnerParameters()
{
    // Without an owner this yields null, which makes OwnerTakesParameters false.
    return m_pOwner != nullptr ? static_cast<IExtObjectMgr*>(m_pOwner->GetParameterMgr()) : nullptr;
}

bool CUID_DesignVersionParameter::OwnerTakesParameters()
{
    return OwnerParameters() != nullptr;
}

// The record is keyed by the index bits of the identifier only (id & OBJECT_ID_INDEX_MASK), while
// the script engine gets the full identifier.
void CUID_DesignVersionParameter::KeepRecord(DWORD id, std::unique_ptr<PARAMETER> record)
{
    // The design version owns the record from here on.
    m_pOwner->SetParameter(id & OBJECT_ID_INDEX_MASK, record.release());
    // Scripts refer to the new parameter by its name.
    m_pOwner->GetScriptEngine()->AddNamedItemId(id);
}

bool CUID_DesignVersionParameter::IsUserDefined(IParameter* parameter)
{
    // Without an owner no parameter counts as user-defined.
    return m_pOwner != nullptr && m_pOwner->IsUserDefinedParameter(parameter);
}
