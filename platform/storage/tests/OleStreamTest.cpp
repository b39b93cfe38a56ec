/*
 * Tests class-identifier stream I/O and object save and load through streams. The first two tests
 * run WriteClassStm, ReadClassStm and OleSaveToStream on memory streams, using PayloadObject, a
 * stack object with no real reference counting. The OleLoadTest fixture registers CLSID_StoredText
 * in a temporary registry, so OleLoadFromStream and vell::OleLoadFromStreamOfClass can create it
 * from the test server library. Its tests feed hand-made byte streams and check either an exact
 * save-load-save round trip or a failure code with a null out-pointer.
 */
#include "StorageTestSupport.h"

#include "platform/base/Registry.h"
#include "platform/com/Com.h"
#include "platform/com/ServerModule.h"
#include "platform/storage/MemoryStream.h"
#include "platform/storage/Storage.h"
#include "platform/storage/tests/PersistTestServer.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace storage_test;

namespace {

constexpr CLSID kDataObjectClass{0x8D5D1D92, 0x6199, 0x4AEC, {0x90, 0x0A, 0xEF, 0x27, 0x24, 0xB4, 0x2B, 0xB0}};
// kDataObjectClass in stream order: Data1, Data2 and Data3 least significant byte first, then the
// final eight bytes as declared.
const std::vector<BYTE> kDataObjectClassBytes = {0x92, 0x1D, 0x5D, 0x8D, 0x99, 0x61, 0xEC, 0x4A,
                                                 0x90, 0x0A, 0xEF, 0x27, 0x24, 0xB4, 0x2B, 0xB0};

// Takes a by value, so the caller's vector stays unchanged while the result is built by appending
// b.
std::vector<BYTE> Concat(std::vector<BYTE> a, const std::vector<BYTE>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<BYTE> AllOf(IStream* stream)
{
    // Rewinds before reading, so the whole stream comes back wherever the last write left the
    // position; a failed seek is recorded and reading still goes on.
    EXPECT_EQ(stream->Seek(Move(0), STREAM_SEEK_SET, nullptr), S_OK);
    return ReadRest(stream);
}

// Saves a fixed payload under a fixed class and records how it was asked to.
class PayloadObject final : public IPersistStream {
public:
    // Refuses every interface and returns fixed counts because the object lives on the test's
    // stack and nothing may ever delete it.
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetClassID(CLSID* clsid) override
    {
        *clsid = kDataObjectClass;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_OK; }
    HRESULT Load(IStream*) override { return E_NOTIMPL; }
    // clearDirty is recorded before saveResult is checked, so the flag is seen even on a save made
    // to fail.
    HRESULT Save(IStream* stream, BOOL clearDirty) override
    {
        clearDirtyAsked = clearDirty;
        return saveResult != S_OK ? saveResult : stream->Write("payload", 7, nullptr);
    }
    HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }

    BOOL clearDirtyAsked = FALSE;
    HRESULT saveResult = S_OK;
};

TEST(OleStreamTest, ClassIdentifiersAreSixteenLittleEndianBytes)
{
    Ref<IStream> stream;
    ASSERT_EQ(vell::CreateMemoryStream(stream.Receive()), S_OK);
    // On an empty stream this writes exactly the 16 identifier bytes and nothing else.
    ASSERT_EQ(WriteClassStm(stream.Get(), kDataObjectClass), S_OK);
    EXPECT_EQ(AllOf(stream.Get()), kDataObjectClassBytes);

    ASSERT_EQ(stream->Seek(Move(0), STREAM_SEEK_SET, nullptr), S_OK);
    CLSID clsid{};
    ASSERT_EQ(ReadClassStm(stream.Get(), &clsid), S_OK);
    EXPECT_EQ(clsid, kDataObjectClass);

    // From offset 1 only 15 bytes remain, one short of an identifier.
    ASSERT_EQ(stream->Seek(Move(1), STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(ReadClassStm(stream.Get(), &clsid), STG_E_READFAULT);
    EXPECT_EQ(clsid, kDataObjectClass) << "a short read leaves the identifier alone";
}

TEST(OleStreamTest, SavingWritesTheClassThenTheObjectAndClearsItsChanges)
{
    Ref<IStream> stream;
    ASSERT_EQ(vell::CreateMemoryStream(stream.Receive()), S_OK);
    PayloadObject object;
    // The expected output is the 16 class bytes followed by the 7 bytes Save writes, 23 in all,
    // and the object must have been asked to clear its changes.
    ASSERT_EQ(OleSaveToStream(&object, stream.Get()), S_OK);
    EXPECT_EQ(AllOf(stream.Get()), Concat(kDataObjectClassBytes, {'p', 'a', 'y', 'l', 'o', 'a', 'd'}));
    EXPECT_EQ(object.clearDirtyAsked, TRUE);

    // Save's own failure code must come back unchanged rather than be replaced by a generic one.
    object.saveResult = STG_E_MEDIUMFULL;
    EXPECT_EQ(OleSaveToStream(&object, stream.Get()), STG_E_MEDIUMFULL);

    // A reader of the stream meets a null class it cannot create, rather than the bytes that follow.
    ASSERT_EQ(vell::CreateMemoryStream(stream.Receive()), S_OK);
    // The stream is fresh, so the 16 zero bytes checked next are all that the null-object save
    // wrote.
    EXPECT_EQ(OleSaveToStream(nullptr, stream.Get()), OLE_E_BLANK);
    EXPECT_EQ(AllOf(stream.Get()), std::vector<BYTE>(16, 0));
}

class OleLoadTest : public ::testing::Test {
protected:
    // Points the registry at a per-test temporary directory before registering, so the
    // registration of CLSID_StoredText, served by the library at PERSIST_TEST_SERVER_PATH, lasts
    // only as long as the fixture.
    void SetUp() override
    {
        vell::SetRegistryDirectory(CString(m_registry.Path().c_str()));
        const vell::ClassRegistration registration{
            CLSID_StoredText, "Stored text", nullptr, nullptr, "Apartment", PERSIST_TEST_SERVER_PATH, nullptr, false};
        ASSERT_EQ(vell::RegisterClassObject(registration), S_OK);
    }
    void TearDown() override
    {
        // Unloads the server library once it agrees to unload. The refusal test asserts at its
        // start that the library is not in the process, so objects from earlier tests must all be
        // released by this point.
        CoFreeUnusedLibraries();
        vell::SetRegistryDirectory(CString());
    }

    TempDirectory m_registry;
};

TEST_F(OleLoadTest, LoadingCreatesTheNamedClassAndLoadsIt)
{
    // CLSID_StoredText in stream order, then a length byte of 3 and the text abc, the layout
    // StoredText::Load reads.
    const std::vector<BYTE> saved = {0x3A, 0x1D, 0x0C, 0x5E, 0x42, 0x7B, 0x1E, 0x4F, 0x9A, 0x61,
                                     0x2C, 0x0D, 0x84, 0x3B, 0x55, 0x17, 3,    'a',  'b',  'c'};
    Ref<IStream> stream;
    ASSERT_EQ(vell::CreateMemoryStream(saved.data(), saved.size(), stream.Receive()), S_OK);
    Ref<IPersistStream> object;
    ASSERT_EQ(OleLoadFromStream(stream.Get(), IID_IPersistStream, object.ReceiveVoid()), S_OK);

    Ref<IStream> again;
    ASSERT_EQ(vell::CreateMemoryStream(again.Receive()), S_OK);
    // Saving the loaded object must reproduce the input byte for byte, which proves both the class
    // that was created and the text it loaded.
    ASSERT_EQ(OleSaveToStream(object.Get(), again.Get()), S_OK);
    EXPECT_EQ(AllOf(again.Get()), saved);
}

// A file reader knows which class it stored; a stream naming another class must not get that class
// created, whatever is registered under it.
TEST_F(OleLoadTest, LoadingOfAnExpectedClassRefusesEveryOther)
{
    const std::vector<BYTE> saved = {0x3A, 0x1D, 0x0C, 0x5E, 0x42, 0x7B, 0x1E, 0x4F, 0x9A, 0x61,
                                     0x2C, 0x0D, 0x84, 0x3B, 0x55, 0x17, 3,    'a',  'b',  'c'};
    // RTLD_NOLOAD only finds a library already in the process and never loads one; the dlclose
    // drops the extra reference that a successful probe takes.
    const auto serverLoaded = [] {
        void* handle = dlopen(PERSIST_TEST_SERVER_PATH, RTLD_NOW | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
        return handle != nullptr;
    };
    ASSERT_FALSE(serverLoaded());
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        CLSID expected;
    };
    // The first case names a registered class that is not the expected one. The second holds the
    // 16 zero bytes that a null-object save writes, while expecting StoredText. Both must fail
    // before any object exists.
    const Case refused[] = {
        {"another registered class", saved, kDataObjectClass},
        {"no object saved", Concat(std::vector<BYTE>(16, 0), {3, 'a', 'b', 'c'}), CLSID_StoredText},
    };
    for (const Case& c : refused) {
        Ref<IStream> stream;
        ASSERT_EQ(vell::CreateMemoryStream(c.bytes.data(), c.bytes.size(), stream.Receive()), S_OK);
        // Preset to a non-null value, so the check below proves that the failing call cleared it.
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(vell::OleLoadFromStreamOfClass(stream.Get(), c.expected, IID_IPersistStream, &object),
                  CLASS_E_CLASSNOTAVAILABLE)
            << c.name;
        EXPECT_EQ(object, nullptr) << c.name;
    }
    // The library still being absent shows that no refused class was even created, not merely that
    // the load failed afterwards.
    EXPECT_FALSE(serverLoaded()) << "the refused class was created";

    Ref<IStream> stream;
    ASSERT_EQ(vell::CreateMemoryStream(saved.data(), saved.size(), stream.Receive()), S_OK);
    Ref<IPersistStream> object;
    // When the stream names the expected class, loading proceeds as it does with
    // OleLoadFromStream.
    ASSERT_EQ(vell::OleLoadFromStreamOfClass(stream.Get(), CLSID_StoredText, IID_IPersistStream, object.ReceiveVoid()),
              S_OK);
    Ref<IStream> again;
    ASSERT_EQ(vell::CreateMemoryStream(again.Receive()), S_OK);
    ASSERT_EQ(OleSaveToStream(object.Get(), again.Get()), S_OK);
    EXPECT_EQ(AllOf(again.Get()), saved);
}

TEST_F(OleLoadTest, FailedLoadsHandOutNothing)
{
    // Sixteen 0x77 bytes name a class that is not in the fixture's registry.
    const std::vector<BYTE> unknownClass = Concat(std::vector<BYTE>(16, 0x77), {1, 'x'});
    // Names CLSID_StoredText but claims 9 text bytes while only one follows, so StoredText::Load
    // reads short.
    std::vector<BYTE> shortData = {0x3A, 0x1D, 0x0C, 0x5E, 0x42, 0x7B, 0x1E, 0x4F,
                                   0x9A, 0x61, 0x2C, 0x0D, 0x84, 0x3B, 0x55, 0x17, 9, 'a'};
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        IID iid;
        HRESULT expected;
    };
    // The last case feeds the same short data but asks for IStream, which StoredText does not
    // offer; the interface refusal is what gets reported, not the short read.
    const Case cases[] = {
        {"class not registered", unknownClass, IID_IPersistStream, REGDB_E_CLASSNOTREG},
        {"stream shorter than a class", {1, 2, 3}, IID_IPersistStream, STG_E_READFAULT},
        {"object data cut short", shortData, IID_IPersistStream, E_FAIL},
        {"interface not offered", shortData, IID_IStream, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        Ref<IStream> stream;
        ASSERT_EQ(vell::CreateMemoryStream(c.bytes.data(), c.bytes.size(), stream.Receive()), S_OK);
        // The same non-null preset as in the refusal test, checked for every kind of failure.
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(OleLoadFromStream(stream.Get(), c.iid, &object), c.expected) << c.name;
        EXPECT_EQ(object, nullptr) << c.name;
    }
}

} // namespace
