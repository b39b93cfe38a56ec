#include "dialogs/SweepIterationSetUp.h"

#include "platform/qt/DataExchange.h"

SweepIterationSetUp::SweepIterationSetUp(UINT nIDTemplate, CWnd* pParent, UINT spinID, UINT spunFieldID,
                                         int current, int total)
    : CDialog(nIDTemplate, pParent), m_nCurrentIteration(current), m_nTotalIterations(total), m_nSpinID(spinID),
      m_nSpunFieldID(spunFieldID)
{
}

void SweepIterationSetUp::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, static_cast<int>(m_nSpinID), m_Spin);
    DDX_Text(pDX, IDC_CURRENT_ITERATION, m_nCurrentIteration);
    DDX_Text(pDX, IDC_TOTAL_ITERATIONS, m_nTotalIterations);
}

BOOL SweepIterationSetUp::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The spin is bound to its field here rather than by its template style: the field is not the
    // window made before it once the member has taken the template's spin over.
    m_Spin.SetBuddy(GetDlgItem(static_cast<int>(m_nSpunFieldID)));
    m_Spin.SetRange32(1, SpinUpper());
    UpdateData(FALSE);
    return TRUE;
}
