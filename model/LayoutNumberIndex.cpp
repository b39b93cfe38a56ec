/*
 * Keeps two maps in step. m_ByObject holds each object's number, listing count and sheet;
 * m_ByNumber holds each number's listing count and, when known, its single carrier. Add, Remove
 * and Renumber update both maps through AddListings and RemoveListings. Those two also maintain
 * two counters: distinct numbers taken in 1..max, and listings whose number does not fit an
 * identifier. Find reads m_ByNumber alone, and NoteFound lets a walk supply a single carrier the
 * index had lost track of.
 */
#include "model/LayoutNumberIndex_p.h"

#include "framework/ObjectID.h"

namespace {

// What an identifier's component field can hold.
constexpr int kLargestIdentifierNumber = static_cast<int>(OBJECT_ID_COMPONENT_MASK >> 16);

bool BeyondIdentifiers(int number)
{
    return number < 0 || number > kLargestIdentifierNumber;
}

} // namespace

void LayoutNumberIndex::Add(IExtObject* object, int number, CDS_Layout* sheet)
{
    // operator[] creates a listing with times 0 for an object not yet indexed.
    Listing& listing = m_ByObject[object];
    // Listed again under a new number: the object was renumbered meanwhile; its listings move.
    if (listing.times > 0 && listing.number != number)
        Renumber(object, number);
    // Listed on two sheets at once: which one a search by sheet should see is not known.
    listing.sheet = listing.times == 0 || listing.sheet == sheet ? sheet : nullptr;
    listing.number = number;
    ++listing.times;
    AddListings(object, number, 1);
}

CDS_Layout* LayoutNumberIndex::SheetOf(IExtObject* object) const
{
    const auto found = m_ByObject.find(object);
    return found != m_ByObject.end() ? found->second.sheet : nullptr;
}

void LayoutNumberIndex::Remove(IExtObject* object)
{
    const auto found = m_ByObject.find(object);
    if (found == m_ByObject.end())
        return;
    const int number = found->second.number;
    // The number was saved above because erasing invalidates `found`; erasing first lets
    // RemoveListings see that the object no longer carries the number.
    if (--found->second.times == 0)
        m_ByObject.erase(found);
    RemoveListings(object, number, 1);
}

void LayoutNumberIndex::Renumber(IExtObject* object, int number)
{
    const auto found = m_ByObject.find(object);
    if (found == m_ByObject.end() || found->second.number == number)
        return;
    const int previous = found->second.number;
    found->second.number = number;
    // The stored number is updated first, so RemoveListings sees that the object no longer carries
    // `previous` and clears `only` if it named this object.
    RemoveListings(object, previous, found->second.times);
    AddListings(object, number, found->second.times);
}

void LayoutNumberIndex::NoteFound(int number, IExtObject* object)
{
    const auto carriers = m_ByNumber.find(number);
    const auto listing = m_ByObject.find(object);
    // The carrier is recorded only when one listing remains and the object's own listing still
    // carries that number, so a stale walk result is ignored.
    if (carriers == m_ByNumber.end() || carriers->second.listings != 1 || listing == m_ByObject.end()
        || listing->second.number != number)
        return;
    carriers->second.only = object;
}

LayoutNumberIndex::Match LayoutNumberIndex::Find(int number, IExtObject*& object) const
{
    object = nullptr;
    const auto found = m_ByNumber.find(number);
    if (found == m_ByNumber.end())
        return Match::None;
    // A single listing whose carrier was cleared reports Several, which sends the caller to a
    // walk.
    if (found->second.listings != 1 || found->second.only == nullptr)
        return Match::Several;
    object = found->second.only;
    return Match::One;
}

bool LayoutNumberIndex::Agrees(const LayoutNumberIndex& other) const
{
    if (m_nTakenInRange != other.m_nTakenInRange || m_nBeyondIdentifiers != other.m_nBeyondIdentifiers
        || m_ByNumber.size() != other.m_ByNumber.size()
        || m_ByObject.size() != other.m_ByObject.size())
        return false;
    for (const auto& [number, carriers] : m_ByNumber) {
        const auto theirs = other.m_ByNumber.find(number);
        if (theirs == other.m_ByNumber.end() || theirs->second.listings != carriers.listings)
            return false;
        // A null `only` on either side counts as unknown and matches any object.
        if (carriers.only != nullptr && theirs->second.only != nullptr && carriers.only != theirs->second.only)
            return false;
    }
    for (const auto& [object, listing] : m_ByObject) {
        const auto theirs = other.m_ByObject.find(object);
        if (theirs == other.m_ByObject.end() || theirs->second.number != listing.number
            || theirs->second.times != listing.times || theirs->second.sheet != listing.sheet)
            return false;
    }
    return true;
}

void LayoutNumberIndex::AddListings(IExtObject* object, int number, int times)
{
    Carriers& carriers = m_ByNumber[number];
    // m_nTakenInRange counts distinct numbers, so it rises only when a number gets its first
    // listing.
    if (carriers.listings == 0 && InRange(number))
        ++m_nTakenInRange;
    if (BeyondIdentifiers(number))
        m_nBeyondIdentifiers += times;
    carriers.listings += times;
    // Whichever object is named still carries the number, so with one listing left it is that one.
    if (carriers.only == nullptr)
        carriers.only = object;
}

void LayoutNumberIndex::RemoveListings(IExtObject* object, int number, int times)
{
    const auto found = m_ByNumber.find(number);
    if (found == m_ByNumber.end())
        return;
    Carriers& carriers = found->second;
    carriers.listings -= times;
    if (BeyondIdentifiers(number))
        m_nBeyondIdentifiers -= times;
    if (carriers.listings <= 0) {
        if (InRange(number))
            --m_nTakenInRange;
        m_ByNumber.erase(found);
        return;
    }
    const auto listing = m_ByObject.find(object);
    const bool stillCarries = listing != m_ByObject.end() && listing->second.number == number;
    // If A and B both carry 7 with `only` = A, removing A leaves one listing and clears `only`, so
    // Find says Several until NoteFound names B.
    if (carriers.only == object && !stillCarries)
        carriers.only = nullptr;
}
