// A component's ports. Its record stores each port's kind in front of the port's own record, so
// that loading makes the right port class again.
//
// A listing container: it does not delete its ports when it is destroyed, the component deletes
// them first.
#pragma once

#include "framework/CExtObjectMgr.h"
#include "framework/IPortMgr.h"

// The port kinds of the record.
enum EPortKind : WORD {
    PORT_KIND_INPUT = 0,
    PORT_KIND_OUTPUT = 1,
    PORT_KIND_FANOUT_INPUT = 2,
};

class CDS_PortMgr : public CExtObjectMgr, public IPortMgr {
    DECLARE_DYNAMIC(CDS_PortMgr)

public:
    CDS_PortMgr();
    CDS_PortMgr(const CDS_PortMgr&) = delete;
    CDS_PortMgr& operator=(const CDS_PortMgr&) = delete;

    // Makes n plain ports with the manager's owner and lists each first.
    void CreateChildren(int n) override;

    // Deletes every port, then lists an unconnected clone of each of the other's ports, in order,
    // with this manager's owner and the number of the port it copies.
    CDS_PortMgr& CopyFrom(CDS_PortMgr& other);

    // The design object record, the version again, the number of ports and, for each, its kind
    // (16 bits) and its record. Loading disconnects and deletes the ports it replaces, and raises
    // the archive exception for a kind it does not know.
    using CExtObjectMgr::Serialize;
    void Serialize(CArchive& ar) override;

    // IUnknown, for every interface of the manager.
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }

    // IExtObject
    DWORD GetID() override;
    CString GetVersion() override;

    // IExtObjectMgr: ports are numbered in the identifier's index field.
    int GetMaxNumber() override;
    DWORD GetIDFieldMask() override;

    // IPortMgr
    void DisconnectAll() override;
    IExtObject* GetOwner() override;
    void SetOwner(IExtObject* owner) override;

private:
    void LoadPorts(CArchive& ar);

    IExtObject* m_pOwner = nullptr;
};
