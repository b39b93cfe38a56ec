/*
 * Runs a modal dialog that edits one port's label, edge and fractional position along that edge,
 * and shows the port's signal type. OnInitDialog reads the port through LoadFromPort, and
 * LimitControls then locks every port that is not a relay port to its current values. OK writes
 * the fields back through ApplyToPort and marks the served document modified. The slider and the
 * position edit follow each other: scrolling rewrites the text, and typing moves the slider to the
 * rounded step.
 */
#include "dialogs/CUID_Port.h"

#include "dialogs/ModalDialogResource.h"
#include "dialogs/ServedProject.h"
#include "framework/IComponent.h"
#include "framework/IExtObject.h"
#include "framework/IInputPort.h"
#include "framework/IPort.h"
#include "framework/ISignalLibraryMgr.h"
#include "framework/ISignalProperties.h"
#include "model/IRelayPort.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Edit.h"
#include "platform/qt/SliderCtrl.h"
#include "platform/qt/Static.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

using Dlg = CUID_Port;

const vell::ModalDialogResource<Dlg> kTemplate("Port Properties", 247, 159, {
    {"STATIC", "Label", IDC_STATIC, SS_LEFT, 7, 10, 40, 8},
    {"EDIT", "", Dlg::IDC_PORT_LABEL, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 7, 190, 14},
    {"STATIC", "Signal", IDC_STATIC, SS_LEFT, 7, 28, 40, 8},
    {"STATIC", "", Dlg::IDC_PORT_SIGNAL, SS_LEFT | SS_NOPREFIX, 50, 28, 190, 8},
    {"BUTTON", "Location", IDC_STATIC, BS_GROUPBOX, 7, 43, 233, 89},
    {"STATIC", "Edge", IDC_STATIC, SS_LEFT, 14, 57, 32, 8},
    // In the order of the side numbers: left, top, right, bottom.
    {"BUTTON", "Left", Dlg::IDC_SIDE_LEFT, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 50, 56, 40, 10},
    {"BUTTON", "Top", Dlg::IDC_SIDE_TOP, BS_AUTORADIOBUTTON, 95, 56, 40, 10},
    {"BUTTON", "Right", Dlg::IDC_SIDE_RIGHT, BS_AUTORADIOBUTTON, 140, 56, 40, 10},
    {"BUTTON", "Bottom", Dlg::IDC_SIDE_BOTTOM, BS_AUTORADIOBUTTON, 185, 56, 48, 10},
    {"STATIC", "Position", IDC_STATIC, SS_LEFT | WS_GROUP, 14, 77, 32, 8},
    {"EDIT", "", Dlg::IDC_PORT_POSITION, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 74, 50, 14},
    {"STATIC", "(0.0 - 1.0)", IDC_STATIC, SS_LEFT, 106, 77, 60, 8},
    {"msctls_trackbar32", "", Dlg::IDC_POSITION_SLIDER, TBS_AUTOTICKS | TBS_BOTTOM | WS_TABSTOP, 14, 96, 219, 24},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 136, 138, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 190, 138, 50, 14},
});

// The radio buttons by side number.
constexpr std::array<UINT, 4> kSideButtons{Dlg::IDC_SIDE_LEFT, Dlg::IDC_SIDE_TOP, Dlg::IDC_SIDE_RIGHT,
                                           Dlg::IDC_SIDE_BOTTOM};

// Halves go away from zero: 0.25 of a side is step 3.
int SliderStep(double position)
{
    return static_cast<int>(std::lround(position * Dlg::kSliderSteps));
}

// Whether the object answers the interface; ports keep no count, but the answer is released all
// the same.
bool Answers(IUnknown* object, REFIID iid)
{
    // The interface obtained is released at once. Only a successful query that returns a non-null
    // pointer counts.
    IUnknown* answer = nullptr;
    if (object == nullptr || FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&answer))))
        return false;
    if (answer == nullptr)
        return false;
    answer->Release();
    return true;
}

} // namespace

BEGIN_MESSAGE_MAP(CUID_Port, CDialog)
    ON_EN_CHANGE(IDC_PORT_POSITION, OnChangePosition)
END_MESSAGE_MAP()

CUID_Port::CUID_Port(CWnd* pParent, IPort* pPort) : CDialog(IDD, pParent), m_pPort(pPort) {}

// Validating straight after the position is read makes UpdateData(TRUE) fail on a value outside
// 0.0–1.0. The radio value is the button's index counted from IDC_SIDE_LEFT, so m_nSide follows
// the template order from 0 to 3.
void CUID_Port::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PORT_LABEL, m_strLabel);
    DDX_Text(pDX, IDC_PORT_POSITION, m_dPosition);
    DDV_MinMaxDouble(pDX, m_dPosition, 0.0, 1.0);
    DDX_Radio(pDX, IDC_SIDE_LEFT, m_nSide);
    DDX_Slider(pDX, IDC_POSITION_SLIDER, m_nSliderPos);
    DDX_Text(pDX, IDC_PORT_SIGNAL, m_strSignal);
}

// LimitControls runs only when the port was read completely. Returning TRUE leaves the focus to
// the default.
BOOL CUID_Port::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (LoadFromPort())
        LimitControls();
    return TRUE;
}

// Returns FALSE, and leaves the slider unranged, when the port has no owner or the component has
// no signal library. A null port skips all reading but still ranges the slider from the default
// position. The range is set before the position so that the step is not clamped to an older
// range.
BOOL CUID_Port::LoadFromPort()
{
    if (m_pPort != nullptr) {
        IExtObject* owner = m_pPort->GetOwner();
        if (owner == nullptr)
            return FALSE;
        IComponent* component = nullptr;
        if (SUCCEEDED(owner->QueryInterface(IID_IComponent, reinterpret_cast<void**>(&component))) && component) {
            ISignalLibraryMgr* signals = component->GetSignalLibraryMgr();
            component->Release();
            if (signals == nullptr)
                return FALSE;
            GUID type{};
            ISignalProperties* properties = signals->GetSignalProperties(*m_pPort->GetSignalType(&type));
            m_strSignal = properties != nullptr ? properties->GetName() : CString(kAnySignalType);
        }
        const bool input = Answers(m_pPort, IID_IInputPort);
        SetWindowText(CString(input ? "Input " : "Output ") + "Port Properties");
        m_nSide = m_pPort->GetSide();
        m_dPosition = m_pPort->GetPosition();
        IExtObject* named = nullptr;
        if (SUCCEEDED(m_pPort->QueryInterface(IID_IExtObject, reinterpret_cast<void**>(&named))) && named) {
            m_strLabel = named->GetName();
            named->Release();
        }
        UpdateData(FALSE);
    }
    m_nSliderPos = SliderStep(m_dPosition);
    SendDlgItemMessage(IDC_POSITION_SLIDER, TBM_SETRANGE, FALSE, MAKELPARAM(0, kSliderSteps));
    SendDlgItemMessage(IDC_POSITION_SLIDER, TBM_SETPOS, TRUE, m_nSliderPos);
    return TRUE;
}

// Relay ports keep every control editable. Any other port keeps only the radio button of its
// current side enabled, so a side of 2 enables only Right, and its slider, label and position
// cannot be changed.
void CUID_Port::LimitControls()
{
    if (Answers(m_pPort, IID_IRelayPort))
        return;
    for (std::size_t side = 0; side < kSideButtons.size(); ++side) {
        if (CWnd* button = GetDlgItem(static_cast<int>(kSideButtons[side])))
            button->EnableWindow(static_cast<int>(side) == m_nSide ? TRUE : FALSE);
    }
    if (CWnd* slider = GetDlgItem(IDC_POSITION_SLIDER))
        slider->EnableWindow(FALSE);
    SendDlgItemMessage(IDC_PORT_LABEL, EM_SETREADONLY, TRUE);
    SendDlgItemMessage(IDC_PORT_POSITION, EM_SETREADONLY, TRUE);
}

// FALSE keeps the dialog open after a failed validation. A null port is accepted with nothing
// written. Views are refreshed only when a served document is found.
BOOL CUID_Port::ApplyToPort()
{
    if (!UpdateData(TRUE))
        return FALSE;
    if (m_pPort == nullptr)
        return TRUE;
    IExtObject* named = nullptr;
    if (SUCCEEDED(m_pPort->QueryInterface(IID_IExtObject, reinterpret_cast<void**>(&named))) && named) {
        named->SetName(m_strLabel);
        named->Release();
    }
    m_pPort->SetSide(m_nSide);
    m_pPort->SetPosition(m_dPosition);
    if (ISystemManagerDocument* document = vell::ServedDocument(m_pSystemManager)) {
        document->UpdateAllViews();
        document->SetModifiedFlag(TRUE);
    }
    return TRUE;
}

void CUID_Port::OnOK()
{
    if (ApplyToPort())
        EndDialog(IDOK);
}

// UpdateData(TRUE) reads the new slider step first. Dividing by kSliderSteps turns it back into a
// fraction, which is then written into the position edit.
void CUID_Port::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
    // Fields that cannot be read keep what the user typed; the message has told what is wrong.
    if (!UpdateData(TRUE))
        return;
    m_dPosition = static_cast<double>(m_nSliderPos) / kSliderSteps;
    UpdateData(FALSE);
}

// The text is parsed with atof, so text that is not a number reads as 0.0. A value the check
// rejects leaves the slider where it is.
void CUID_Port::OnChangePosition()
{
    CString text;
    GetDlgItemText(IDC_PORT_POSITION, text);
    const double position = std::atof(text.GetString());
    if (position < 0.0 || position > kSliderSteps)
        return;
    SendDlgItemMessage(IDC_POSITION_SLIDER, TBM_SETPOS, TRUE, SliderStep(position));
}
