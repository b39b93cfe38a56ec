// Type libraries described over dispatch tables: what a client walking them reads.
#include "platform/com/TypeLibrary.h"

#include "platform/com/ComPtr.h"
#include "platform/com/testing/TypeLibraryWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vell::test::ReadMember;

inline constexpr GUID kLibId{0x5B0C2E10, 0x7A41, 0x4C3D, {0x9E, 0x21, 0x40, 0x11, 0x22, 0x33, 0x44, 0x00}};
inline constexpr IID kCurrentIID{0x5B0C2E10, 0x7A41, 0x4C3D, {0x9E, 0x21, 0x40, 0x11, 0x22, 0x33, 0x44, 0x01}};
inline constexpr IID kOlderIID{0x5B0C2E10, 0x7A41, 0x4C3D, {0x9E, 0x21, 0x40, 0x11, 0x22, 0x33, 0x44, 0x02}};
inline constexpr IID kEventsIID{0x5B0C2E10, 0x7A41, 0x4C3D, {0x9E, 0x21, 0x40, 0x11, 0x22, 0x33, 0x44, 0x03}};
inline constexpr CLSID kClassId{0x5B0C2E10, 0x7A41, 0x4C3D, {0x9E, 0x21, 0x40, 0x11, 0x22, 0x33, 0x44, 0x04}};

// An object with every kind of member a table holds.
class Meter {
public:
    LONG m_level = 0;
    double GetScale() const { return 1.0; }
    CString GetCell(LONG row, LONG column) const { return CString(); }
    void SetCell(LONG row, LONG column, CString text) {}
    BOOL GetRange(double* low, double* high) const { return FALSE; }
    void Reset() {}
    LONG OldStyle() const { return 0; }

    static const vell::DispatchTable& GetDispatchTable()
    {
        static const vell::DispatchTable table{
            vell::DispMember<Meter, &Meter::m_level>("Level", 1, VT_I4),
            vell::DispProperty<Meter, &Meter::GetScale>("Scale", 2),
            vell::DispProperty<Meter, &Meter::GetCell, &Meter::SetCell>("Cell", 3),
            vell::DispMethod<Meter, &Meter::GetRange>("GetRange", 10, VT_BOOL, {VT_R8 | VT_BYREF, VT_R8 | VT_BYREF}),
            vell::DispMethod<Meter, &Meter::Reset>("ResetAll", 11),
            vell::DispMethod<Meter, &Meter::OldStyle>("OldStyle", 50),
        };
        return table;
    }
};

vell::TypeLibLayout MeterLayout()
{
    static const vell::DispatchTable events{vell::DispEvent("Changed", 1, {VT_I4, VT_BSTR | VT_BYREF})};
    vell::TypeLibLayout layout;
    layout.name = "METERLib";
    layout.libid = kLibId;
    layout.majorVersion = 2;
    layout.minorVersion = 3;
    layout.helpString = "Meter module";
    layout.interfaces = {
        {"_DMeter", kCurrentIID, {&Meter::GetDispatchTable()}, {{1, 11}}, {{11, "Reset"}}},
        {"_DMeterOld", kOlderIID, {&Meter::GetDispatchTable()}, {{50, 50}}, {}},
        {"_DMeterEvents", kEventsIID, {&events}, {}, {}},
    };
    layout.classes.push_back({"Meter",
                              kClassId,
                              TYPEFLAG_FCANCREATE,
                              {{0, IMPLTYPEFLAG_FDEFAULT}, {1, 0}, {2, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}}});
    return layout;
}

vell::ComPtr<ITypeLib> MeterLibrary()
{
    ITypeLib* library = nullptr;
    EXPECT_EQ(vell::CreateTypeLib(MeterLayout(), &library), S_OK);
    return vell::ComPtr<ITypeLib>::Adopt(library);
}

} // namespace

TEST(TypeLibraryTest, MembersReadAsVariablesAndFunctionsWithTheirTypesInTheirInterfaces)
{
    const auto library = MeterLibrary();
    ASSERT_TRUE(library);
    const vell::test::ReadLibrary read = vell::test::ReadTypeLib(library.get());
    EXPECT_EQ(read.name, "METERLib");
    EXPECT_EQ(read.helpString, "Meter module");
    EXPECT_EQ(read.libid, kLibId);
    EXPECT_EQ(std::make_pair(read.major, read.minor), std::make_pair(WORD{2}, WORD{3}));
    ASSERT_EQ(read.types.size(), 4u);

    // An indexed property is a get and a put function; a plain one a variable, read-only without a
    // setter; an out parameter a pointer; a renamed method its library name.
    const std::vector<ReadMember> current{
        {"Level", 1, 0, VT_I4, {}, false},
        {"Scale", 2, 0, VT_R8, {}, true},
        {"Cell", 3, INVOKE_PROPERTYGET, VT_BSTR, {VT_I4, VT_I4}, false},
        {"Cell", 3, INVOKE_PROPERTYPUT, VT_EMPTY, {VT_I4, VT_I4, VT_BSTR}, false},
        {"GetRange", 10, INVOKE_FUNC, VT_BOOL, {VT_R8 | VT_BYREF, VT_R8 | VT_BYREF}, false},
        {"Reset", 11, INVOKE_FUNC, VT_EMPTY, {}, false},
    };
    EXPECT_EQ(read.Find("_DMeter")->members, current);
    EXPECT_EQ(read.Find("_DMeter")->guid, kCurrentIID);
    EXPECT_EQ(read.Find("_DMeterOld")->members, (std::vector<ReadMember>{{"OldStyle", 50, INVOKE_FUNC, VT_I4, {}, false}}));
    EXPECT_EQ(read.Find("_DMeterEvents")->members,
              (std::vector<ReadMember>{{"Changed", 1, INVOKE_FUNC, VT_EMPTY, {VT_I4, VT_BSTR | VT_BYREF}, false}}));
    const vell::test::ReadType& coclass = *read.Find("Meter");
    EXPECT_EQ(coclass.kind, TKIND_COCLASS);
    EXPECT_EQ(coclass.implemented, (std::vector<std::pair<std::string, int>>{
                                       {"_DMeter", IMPLTYPEFLAG_FDEFAULT},
                                       {"_DMeterOld", 0},
                                       {"_DMeterEvents", IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}}));
}

TEST(TypeLibraryTest, NamesLookUpWithoutCaseAndTypesLeadBackToTheirLibrary)
{
    const auto library = MeterLibrary();
    ASSERT_TRUE(library);
    vell::ComPtr<ITypeInfo> current;
    ASSERT_EQ(library->GetTypeInfoOfGuid(kCurrentIID, current.ReleaseAndGetAddressOf()), S_OK);

    struct Row {
        const char* name;
        UINT count;
        HRESULT result;
        DISPID id;
    };
    for (const Row& row : {Row{"reset", 1, S_OK, 11}, Row{"ResetAll", 1, DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
                           Row{"OldStyle", 1, DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
                           Row{"Cell", 2, DISP_E_UNKNOWNNAME, 3}}) {
        vell::Bstr name(row.name);
        vell::Bstr parameter("row");
        LPOLESTR names[] = {name.Get(), parameter.Get()};
        DISPID ids[2] = {0, 0};
        EXPECT_EQ(current->GetIDsOfNames(names, row.count, ids), row.result) << row.name;
        EXPECT_EQ(ids[0], row.id) << row.name;
    }

    vell::ComPtr<ITypeLib> containing;
    UINT index = 99;
    ASSERT_EQ(current->GetContainingTypeLib(containing.ReleaseAndGetAddressOf(), &index), S_OK);
    EXPECT_EQ(containing.get(), library.get());
    EXPECT_EQ(index, 0u);
    BSTR names[2] = {nullptr, nullptr};
    UINT count = 0;
    EXPECT_EQ(current->GetNames(99, names, 2, &count), TYPE_E_ELEMENTNOTFOUND);
    vell::ComPtr<ITypeInfo> missing;
    EXPECT_EQ(library->GetTypeInfoOfGuid(kLibId, missing.ReleaseAndGetAddressOf()), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(library->GetTypeInfo(4, missing.ReleaseAndGetAddressOf()), TYPE_E_ELEMENTNOTFOUND);
}
