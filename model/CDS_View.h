// A view: a named set of graphs that the user shows together on one graph page. It may gather
// component graphs and external graphs of any design version of the project, and names them by
// their identifiers, so it never holds an object that has left the project: the view list drops
// the identifiers of removed objects (CDS_ViewMgr::OnObjectRemoved).
#pragma once

#include "framework/CExtObject.h"
#include "platform/base/CMap.h"

class CDS_View : public CExtObject {
    DECLARE_DYNCREATE(CDS_View)

public:
    CDS_View();
    ~CDS_View() override;
    CDS_View(const CDS_View&) = delete;
    CDS_View& operator=(const CDS_View&) = delete;

    // Adds the identifier (a no-op when it is held); the number of identifiers held.
    int AddId(DWORD id);
    // TRUE when the identifier was held.
    BOOL RemoveId(DWORD id);
    // The identifiers in the map's order (which is also the order of the record); the start
    // position is null for an empty view. The identifier just returned may be removed while
    // iterating.
    POSITION GetStartPosition() const;
    DWORD GetNextId(POSITION& position) const;
    BOOL IsEmpty() const;

    // The design object record, the version, then the identifiers: a count and, for each, the
    // identifier twice (the map holds each identifier as its own value). Loading adds to what the
    // view holds.
    using CExtObject::Serialize;
    void Serialize(CArchive& ar) override;

    // IExtObject, where a view differs
    // A new view holding the same identifiers; name, number and the rest of the base are not copied.
    IExtObject* Clone() override;
    // TRUE when the view holds the identifier.
    BOOL DependsOn(DWORD id) override;
    DWORD GetID() override;
    CString GetVersion() override;

private:
    // Identifier to itself. A map rather than a set because its iteration order is the record's.
    CMap<DWORD, DWORD, DWORD, DWORD> m_Ids{10};
};
