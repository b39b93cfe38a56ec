/*
 * Exercises the summary-information property set of a docfile through IPropertySetStorage and
 * IPropertyStorage. Each test gets a fresh file from the fixture and writes through CreateSet. It
 * then checks the results as raw stream bytes through StreamBytes, as strings through ReadSummary,
 * or as return codes. Reopen commits and opens the file again read-only, so any data that survives
 * it has reached the file. The second anonymous namespace builds sets byte by byte, as another
 * writer would, to test reading layouts that this storage did not write.
 */
#include "StorageTestSupport.h"

#include "platform/com/Com.h"
#include "platform/storage/IPropertyStorage.h"
#include "platform/storage/Storage.h"

#include <gtest/gtest.h>

using namespace storage_test;

namespace {

constexpr DWORD kSetWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kSetRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr CLSID kSetClass{0x11223344, 0x5566, 0x7788, {0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00}};

PROPSPEC ById(PROPID propid)
{
    PROPSPEC spec{};
    spec.ulKind = PRSPEC_PROPID;
    spec.propid = propid;
    return spec;
}

// The value borrows text without copying it, so it must never go to PropVariantClear; the tests
// only free values that the set hands back.
PROPVARIANT Narrow(const char* text)
{
    PROPVARIANT value;
    PropVariantInit(&value);
    value.vt = VT_LPSTR;
    value.pszVal = const_cast<LPSTR>(text);
    return value;
}

class PropertySetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts on a new file in its own temporary directory.
        ASSERT_EQ(StgCreateDocfile(Wide(m_file).c_str(), kCreateMode, 0, m_root.Receive()), S_OK);
        ASSERT_EQ(m_root->QueryInterface(IID_IPropertySetStorage, m_sets.ReceiveVoid()), S_OK);
    }

    // Always the summary set, opened with kSetWrite's exclusive sharing, so a second create while
    // this one is held is refused.
    HRESULT CreateSet(Ref<IPropertyStorage>& set, const CLSID* clsid = nullptr)
    {
        return m_sets->Create(FMTID_SummaryInformation, clsid, PROPSETFLAG_DEFAULT, kSetWrite, set.Receive());
    }

    // Commits, releases everything and opens the file again read-only.
    void Reopen()
    {
        // Commit comes first, so the writes are in the file before the handles that hold them are
        // dropped.
        ASSERT_EQ(m_root->Commit(STGC_DEFAULT), S_OK);
        // m_sets is the old root under another interface and shares its count, so it is released
        // before the file is opened again.
        m_sets.Reset();
        ASSERT_EQ(StgOpenStorage(Wide(m_file).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                                 m_root.Receive()),
                  S_OK);
        ASSERT_EQ(m_root->QueryInterface(IID_IPropertySetStorage, m_sets.ReceiveVoid()), S_OK);
    }

    TempDirectory m_directory;
    // Declared after m_directory, which must already exist when this initializer runs.
    std::filesystem::path m_file = m_directory / "set.tvx";
    Ref<IStorage> m_root;
    Ref<IPropertySetStorage> m_sets;
};

TEST_F(PropertySetTest, SetIsStoredWithItsCodePageAndAlignedStrings)
{
    {
        // The inner block releases the set before its stream is read; the set holds that stream
        // exclusively, so StreamBytes could not open it otherwise.
        Ref<IPropertyStorage> set;
        ASSERT_EQ(CreateSet(set), S_OK);
        const PROPSPEC spec = ById(PIDSI_TITLE);
        const PROPVARIANT title = Narrow("Grid");
        ASSERT_EQ(set->WriteMultiple(1, &spec, &title, 2), S_OK);
    }
    // Section size 0x30 = 48: 8 bytes of size and count, two 8-byte table entries (24), the code
    // page value (8, ending at 32), and the title (16). The title takes its type, a count of 5 for
    // Grid and its terminator, and 5 characters padded to 8. The section starts at 48 = 28 header
    // bytes + 16 format bytes + 4 offset bytes.
    const std::vector<BYTE> expected = {
        0xFE, 0xFF, 0x00, 0x00, 0x06, 0x00, 0x02, 0x00,                                 // byte order, version, system
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                                 // no class
        0x01, 0x00, 0x00, 0x00,                                                         // one section
        0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10, 0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9,
        0x30, 0x00, 0x00, 0x00,                                                         // section offset
        0x30, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,                                 // section size, count
        0x01, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00,                                 // code page at 24
        0x02, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00,                                 // title at 32
        0x02, 0x00, 0x00, 0x00, 0xE9, 0xFD, 0x00, 0x00,                                 // VT_I2 65001
        0x1E, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 'G', 'r', 'i', 'd', 0, 0, 0, 0, // VT_LPSTR, padded
    };
    EXPECT_EQ(StreamBytes(m_root.Get(), u"\005SummaryInformation"), expected);
}

TEST_F(PropertySetTest, StringsOfEveryTypeRoundTripThroughTheFile)
{
    {
        Ref<IPropertyStorage> set;
        ASSERT_EQ(CreateSet(set, &kSetClass), S_OK);
        // Five strings of three kinds: a BSTR holding a three-byte UTF-8 character, a null BSTR, a
        // wide string, and narrow strings, one of them with a CRLF pair.
        const PROPSPEC specs[] = {ById(PIDSI_TITLE), ById(PIDSI_SUBJECT), ById(PIDSI_AUTHOR), ById(PIDSI_KEYWORDS),
                                  ById(PIDSI_COMMENTS)};
        PROPVARIANT values[5];
        for (PROPVARIANT& value : values)
            PropVariantInit(&value);
        values[0].vt = VT_BSTR;
        values[0].bstrVal = vell::BstrFromString("Title \xE2\x82\xAC");
        values[1].vt = VT_BSTR; // a null BSTR is the empty string
        values[2].vt = VT_LPWSTR;
        values[2].pwszVal = const_cast<LPWSTR>(u"Wide \u00FC");
        values[3] = Narrow("Key");
        values[4] = Narrow("first line\r\nsecond line");
        ASSERT_EQ(set->WriteMultiple(5, specs, values, 2), S_OK);
        // Only values[0] owns memory; the others point at literals and must not be cleared.
        PropVariantClear(&values[0]);
    }
    Reopen();
    // Every kind comes back as the narrow UTF-8 text that ReadSummary expects, and the null BSTR
    // comes back as an empty string.
    EXPECT_EQ(ReadSummary(m_root.Get()), (std::map<PROPID, std::string>{{PIDSI_TITLE, "Title \xE2\x82\xAC"},
                                                                        {PIDSI_SUBJECT, ""},
                                                                        {PIDSI_AUTHOR, "Wide \xC3\xBC"},
                                                                        {PIDSI_KEYWORDS, "Key"},
                                                                        {PIDSI_COMMENTS, "first line\r\nsecond line"}}));
    Ref<IPropertyStorage> set;
    ASSERT_EQ(m_sets->Open(FMTID_SummaryInformation, kSetRead, set.Receive()), S_OK);
    STATPROPSETSTG stat{};
    ASSERT_EQ(set->Stat(&stat), S_OK);
    EXPECT_EQ(stat.fmtid, FMTID_SummaryInformation);
    // The class passed to Create survives the commit and reopen.
    EXPECT_EQ(stat.clsid, kSetClass);
}

TEST_F(PropertySetTest, ReadingMarksWhatIsMissing)
{
    Ref<IPropertyStorage> set;
    ASSERT_EQ(CreateSet(set), S_OK);
    const PROPSPEC title = ById(PIDSI_TITLE);
    const PROPVARIANT text = Narrow("Grid");
    ASSERT_EQ(set->WriteMultiple(1, &title, &text, 2), S_OK);

    const PROPSPEC specs[] = {ById(PIDSI_TITLE), ById(PIDSI_SUBJECT)};
    PROPVARIANT values[2];
    // A batch that finds at least one property gives S_OK even when another is missing, and the
    // missing slot is VT_EMPTY.
    ASSERT_EQ(set->ReadMultiple(2, specs, values), S_OK);
    EXPECT_EQ(values[0].vt, VT_LPSTR);
    EXPECT_STREQ(values[0].pszVal, "Grid");
    EXPECT_EQ(values[1].vt, VT_EMPTY);
    // Frees the returned string and resets each slot to VT_EMPTY.
    EXPECT_EQ(FreePropVariantArray(2, values), S_OK);
    EXPECT_EQ(values[0].vt, VT_EMPTY);

    // When nothing asked for exists the result is S_FALSE, and a deleted property counts as
    // missing.
    EXPECT_EQ(set->ReadMultiple(1, &specs[1], values), S_FALSE);
    EXPECT_EQ(set->DeleteMultiple(1, &title), S_OK);
    EXPECT_EQ(set->ReadMultiple(1, &title, values), S_FALSE);
}

TEST_F(PropertySetTest, RefusedWritesChangeNothing)
{
    Ref<IPropertyStorage> set;
    ASSERT_EQ(CreateSet(set), S_OK);
    const PROPSPEC title = ById(PIDSI_TITLE);
    const PROPVARIANT original = Narrow("Original");
    ASSERT_EQ(set->WriteMultiple(1, &title, &original, 2), S_OK);

    PROPSPEC named{};
    named.ulKind = PRSPEC_LPWSTR;
    // A name that spells the title does not reach PIDSI_TITLE; writes by name are refused
    // outright.
    named.lpwstr = const_cast<LPOLESTR>(u"Title");
    PROPVARIANT number;
    PropVariantInit(&number);
    number.vt = VT_I4;
    number.lVal = 7;
    struct Case {
        const char* name;
        PROPSPEC spec;
        PROPVARIANT value;
        HRESULT expected;
    };
    // Identifiers 0 and 1, the dictionary and the code page, are rejected as invalid; unsupported
    // identifiers and non-string types give E_NOTIMPL.
    const Case cases[] = {
        {"by name", named, Narrow("x"), STG_E_INVALIDPARAMETER},
        {"the dictionary", ById(0), Narrow("x"), STG_E_INVALIDPARAMETER},
        {"the code page", ById(1), Narrow("x"), STG_E_INVALIDPARAMETER},
        {"a property not offered", ById(99), Narrow("x"), E_NOTIMPL},
        {"a number", ById(PIDSI_SUBJECT), number, E_NOTIMPL},
    };
    for (const Case& c : cases) {
        // The valid first write of each batch must not survive the refused second one.
        const PROPSPEC specs[] = {title, c.spec};
        const PROPVARIANT values[] = {Narrow("Changed"), c.value};
        EXPECT_EQ(set->WriteMultiple(2, specs, values, 2), c.expected) << c.name;
    }
    PROPVARIANT value;
    ASSERT_EQ(set->ReadMultiple(1, &title, &value), S_OK);
    // One read after all five refused batches; if any batch had kept its first entry, this would
    // show Changed.
    EXPECT_STREQ(value.pszVal, "Original");
    PropVariantClear(&value);
}

TEST_F(PropertySetTest, SetsOpenOnlyAsOffered)
{
    constexpr FMTID kOtherSet{0xD5CDD502, 0x2E9C, 0x101B, {0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE}};
    Ref<IPropertyStorage> set;
    // Opening before any set has been created reports the set as absent.
    EXPECT_EQ(m_sets->Open(FMTID_SummaryInformation, kSetRead, set.Receive()), STG_E_FILENOTFOUND);
    // Only the summary format can be created here, and only as a simple set.
    EXPECT_EQ(m_sets->Create(kOtherSet, nullptr, 0, kSetWrite, set.Receive()), E_NOTIMPL);
    EXPECT_EQ(m_sets->Create(FMTID_SummaryInformation, nullptr, PROPSETFLAG_NONSIMPLE, kSetWrite, set.Receive()),
              STG_E_INVALIDFLAG);
    ASSERT_EQ(CreateSet(set), S_OK);
    Ref<IPropertyStorage> second;
    // While the set is held, neither a second create nor a raw open of its stream gets in.
    EXPECT_EQ(CreateSet(second), STG_E_ACCESSDENIED);
    EXPECT_EQ(m_root->OpenStream(u"\005SummaryInformation", nullptr, kSetRead, 0, Ref<IStream>().Receive()),
              STG_E_ACCESSDENIED);
    set.Reset();

    // Sets open only for reading: a write mode is not offered, and a set opened for reading
    // refuses writes.
    EXPECT_EQ(m_sets->Open(FMTID_SummaryInformation, kSetWrite, set.Receive()), E_NOTIMPL);
    ASSERT_EQ(m_sets->Open(FMTID_SummaryInformation, kSetRead, set.Receive()), S_OK);
    const PROPSPEC title = ById(PIDSI_TITLE);
    const PROPVARIANT text = Narrow("x");
    EXPECT_EQ(set->WriteMultiple(1, &title, &text, 2), STG_E_ACCESSDENIED);
}

TEST_F(PropertySetTest, DamagedSetIsRefusedAndCreatingReplacesIt)
{
    // Sixty-four pattern bytes lack a property set header.
    ASSERT_EQ(CreateStreamWith(m_root.Get(), u"\005SummaryInformation", Pattern(64)), S_OK);
    Ref<IPropertyStorage> set;
    EXPECT_EQ(m_sets->Open(FMTID_SummaryInformation, kSetRead, set.Receive()), STG_E_INVALIDHEADER);
    // Create replaces the damaged stream with an empty set instead of failing on it.
    ASSERT_EQ(CreateSet(set), S_OK);
    set.Reset();
    ASSERT_EQ(m_sets->Open(FMTID_SummaryInformation, kSetRead, set.Receive()), S_OK);
    PROPSPEC title = ById(PIDSI_TITLE);
    PROPVARIANT value;
    EXPECT_EQ(set->ReadMultiple(1, &title, &value), S_FALSE);
}

} // namespace

namespace {

// A summary set as another writer lays it out: the code page (when given) and the values as listed,
// each value's bytes already typed.
std::vector<BYTE> ForeignSet(const std::vector<std::pair<PROPID, std::vector<BYTE>>>& values)
{
    // Appends value least significant byte first.
    const auto put32 = [](std::vector<BYTE>& bytes, DWORD value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
    };
    // Byte-order mark with version and system left zero, then zeros up to byte 24 where the class
    // would go, then a count of one section.
    std::vector<BYTE> set = {0xFE, 0xFF, 0, 0, 0, 0, 0, 0};
    set.resize(24, 0);
    put32(set, 1);
    const BYTE fmtid[] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10, 0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
    set.insert(set.end(), fmtid, fmtid + 16);
    // Offset 48 = 28 header bytes + 16 format bytes + 4 bytes for this offset, so the section
    // follows immediately.
    put32(set, 48);
    std::vector<BYTE> table;
    std::vector<BYTE> data;
    // Offsets count from the section start, past its 8-byte size and count and one 8-byte entry
    // per value; with two values, the first value sits at 24.
    const size_t tableSize = 8 + 8 * values.size();
    for (const auto& [propid, bytes] : values) {
        put32(table, propid);
        put32(table, static_cast<DWORD>(tableSize + data.size()));
        data.insert(data.end(), bytes.begin(), bytes.end());
        // Pads each value to a multiple of four, so a 9-byte value takes 12.
        data.resize((data.size() + 3) / 4 * 4, 0);
    }
    // The section size covers the table and all padded values.
    put32(set, static_cast<DWORD>(tableSize + data.size()));
    put32(set, static_cast<DWORD>(values.size()));
    set.insert(set.end(), table.begin(), table.end());
    set.insert(set.end(), data.begin(), data.end());
    return set;
}

// Type 2, then the code page word, then two bytes of padding; 1252 is 0x04E4, stored as E4 04.
std::vector<BYTE> CodePage(WORD codePage) { return {2, 0, 0, 0, LOBYTE(codePage), HIBYTE(codePage), 0, 0}; }

std::vector<BYTE> Typed(VARTYPE type, DWORD count, std::vector<BYTE> chars)
{
    // Only the low word of count is kept and the upper two bytes are zero, so a count of
    // 0xFFFFFFF0 is stored as 0xFFF0, which is 65520 and still far past the bytes that follow.
    std::vector<BYTE> value = {LOBYTE(type), HIBYTE(type), 0, 0, LOBYTE(count), HIBYTE(count), 0, 0};
    value.insert(value.end(), chars.begin(), chars.end());
    return value;
}

TEST_F(PropertySetTest, SetsOfOtherWritersReadInTheirCodePage)
{
    struct Case {
        const char* name;
        std::vector<std::pair<PROPID, std::vector<BYTE>>> values;
        std::map<PROPID, std::string> expected;
    };
    // The expected maps hold only the five summary strings that ReadSummary asks for, so other
    // properties and the code page never appear; the overlong title is dropped while the comments
    // after it still read.
    const Case cases[] = {
        {"Windows Latin-1",
         {{1, CodePage(1252)}, {PIDSI_TITLE, Typed(VT_LPSTR, 5, {'C', 'a', 'f', 0xE9, 0})}},
         {{PIDSI_TITLE, "Caf\xC3\xA9"}}},
        {"no code page reads as Windows Latin-1",
         {{PIDSI_TITLE, Typed(VT_LPSTR, 4, {0x80, 'x', 0, 0})}},
         {{PIDSI_TITLE, "\xE2\x82\xACx"}}},
        {"UTF-16 code page", {{1, CodePage(1200)}, {PIDSI_TITLE, Typed(VT_LPSTR, 6, {0xA9, 0x03, 'x', 0, 0, 0})}},
         {{PIDSI_TITLE, "\xCE\xA9x"}}},
        {"wide strings and other properties",
         {{1, CodePage(1252)}, {14, {3, 0, 0, 0, 7, 0, 0, 0}}, {PIDSI_AUTHOR, Typed(VT_LPWSTR, 3, {'A', 0, 'b', 0, 0, 0})}},
         {{PIDSI_AUTHOR, "Ab"}}},
        {"a string longer than its section is left out",
         {{1, CodePage(1252)}, {PIDSI_TITLE, Typed(VT_LPSTR, 0xFFFFFFF0, {'x', 0, 0, 0})},
          {PIDSI_COMMENTS, Typed(VT_LPSTR, 2, {'c', 0})}},
         {{PIDSI_COMMENTS, "c"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // STGM_CREATE in CreateStreamWith replaces the previous case's stream.
        ASSERT_EQ(CreateStreamWith(m_root.Get(), u"\005SummaryInformation", ForeignSet(c.values)), S_OK);
        EXPECT_EQ(ReadSummary(m_root.Get()), c.expected);
    }
}

} // namespace
