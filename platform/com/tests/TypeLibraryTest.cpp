// Type libraries described over dispatch tables: what a client walking them reads.
#include "platform/com/TypeLibrary.h"

#include "platform/com/ComPtr.h"
#include "platform/com/testing/TypeLibraryWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vell::test::ReadMember;

// Fixed ids, so the tests can look up the library itself and each of its types by guid.
inline constexpr GUID kLibId{0x5B0C2E10, 0x7A41, 0x4C3D, {0x9E, 0x21, 0x40, 0x11, 0x22, 0x33, 0x44, 0x00}};
inline constexpr IID kCurrentIID{0x5B0C2E10, 0x7A41, 0x4C3D, {0x9E, 0x21, 0x40, 0x11, 0x22, 0x33, 0x44, 0x01}};
inline constexpr IID kOlderIID{0x5B0C2E10, 0x7A41, 0x4C3D, {0x9E, 0x21, 0x40, 0x11, 0x22, 0x33, 0x44, 0x02}};
inline constexpr IID kEventsIID{0x5B0C2E10, 0x7A41, 0x4C3D, {0x9E, 0x21, 0x40, 0x11, 0x22, 0x33, 0x44, 0x03}};
inline constexpr CLSID kClassId{0x5B0C2E10, 0x7A41, 0x4C3D, {0x9E, 0x21, 0x40, 0x11, 0x22, 0x33, 0x44, 0x04}};

// An object with every kind of member a table holds.
class Meter {
public:
    // Exposed as Level and read back as a VT_I4 variable.
    LONG m_level = 0;
    double GetScale() const { return 1.0; }
    // The bodies do nothing because only the signatures matter: the library's parameter and result
    // types come from them, so Cell reads as a BSTR indexed by two VT_I4 arguments.
    CString GetCell(LONG row, LONG column) const { return CString(); }
    void SetCell(LONG row, LONG column, CString text) {}
    BOOL GetRange(double* low, double* high) const { return FALSE; }
    void Reset() {}
    LONG OldStyle() const { return 0; }

    static const vell::DispatchTable& GetDispatchTable()
    {
        // Ids 1 to 3 are properties, 10 and 11 methods, and 50 a method meant only for the older
        // interface; MeterLayout splits the table between interfaces by these ids and renames
        // ResetAll to Reset.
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

// _DMeter takes ids 1 through 11 from the meter table and renames 11, _DMeterOld takes only id 50,
// and the events interface has its own table; an empty id list keeps every member, as the events
// and panel interfaces show.
vell::TypeLibLayout MeterLayout()
{
    // Static because the layout keeps a pointer to the table, which must outlive the library built
    // from it.
    static const vell::DispatchTable events{vell::DispEvent("Changed", 1, {VT_I4, VT_BSTR | VT_BYREF})};
    vell::TypeLibLayout layout;
    layout.name = "METERLib";
    layout.libid = kLibId;
    layout.majorVersion = 2;
    layout.minorVersion = 3;
    layout.helpString = "Meter module";
    layout.interfaces = {
        {"_DMeter", kCurrentIID, {&Meter::GetDispatchTable()}, {{1, 11}}, {{11, "Reset"}}, {}},
        {"_DMeterOld", kOlderIID, {&Meter::GetDispatchTable()}, {{50, 50}}, {}, {}},
        {"_DMeterEvents", kEventsIID, {&events}, {}, {}, {}},
    };
    // The class names its interfaces by their index in layout.interfaces, so reordering the
    // interfaces changes what the class implements; index 2 is the default source.
    layout.classes.push_back({"Meter",
                              kClassId,
                              TYPEFLAG_FCANCREATE,
                              {{0, IMPLTYPEFLAG_FDEFAULT}, {1, 0}, {2, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}}});
    return layout;
}

// EXPECT rather than ASSERT because a gtest ASSERT cannot return a value; on failure the pointer
// comes back null and the callers' ASSERT_TRUE stops the test. Adopt takes over the reference
// CreateTypeLib handed out.
vell::ComPtr<ITypeLib> MakeLibrary(const vell::TypeLibLayout& layout)
{
    ITypeLib* library = nullptr;
    EXPECT_EQ(vell::CreateTypeLib(layout, &library), S_OK);
    return vell::ComPtr<ITypeLib>::Adopt(library);
}

vell::ComPtr<ITypeLib> MeterLibrary()
{
    return MakeLibrary(MeterLayout());
}

inline constexpr IID kPanelIID{0x5B0C2E10, 0x7A41, 0x4C3D, {0x9E, 0x21, 0x40, 0x11, 0x22, 0x33, 0x44, 0x05}};
inline constexpr IID kGaugeIID{0x5B0C2E10, 0x7A41, 0x4C3D, {0x9E, 0x21, 0x40, 0x11, 0x22, 0x33, 0x44, 0x06}};
inline constexpr IID kGaugesIID{0x5B0C2E10, 0x7A41, 0x4C3D, {0x9E, 0x21, 0x40, 0x11, 0x22, 0x33, 0x44, 0x07}};

// Objects that hand out other objects of the library, which the table can only call IDispatch.
class Panel {
public:
    // Plain IDispatch pointers, so the table alone can only say VT_DISPATCH; PanelLayout adds the
    // interface these values are.
    IDispatch* GetGauge() { return nullptr; }
    IDispatch* GetDial(LONG index) { return nullptr; }
    void SetDial(LONG index, IDispatch* dial) {}
    IDispatch* Find(CString name) { return nullptr; }

    static const vell::DispatchTable& GetDispatchTable()
    {
        static const vell::DispatchTable table{
            vell::DispProperty<Panel, &Panel::GetGauge>("Gauge", 1),
            vell::DispProperty<Panel, &Panel::GetDial, &Panel::SetDial>("Dial", 2),
            vell::DispMethod<Panel, &Panel::Find>("Find", 3),
        };
        return table;
    }
};

// The meter's library with the panel and its gauges, and two enumerations after the class.
vell::TypeLibLayout PanelLayout()
{
    // Static for the same reason as the events table: the layout keeps its address.
    static const vell::DispatchTable gauge{vell::DispMember<Meter, &Meter::m_level>("Level", 1, VT_I4)};
    vell::TypeLibLayout layout = MeterLayout();
    // The index IPanel will take, so panel + 1 is IGauge, pushed right after it; MeterLayout has
    // three interfaces, so IPanel is 3 and IGauge is 4. Gauge (id 1) and Dial (id 2) point there,
    // while Find (id 3) has no entry.
    const size_t panel = layout.interfaces.size();
    // Gauge and Dial are gauges; Find's answer stays a plain IDispatch.
    layout.interfaces.push_back(
        {"IPanel", kPanelIID, {&Panel::GetDispatchTable()}, {}, {}, {{1, panel + 1}, {2, panel + 1}}});
    layout.interfaces.push_back({"IGauge", kGaugeIID, {&gauge}, {}, {}, {}});
    // IGauges shares the gauge table, but no panel member names it, which is why the panel cannot
    // reach it.
    layout.interfaces.push_back({"IGauges", kGaugesIID, {&gauge}, {}, {}, {}});
    // Enumerations have no guid; the values include -1 and the largest LONG so that both signs and
    // the full range are read back.
    layout.enums = {
        {"enumRange", {}, {{"rngLow", 0}, {"rngHigh", 1}, {"rngAuto", -1}, {"rngAll", 0x7FFFFFFF}}},
        {"enumUnits", {}, {{"Volts", 4096}, {"Amperes", 4097}}},
    };
    return layout;
}

} // namespace

// An object of the panel library that says what it is, and one that does not.
class DescribedGauge : public vell::DispatchImpl<DescribedGauge> {
public:
    // Used only as stack objects in a test, so interface lookup always fails and the reference
    // counts stay at a constant 1.
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // Supplying this makes the object report one type info, taken from IGauge in a panel library
    // that is built once and kept for later calls.
    static HRESULT GetObjectTypeInfo(LCID, ITypeInfo** info)
    {
        static const vell::ComPtr<ITypeLib> library = MakeLibrary(PanelLayout());
        return library->GetTypeInfoOfGuid(kGaugeIID, info);
    }
    // Shares the meter table, but the type info it hands out comes from IGauge and so lists only
    // Level.
    static const vell::DispatchTable& GetDispatchTable() { return Meter::GetDispatchTable(); }
};

class SilentGauge : public vell::DispatchImpl<SilentGauge> {
public:
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // Without GetObjectTypeInfo the object reports no type info and GetTypeInfo fails with
    // E_NOTIMPL.
    static const vell::DispatchTable& GetDispatchTable() { return Meter::GetDispatchTable(); }
};

namespace {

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
    // Three interfaces and the one class.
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
    // OldStyle at id 50 lies outside _DMeter's range 1 through 11, so it appears only in
    // _DMeterOld; the last field marks a read-only variable, true here only for Scale.
    EXPECT_EQ(read.Find("_DMeter")->members, current);
    EXPECT_EQ(read.Find("_DMeter")->guid, kCurrentIID);
    EXPECT_EQ(read.Find("_DMeterOld")->members, (std::vector<ReadMember>{{"OldStyle", 50, INVOKE_FUNC, VT_I4, {}, false}}));
    EXPECT_EQ(read.Find("_DMeterEvents")->members,
              (std::vector<ReadMember>{{"Changed", 1, INVOKE_FUNC, VT_EMPTY, {VT_I4, VT_BSTR | VT_BYREF}, false}}));
    const vell::test::ReadType& coclass = *read.Find("Meter");
    EXPECT_EQ(coclass.kind, TKIND_COCLASS);
    // The implemented interfaces come back in the layout's order, each with the flags given there.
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
    // Lowercase reset finds the renamed method 11; ResetAll, the table name, and OldStyle, from
    // the other interface, are unknown; Cell with a second name finds the member but not the
    // parameter, so the call fails while ids[0] still gets 3.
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
    // Seeded with 99 so the test sees the index really written as 0, _DMeter's place.
    UINT index = 99;
    ASSERT_EQ(current->GetContainingTypeLib(containing.ReleaseAndGetAddressOf(), &index), S_OK);
    EXPECT_EQ(containing.get(), library.get());
    EXPECT_EQ(index, 0u);
    BSTR names[2] = {nullptr, nullptr};
    UINT count = 0;
    // No member has id 99.
    EXPECT_EQ(current->GetNames(99, names, 2, &count), TYPE_E_ELEMENTNOTFOUND);
    vell::ComPtr<ITypeInfo> missing;
    // The library's own id is not a type's id, and index 4 is one past the last of the four types.
    EXPECT_EQ(library->GetTypeInfoOfGuid(kLibId, missing.ReleaseAndGetAddressOf()), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(library->GetTypeInfo(4, missing.ReleaseAndGetAddressOf()), TYPE_E_ELEMENTNOTFOUND);
}

TEST(TypeLibraryTest, EnumerationsFollowTheClassesAndReadAsNamedConstants)
{
    const auto library = MakeLibrary(PanelLayout());
    ASSERT_TRUE(library);
    const vell::test::ReadLibrary read = vell::test::ReadTypeLib(library.get());
    // The interfaces and the class keep their places: enumerations come last.
    std::vector<std::pair<std::string, TYPEKIND>> kinds;
    for (const auto& type : read.types)
        kinds.emplace_back(type.name, type.kind);
    EXPECT_EQ(kinds, (std::vector<std::pair<std::string, TYPEKIND>>{
                         {"_DMeter", TKIND_DISPATCH}, {"_DMeterOld", TKIND_DISPATCH}, {"_DMeterEvents", TKIND_DISPATCH},
                         {"IPanel", TKIND_DISPATCH}, {"IGauge", TKIND_DISPATCH}, {"IGauges", TKIND_DISPATCH},
                         {"Meter", TKIND_COCLASS}, {"enumRange", TKIND_ENUM}, {"enumUnits", TKIND_ENUM}}));
    EXPECT_EQ(read.Find("Meter")->implemented.size(), 3u);
    const vell::test::ReadType& range = *read.Find("enumRange");
    EXPECT_TRUE(range.members.empty());
    EXPECT_EQ(range.constants, (std::vector<std::pair<std::string, LONG>>{
                                   {"rngLow", 0}, {"rngHigh", 1}, {"rngAuto", -1}, {"rngAll", 0x7FFFFFFF}}));
    EXPECT_EQ(read.Find("enumUnits")->constants,
              (std::vector<std::pair<std::string, LONG>>{{"Volts", 4096}, {"Amperes", 4097}}));

    // Below the walk: what a client of the raw descriptions meets.
    vell::ComPtr<ITypeInfo> units;
    // Index 8 is enumUnits: six interfaces, then the class, then enumRange.
    ASSERT_EQ(library->GetTypeInfo(8, units.ReleaseAndGetAddressOf()), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(units->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_ENUM);
    EXPECT_EQ(attr->cVars, 2u);
    EXPECT_EQ(attr->cFuncs, 0u);
    EXPECT_EQ(attr->guid, GUID_NULL);
    units->ReleaseTypeAttr(attr);
    VARDESC* var = nullptr;
    ASSERT_EQ(units->GetVarDesc(1, &var), S_OK);
    EXPECT_EQ(var->varkind, VAR_CONST);
    // Constant ids count up from kFirstEnumConstantId, so Amperes, the second constant, gets that
    // id plus one.
    EXPECT_EQ(var->memid, vell::kFirstEnumConstantId + 1);
    EXPECT_EQ(var->elemdescVar.tdesc.vt, VT_I4);
    ASSERT_NE(var->lpvarValue, nullptr);
    EXPECT_EQ(var->lpvarValue->vt, VT_I4);
    EXPECT_EQ(var->lpvarValue->lVal, 4097);
    units->ReleaseVarDesc(var);
    // Index 2 is one past the two constants.
    EXPECT_EQ(units->GetVarDesc(2, &var), TYPE_E_ELEMENTNOTFOUND);
    BSTR name = nullptr;
    UINT count = 0;
    ASSERT_EQ(units->GetNames(vell::kFirstEnumConstantId, &name, 1, &count), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(vell::StringFromBstr(name), "Volts");
    SysFreeString(name);
    // The uppercase name still resolves, since names are looked up without case.
    vell::Bstr asked("AMPERES");
    LPOLESTR names[] = {asked.Get()};
    MEMBERID memid = 0;
    EXPECT_EQ(units->GetIDsOfNames(names, 1, &memid), S_OK);
    EXPECT_EQ(memid, vell::kFirstEnumConstantId + 1);
    // Enumerations without an identity are not found by one.
    vell::ComPtr<ITypeInfo> none;
    EXPECT_EQ(library->GetTypeInfoOfGuid(GUID_NULL, none.ReleaseAndGetAddressOf()), TYPE_E_ELEMENTNOTFOUND);
}

TEST(TypeLibraryTest, AMemberDeclaredAsAnInterfaceLeadsToThatInterface)
{
    const auto library = MakeLibrary(PanelLayout());
    ASSERT_TRUE(library);
    const vell::test::ReadLibrary read = vell::test::ReadTypeLib(library.get());
    const vell::test::ReadType& panel = *read.Find("IPanel");
    // To a client that does not follow the reference, the values are what the table says.
    EXPECT_EQ(panel.members, (std::vector<ReadMember>{
                                 {"Gauge", 1, 0, VT_DISPATCH, {}, true},
                                 {"Dial", 2, INVOKE_PROPERTYGET, VT_DISPATCH, {VT_I4}, false},
                                 {"Dial", 2, INVOKE_PROPERTYPUT, VT_EMPTY, {VT_I4, VT_DISPATCH}, false},
                                 {"Find", 3, INVOKE_FUNC, VT_DISPATCH, {VT_BSTR}, false},
                             }));
    // valueTypes names the interface a member's value refers to; Find has no entry because the
    // layout gives it none.
    EXPECT_EQ(panel.valueTypes,
              (std::vector<std::pair<std::string, std::string>>{{"Gauge", "IGauge"}, {"Dial", "IGauge"}}));

    // The description is a pointer to a user-defined type, and only the types the panel names are
    // reachable from it.
    vell::ComPtr<ITypeInfo> info;
    ASSERT_EQ(library->GetTypeInfoOfGuid(kPanelIID, info.ReleaseAndGetAddressOf()), S_OK);
    VARDESC* var = nullptr;
    ASSERT_EQ(info->GetVarDesc(0, &var), S_OK);
    ASSERT_EQ(var->elemdescVar.tdesc.vt, VT_PTR);
    // Copied before ReleaseVarDesc, which frees the description this pointer points into.
    const TYPEDESC pointee = *var->elemdescVar.tdesc.lptdesc;
    info->ReleaseVarDesc(var);
    ASSERT_EQ(pointee.vt, VT_USERDEFINED);
    vell::ComPtr<ITypeInfo> gauge;
    ASSERT_EQ(info->GetRefTypeInfo(pointee.hreftype, gauge.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(vell::test::TypeName(gauge.get()), "IGauge");
    vell::ComPtr<ITypeInfo> gauges;
    // The next handle is not one the panel's descriptions refer to; the failed call also clears
    // the out pointer.
    EXPECT_EQ(info->GetRefTypeInfo(pointee.hreftype + 1, gauges.ReleaseAndGetAddressOf()), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_FALSE(gauges);
}

TEST(TypeLibraryTest, AnObjectThatDescribesItselfHandsOutItsInterfaceAndOneThatDoesNotNone)
{
    DescribedGauge described;
    UINT count = 0;
    EXPECT_EQ(described.GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    vell::ComPtr<ITypeInfo> info;
    ASSERT_EQ(described.GetTypeInfo(0, LOCALE_SYSTEM_DEFAULT, info.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(vell::test::ReadTypeInfo(info.get()).members,
              (std::vector<ReadMember>{{"Level", 1, 0, VT_I4, {}, false}}));
    // Index 1 is past the only type info, and the failure clears the out pointer.
    EXPECT_EQ(described.GetTypeInfo(1, LOCALE_SYSTEM_DEFAULT, info.ReleaseAndGetAddressOf()), DISP_E_BADINDEX);
    EXPECT_FALSE(info);

    SilentGauge silent;
    EXPECT_EQ(silent.GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    // Returns E_NOTIMPL and still clears the out pointer.
    EXPECT_EQ(silent.GetTypeInfo(0, LOCALE_SYSTEM_DEFAULT, info.ReleaseAndGetAddressOf()), E_NOTIMPL);
    EXPECT_FALSE(info);
}
