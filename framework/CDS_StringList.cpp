/*
 * Holds the choice texts and selection of a choice parameter, and saves them as a count, each
 * text, then the selection.
 */
#include "framework/CDS_StringList.h"

#include "framework/EntryCount.h"
#include "platform/base/CArchive.h"

namespace {

// A stored choice is at least its length byte.
constexpr ULONGLONG kSmallestChoiceRecord = 1;

} // namespace

CDS_StringList::CDS_StringList(const CDS_StringList& other)
    : CObject()
{
    Copy(other);
}

void CDS_StringList::Copy(const CDS_StringList& other)
{
    m_arrChoices.Copy(other.m_arrChoices);
    m_nSelection = other.m_nSelection;
    // The copy points at the same owner variable as the source, not at one of its own.
    m_pSelection = other.m_pSelection;
}

void CDS_StringList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_arrChoices.GetSize());
        for (INT_PTR i = 0; i < m_arrChoices.GetSize(); ++i)
            ar << m_arrChoices[i];
        ar << m_nSelection;
        return;
    }

    const LONG count = ReadEntryCount(ar, "choice list", kSmallestChoiceRecord);
    // Choices are dropped only after the count has been read, and the selection is read after the
    // texts, matching the storing order.
    m_arrChoices.RemoveAll();
    for (LONG i = 0; i < count; ++i) {
        CString choice;
        ar >> choice;
        m_arrChoices.SetAtGrow(m_arrChoices.GetSize(), choice);
    }
    ar >> m_nSelection;
}
