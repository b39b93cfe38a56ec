// The numbers of the objects a design version's sheet holds, at any depth, with the objects that
// carry them: what CDS_Layout::FindByNumber and the free-number search ask, answered without a walk.
//
// The index counts listings, not objects: a number two objects carry (a pasted copy before it is
// numbered, the 0 of objects a full design version could not number) counts twice, and the index
// then names no object for it, since only a walk in list order knows which one comes first.
#pragma once

#include <unordered_map>

class CDS_Layout;
struct IExtObject;

class LayoutNumberIndex {
public:
    enum class Match {
        None,    // no listed object carries the number
        One,     // exactly one listing carries it: the object given
        Several, // ask a walk: several carry it, or the one that does is not known
    };

    // Numbers from 1 to maxNumber are those the free-number search hands out.
    explicit LayoutNumberIndex(int maxNumber) : m_nMaxNumber(maxNumber) {}

    // The object listed on `sheet` (one of the sheets the index covers) under the number.
    void Add(IExtObject* object, int number, CDS_Layout* sheet);
    // Forgets one listing of the object; nothing when it is not indexed.
    void Remove(IExtObject* object);
    // Moves the object's listings to its new number; nothing when it is not indexed.
    void Renumber(IExtObject* object, int number);
    // A walk found the object that carries a number of one listing whose object was not known.
    void NoteFound(int number, IExtObject* object);

    Match Find(int number, IExtObject*& object) const;
    bool IsTaken(int number) const { return m_ByNumber.contains(number); }
    // The sheet that lists the object; null when it is not indexed or is listed more than once on
    // different sheets.
    CDS_Layout* SheetOf(IExtObject* object) const;
    // Some listed object's number does not fit an identifier's component field, so an identifier
    // does not tell which number its object carries.
    bool HasNumbersBeyondIdentifiers() const { return m_nBeyondIdentifiers > 0; }
    // Every number from 1 to the maximum is carried by some object.
    bool AllNumbersTaken() const { return m_nTakenInRange >= m_nMaxNumber; }
    // How many numbers from 1 to the maximum no object carries.
    int FreeNumberCount() const { return m_nMaxNumber - m_nTakenInRange; }

    // Same numbers, counts and objects; an object not known on one side matches any.
    bool Agrees(const LayoutNumberIndex& other) const;

private:
    struct Carriers {
        int listings = 0;
        // The object of the only listing; null when there are several or it is not known.
        IExtObject* only = nullptr;
    };
    struct Listing {
        int number = 0;
        int times = 0;
        CDS_Layout* sheet = nullptr;
    };

    void AddListings(IExtObject* object, int number, int times);
    void RemoveListings(IExtObject* object, int number, int times);
    bool InRange(int number) const { return number >= 1 && number <= m_nMaxNumber; }

    int m_nMaxNumber;
    int m_nTakenInRange = 0;
    int m_nBeyondIdentifiers = 0;
    std::unordered_map<int, Carriers> m_ByNumber;
    std::unordered_map<IExtObject*, Listing> m_ByObject;
};
