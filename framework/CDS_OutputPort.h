// A port through which signals leave a component. It keeps the signals its component put, one list
// per sweep iteration and without references, for the connected input port to read in place, and
// may carry a monitor that keeps copies of them for visualizers.
#pragma once

#include "framework/CDS_Port.h"
#include "framework/IOutputPort.h"

#include <memory>
#include <vector>

class CDS_PtrList;
class CPen;

// The monitor marker's pen for ports of any signal type.
inline constexpr COLORREF OUTPUT_PORT_MARKER_COLOR = RGB(0, 150, 100);
// How far the monitor marker reaches beyond the port box.
inline constexpr int OUTPUT_PORT_MARKER_REACH = 8;

class CDS_OutputPort : public CDS_Port, public IOutputPort {
    DECLARE_DYNAMIC(CDS_OutputPort)

public:
    explicit CDS_OutputPort(IExtObject* owner = nullptr);
    // A copy for a new owner: unconnected, no signals; a port in fan-out mode gets a new, empty
    // monitor.
    CDS_OutputPort(CDS_OutputPort& other, IExtObject* owner);
    // Deletes the monitor (detaching its visualizer ports) and the shared marker pen.
    ~CDS_OutputPort() override;

    void CalcShape(POINT* points) override;
    // The monitor marker, in fan-out mode with a monitor and an owner that is a placed component.
    void DrawFanoutMarker(CDC* dc);

    // The port record, then fan-out mode, the save-monitor-data flag and, when both are set, the
    // monitor record.
    using CDS_Port::Serialize;
    void Serialize(CArchive& ar) override;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }

    // IExtObject
    IExtObject* Clone() override;
    // Resizes the signal lists and the monitor's copies to the count.
    void SetIterationCount(int count) override;

    // IPort and IOutputPort
    ISignal* GetSignal(int index, int iteration) override;
    ISignal* PopSignal(int iteration) override;
    int GetSignalCount(int iteration) override;
    void PutSignal(ISignal* signal, int iteration) override;
    void Draw(CDC* dc) override;
    RECT* GetBoundingRect(RECT* rect) override;

    // IOutputPort
    void ClearSignals() override;
    LONG GetFanoutMode() override;
    void SetFanoutMode(LONG mode) override;
    void CreateFanout() override;
    void DeleteFanout() override;
    CDS_PortFanout* GetFanout() override;
    BOOL AttachInput(IFanoutInputPort* port) override;
    int GetCurrentIteration() override;

private:
    // The list of an iteration after resolving -1; null outside the port's lists.
    CDS_PtrList* ListOf(int iteration);
    void ResizeLists(int count);
    CPen* MarkerPen();

    std::vector<std::unique_ptr<CDS_PtrList>> m_signals;
    LONG m_nFanoutMode = 0;
    std::unique_ptr<CDS_PortFanout> m_pFanout;
};
