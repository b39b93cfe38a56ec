/*
 * Holds heap copies of connection records, which the list owns and frees on RemoveAll and
 * destruction, and stores them as a count followed by six fields per record.
 */
#include "model/CDS_LinkInfo.h"

#include "platform/base/CArchive.h"

IMPLEMENT_DYNAMIC(CDS_LinkInfo, CObject)

CDS_LinkInfo::~CDS_LinkInfo()
{
    RemoveAll();
}

void CDS_LinkInfo::Add(const SLink& link)
{
    // The list keeps this copy, so the caller's record may go out of scope.
    m_Links.AddTail(new SLink(link));
}

void CDS_LinkInfo::RemoveAll()
{
    while (!m_Links.IsEmpty())
        delete m_Links.RemoveHead();
}

void CDS_LinkInfo::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Narrowed to LONG so that the count written matches the one read back.
        ar << static_cast<LONG>(m_Links.GetCount());
        for (POSITION position = m_Links.GetHeadPosition(); position != nullptr;) {
            const SLink* link = m_Links.GetNext(position);
            ar << link->firstNumber << link->firstPort << link->secondNumber << link->secondPort << link->sheetFlag
               << link->fanoutFlag;
        }
        return;
    }
    LONG count = 0;
    ar >> count;
    // Records already held count toward the total, so a list holding three with a count of five
    // reads only two.
    while (m_Links.GetCount() < count) {
        SLink link;
        ar >> link.firstNumber >> link.firstPort >> link.secondNumber >> link.secondPort >> link.sheetFlag
            >> link.fanoutFlag;
        Add(link);
    }
}
