// The properties of one port: its label, signal type, side and position along the side. The ports
// on a subsystem's border (relay ports) can be edited here; the ports of other components are only
// shown. On OK the dialog itself writes the port.
#pragma once

#include "platform/base/CString.h"
#include "platform/qt/Dialog.h"

class CDS_SystemManager;
struct IPort;

class CUID_Port : public CDialog {
public:
    static constexpr UINT IDD = 293;
    static constexpr UINT IDC_PORT_POSITION = 1207;
    static constexpr UINT IDC_PORT_LABEL = 1209;
    static constexpr UINT IDC_SIDE_LEFT = 1211;
    static constexpr UINT IDC_SIDE_RIGHT = 1212;
    static constexpr UINT IDC_SIDE_TOP = 1213;
    static constexpr UINT IDC_SIDE_BOTTOM = 1214;
    static constexpr UINT IDC_POSITION_SLIDER = 1216;
    static constexpr UINT IDC_PORT_SIGNAL = 1230;
    // The track bar runs from 0 to this; one step is a tenth of the side.
    static constexpr int kSliderSteps = 10;
    // Shown for a signal type that no signal library describes.
    static constexpr const char* kAnySignalType = "Any type";

    // The port is not counted: it belongs to its component and outlives the dialog.
    CUID_Port(CWnd* pParent, IPort* pPort);

    BOOL OnInitDialog() override;
    // Writes the port (ApplyToPort) and closes; stays open when a field is refused.
    void OnOK() override;

    // Fills the fields from the port. FALSE, with the fields left as they are, when the port has no
    // owner or its component no signal library manager.
    BOOL LoadFromPort();
    // An ordinary component's port is only shown: its side, position and label stay as they are.
    void LimitControls();
    // Reads and checks every field, then writes the port and updates the project's views. FALSE,
    // with the port unchanged, when a field is refused.
    BOOL ApplyToPort();

    // The project of the port's component, handed by whoever opens the dialog: OK updates and marks
    // its document. Without one the dialog serves the active project.
    void SetSystemManager(CDS_SystemManager* systemManager) { m_pSystemManager = systemManager; }

    CString m_strLabel;
    double m_dPosition = 0.0;
    int m_nSide = 0;
    int m_nSliderPos = 0;
    CString m_strSignal;
    IPort* m_pPort = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnChangePosition();

    DECLARE_MESSAGE_MAP()

private:
    CDS_SystemManager* m_pSystemManager = nullptr;
};
