/*
 * Checks reference counts through the values that AddRef and Release return, so it relies on those
 * values being exact. The first test creates one object of each kind the storage layer produces
 * and runs it through one add, one release and the final release. The second test shows that an
 * IStorage root and its IPropertySetStorage share one count.
 */
#include "StorageTestSupport.h"

#include "platform/storage/IStorage.h"
#include "platform/storage/MemoryStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace storage_test;

namespace {

constexpr DWORD kElementMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// Every object the storage layer hands out carries exactly the one reference its receiver releases:
// a second reference is counted on top of it, and the receiver's Release is the last.
TEST(StorageReferenceCountTest, EachHandedOutObjectCarriesOneReference)
{
    TempDirectory directory;
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(Wide(directory / "counts.tvx").c_str(), kCreateMode, 0, root.Receive()), S_OK);
    Ref<IPropertySetStorage> sets;
    ASSERT_EQ(root->QueryInterface(IID_IPropertySetStorage, sets.ReceiveVoid()), S_OK);
    Ref<IEnumSTATSTG> enumerator;
    // This is the enumerator that the cloned-enumerator case copies.
    ASSERT_EQ(root->EnumElements(0, nullptr, 0, enumerator.Receive()), S_OK);

    struct Case {
        std::string name;
        std::function<HRESULT(IUnknown**)> make;
    };
    // The root-based cases capture root, sets and enumerator by reference; each case runs once, so
    // Data and Sub are each created only once in the file.
    const std::vector<Case> cases = {
        {"memory stream",
         [](IUnknown** out) { return vell::CreateMemoryStream(reinterpret_cast<IStream**>(out)); }},
        {"root storage",
         [&](IUnknown** out) {
             return StgCreateDocfile(Wide(directory / "other.tvx").c_str(), kCreateMode, 0,
                                     reinterpret_cast<IStorage**>(out));
         }},
        {"stream in a file",
         [&](IUnknown** out) {
             return root->CreateStream(u"Data", kElementMode, 0, 0, reinterpret_cast<IStream**>(out));
         }},
        {"storage in a file",
         [&](IUnknown** out) {
             return root->CreateStorage(u"Sub", kElementMode, 0, 0, reinterpret_cast<IStorage**>(out));
         }},
        {"element enumerator",
         [&](IUnknown** out) { return root->EnumElements(0, nullptr, 0, reinterpret_cast<IEnumSTATSTG**>(out)); }},
        {"cloned enumerator",
         [&](IUnknown** out) { return enumerator->Clone(reinterpret_cast<IEnumSTATSTG**>(out)); }},
        {"summary properties",
         [&](IUnknown** out) {
             return sets->Create(FMTID_SummaryInformation, nullptr, PROPSETFLAG_DEFAULT, kElementMode,
                                 reinterpret_cast<IPropertyStorage**>(out));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IUnknown* object = nullptr;
        ASSERT_EQ(c.make(&object), S_OK);
        ASSERT_NE(object, nullptr);
        // AddRef must give 2, then the two Releases 1 and 0; the last Release frees the object,
        // which is not touched after it.
        EXPECT_EQ(object->AddRef(), 2u);
        EXPECT_EQ(object->Release(), 1u);
        EXPECT_EQ(object->Release(), 0u);
    }
}

// The storage's two interfaces are one object with one count.
TEST(StorageReferenceCountTest, PropertySetInterfaceSharesTheStoragesCount)
{
    TempDirectory directory;
    IStorage* root = nullptr;
    // Raw pointers are used here, so no holder adds or drops references around the checks.
    ASSERT_EQ(StgCreateDocfile(Wide(directory / "shared.tvx").c_str(), kCreateMode, 0, &root), S_OK);
    IPropertySetStorage* sets = nullptr;
    ASSERT_EQ(root->QueryInterface(IID_IPropertySetStorage, reinterpret_cast<void**>(&sets)), S_OK);
    // One reference from creation, one from QueryInterface and one from this AddRef.
    EXPECT_EQ(sets->AddRef(), 3u);
    // Releasing through either interface lowers the same count.
    EXPECT_EQ(root->Release(), 2u);
    EXPECT_EQ(sets->Release(), 1u);
    EXPECT_EQ(sets->Release(), 0u);
}

} // namespace
