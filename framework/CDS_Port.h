// The base of every port: a 9 x 9 box on one side of its owner's rectangle, its symbol, its one
// connection, its signal type and its archive record. Input and output ports, with their signal
// storage, derive from it; the port manager creates, stores and deletes ports.
//
// Ports count no references: AddRef and Release of every interface return 0.
#pragma once

#include "framework/CExtObject.h"
#include "framework/IPort.h"

class CDS_Link;
struct ILayoutObject;

// The port box, in layout units.
inline constexpr int PORT_BOX_WIDTH = 9;
inline constexpr int PORT_BOX_HEIGHT = 9;

// Port sides, in the owner's unflipped orientation.
enum EPortSide : int {
    PORT_SIDE_LEFT = 0,
    PORT_SIDE_TOP = 1,
    PORT_SIDE_RIGHT = 2,
    PORT_SIDE_BOTTOM = 3,
};

// The points of a port symbol.
inline constexpr int PORT_SHAPE_POINTS = 6;

class CDS_Port : public CExtObject, public IPort {
    DECLARE_DYNAMIC(CDS_Port)

public:
    explicit CDS_Port(IExtObject* owner = nullptr);
    // The link goes with the port; the peer is not told (the port manager disconnects first).
    ~CDS_Port() override;
    CDS_Port(const CDS_Port&) = delete;
    CDS_Port& operator=(const CDS_Port&) = delete;

    // Class operations, in the order derived classes override them.

    // A box-sized rectangle inside the owner, 5 units in from the port's side.
    virtual RECT* CalcInnerRect(RECT* rect);
    // The symbol: the six points of CalcShape as a polygon with the selected pen and brush.
    virtual void DrawShape(CDC* dc);
    // Fills the six points of the symbol; the base leaves them as they are.
    virtual void CalcShape(POINT* points);

    BOOL IsConnected();
    // Stores the link without deleting the one it replaces.
    void SetLink(CDS_Link* link);

    // The design object record, the version again, the position, the side and the signal type as
    // text in registry form.
    using CExtObject::Serialize;
    void Serialize(CArchive& ar) override;

    // IUnknown, for every interface of the port.
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }

    // IExtObject
    DWORD GetID() override;
    CString GetVersion() override;
    IExtObject* Clone() override;
    BOOL EditProperties() override;

    // IPort
    ISignal* GetSignal(int index, int iteration) override;
    ISignal* PopSignal(int iteration) override;
    int GetSignalCount(int iteration) override;
    void PutSignal(ISignal* signal, int iteration) override;
    RECT* CalcRect(RECT* rect) override;
    RECT* GetDisplayRect(RECT* rect) override;
    void Draw(CDC* dc) override;
    BOOL Disconnect() override;
    BOOL DisconnectAll() override;
    void SetConnectedPort(IPort* port) override;
    RECT* GetLinkRect(RECT* rect) override;
    RECT* GetBoundingRect(RECT* rect) override;
    IPort* GetConnectedPort() override;
    IPort* GetPeerPort() override;
    void SetOwner(IExtObject* owner) override;
    IExtObject* GetOwner() override;
    BOOL Connect(IPort* other, BOOL force) override;
    int GetSide() override;
    int GetDisplaySide() override;
    void SetSide(int side) override;
    double GetPosition() override;
    void SetPosition(double position) override;
    void SetPortNumber(int number) override;
    int GetPortNumber() override;
    GUID* GetSignalType(GUID* type) override;
    void SetSignalType(GUID type) override;
    BOOL IsCompatible(IPort* other) override;
    CDS_Link* GetLink() override;
    RECT* GetOwnerRect(RECT* rect) override;

protected:
    // Copies the design object data, signal type, side and position of another port for a new
    // owner; the copy is unconnected and has no link.
    CDS_Port(CDS_Port& other, IExtObject* owner);

    // The owner's rectangle and whether it is flipped; false without an owner that answers
    // ILayoutObject.
    bool OwnerPlacement(CRect& rect, bool& flipped);
    // The symbol points of the subclasses: an arrowhead pointing into the owner or away from it.
    void CalcArrowShape(POINT* points, bool pointsInward);
    // The same arrowhead built as for a port on the given side, for ports drawn from the far side of
    // their box.
    void CalcArrowShape(POINT* points, bool pointsInward, int side);

    GUID m_guidSignalType = GUID_NULL;
    int m_nBoxWidth = PORT_BOX_WIDTH;
    int m_nBoxHeight = PORT_BOX_HEIGHT;
    IExtObject* m_pOwner = nullptr;
    IPort* m_pConnectedPort = nullptr;
    int m_nSide = PORT_SIDE_LEFT;
    double m_dPosition = 0.0;
    CDS_Link* m_pLink = nullptr;

private:
    // The owner's layout face, looked up once: every paint asks it many times for every port.
    ILayoutObject* OwnerLayout();
    IExtObject* m_pLayoutOwner = nullptr;
    ILayoutObject* m_pOwnerLayout = nullptr;
};
