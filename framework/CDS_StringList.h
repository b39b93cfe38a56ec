// The choices of a choice parameter, with the selected index the list carries itself and the
// pointer to the owner's variable that holds the parameter's selected index.
#pragma once

#include "platform/base/CArray.h"
#include "platform/base/CObject.h"
#include "platform/base/WinTypes.h"

class CDS_StringList : public CObject {
public:
    // No choices, selection 0 and no selection pointer until the owner binds one: code that reads
    // the owner's index through GetSelectionPtr checks for null.
    CDS_StringList() = default;
    CDS_StringList(const CDS_StringList& other);
    ~CDS_StringList() override = default;

    // The choices become a copy of the other's; the selection and the selection pointer are copied.
    void Copy(const CDS_StringList& other);

    // The choice texts in order; owners append with SetAtGrow(GetSize(), text).
    CStringArray& GetArray() { return m_arrChoices; }
    const CStringArray& GetArray() const { return m_arrChoices; }

    LONG GetSelection() const { return m_nSelection; }
    void SetSelection(LONG selection) { m_nSelection = selection; }

    LONG* GetSelectionPtr() const { return m_pSelection; }
    void SetSelectionPtr(LONG* selection) { m_pSelection = selection; }

    // The number of choices, each choice, then the selection; the pointer is not stored. Loading
    // replaces the choices.
    void Serialize(CArchive& ar) override;

private:
    CStringArray m_arrChoices;
    LONG m_nSelection = 0;
    LONG* m_pSelection = nullptr;
};
