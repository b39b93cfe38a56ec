// A snapshot of port connections: one record per connection, naming both ends by the owning
// component's number and the port's number. Sheets capture one to copy objects with their links, to
// undo link edits and to write their links into layout and subsystem records.
#pragma once

#include "platform/base/CList.h"
#include "platform/base/CObject.h"
#include "platform/base/CTypedPtrList.h"
#include "platform/base/WinTypes.h"

class CArchive;

struct SLink {
    LONG firstNumber = 0;  // number of the component that owns the first port
    LONG firstPort = 0;    // port number of the first port
    LONG secondNumber = 0; // number of the component that owns the second port
    LONG secondPort = 0;   // port number of the second port
    // 1 for links between objects of a sheet, 0 for the relay-port pairings a subsystem writes.
    LONG sheetFlag = 1;
    // 0 an ordinary connection; 1 a visualizer's fan-out input (first) attached to an output
    // port's fan-out (second).
    LONG fanoutFlag = 0;

    friend bool operator==(const SLink&, const SLink&) = default;
};

class CDS_LinkInfo : public CObject {
    DECLARE_DYNAMIC(CDS_LinkInfo)

public:
    using LinkList = CTypedPtrList<CPtrList, SLink*>;

    CDS_LinkInfo() = default;
    // Deletes the records.
    ~CDS_LinkInfo() override;
    CDS_LinkInfo(const CDS_LinkInfo&) = delete;
    CDS_LinkInfo& operator=(const CDS_LinkInfo&) = delete;

    // Appends a copy of the record.
    void Add(const SLink& link);
    // Deletes every record.
    void RemoveAll();
    // The records in the order they were appended.
    const LinkList& GetLinks() const { return m_Links; }
    INT_PTR GetCount() const { return m_Links.GetCount(); }

    // A 32-bit count, then the six 32-bit fields of each record. Reading appends records until the
    // list holds the count read.
    void Serialize(CArchive& ar) override;

private:
    LinkList m_Links{10};
};
