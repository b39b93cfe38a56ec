// The slots of the contract's interfaces in the order the servers and clients built apart agree
// on: each operation is called through a stand-in object whose table of functions records which
// slot a call lands in, and the slots must follow the list below, operation by operation.
#include "RUX/IVellDraw.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

// Slot number written by whichever RecordSlot instance a call reaches. The table holds plain
// function addresses with no room for state, so this global is the only way the slot gets back to
// SlotsHit. A value of -1 means that no table entry ran.
int g_slot = -1;

// Slot 0 is the first function of the table: QueryInterface, AddRef and Release take 0 to 2.
template <int kSlot>
HRESULT RecordSlot(void*)
{
    // Only the object pointer is declared as a parameter, so one signature serves every slot. The
    // further arguments an interface method passes are never read here, which is why the Zero
    // values in the wrappers never matter.
    g_slot = kSlot;
    // Returned as success, so a caller that looks at the result carries on. Every wrapper below
    // discards it anyway.
    return S_OK;
}

// Expands to one RecordSlot instance per index, in index order, so entry k of the array is the
// function that records k. With index_sequence<0, 1, 2>, for example, the array is
// {&RecordSlot<0>, &RecordSlot<1>, &RecordSlot<2>}.
template <std::size_t... kSlots>
constexpr std::array<const void*, sizeof...(kSlots)> SlotTable(std::index_sequence<kSlots...>)
{
    // The instances have a different type from every interface method, so they are stored as bare
    // addresses. The table only has to hold them in slot order, and nothing in this file calls
    // through the array directly.
    return {reinterpret_cast<const void*>(&RecordSlot<static_cast<int>(kSlots)>)...};
}

// 64 entries cover slots 0 to 63. The widest list below, IVellDraw3D, reaches slot 52. A method
// placed in slot 64 or beyond would read past this array, so the sequence must grow before any
// checked interface gets that deep.
const auto kTable = SlotTable(std::make_index_sequence<64>());

// An object as the calling convention sees one: a pointer to its table of functions.
struct StandIn {
    // A call through an interface pointer reads the object's first pointer-sized word as its
    // function table and takes entry k for slot k. That is why this field must stay the first and
    // only member, and why it points at kTable.
    const void* const* table = kTable.data();
};

// A value-initialised argument of any parameter type: nullptr for pointers, zero for numbers and
// zeroed members for structs. It only lets a wrapper spell out a call that matches the interface's
// declaration, since RecordSlot never reads it.
template <class T>
T Zero()
{
    return T{};
}

// One operation to check. name is both what SlotsHit writes into the slot the call reaches and
// what Expected lists at the position the operation should have, so the string itself is never
// compared with the method's real name.
struct Call {
    const char* name;
    // Takes the object as void* so that one list type can hold wrappers for every interface. Each
    // wrapper casts it back to its own interface before calling.
    void (*call)(void* object);
};

// The calls go through the interface as a client's do; the stand-in is no object of the
// interface's type, which the sanitizer's dynamic type check would report.
#define VELL_SLOT_CALL __attribute__((no_sanitize("vptr")))

// Builds the order the slots really have: place k holds the name of the call that reached slot k.
// For the seven IVellDraw calls the vector has ten places, and EnumDrivers must fill place 3 and
// Shutdown place 9.
std::vector<std::string> SlotsHit(const std::vector<Call>& calls)
{
    // One object serves every call in the list, because a call changes nothing in it; only g_slot
    // is written.
    StandIn standIn;
    // Places that no call reaches keep "?". A slot that two calls share, or that none reaches,
    // therefore shows up in the comparison with Expected instead of passing unnoticed.
    std::vector<std::string> order(calls.size() + 3, "?");
    // Set by hand because the lists never call the first three methods, and the guard below keeps
    // every call from overwriting them; Expected starts with the same three names, so these places
    // always agree.
    order[0] = "QueryInterface";
    order[1] = "AddRef";
    order[2] = "Release";
    for (const Call& call : calls) {
        // Reset before each call so that a call which never reaches the table cannot inherit the
        // slot recorded by the call before it.
        g_slot = -1;
        call.call(&standIn);
        // A slot below 3 or past the last place has nowhere to be written, so the name is dropped
        // and its own place stays "?". If one method were inserted mid-interface, every later call
        // would land one slot higher. The last would pass the end, and the comparison would show
        // the shift.
        if (g_slot >= 3 && g_slot < static_cast<int>(order.size()))
            order[g_slot] = call.name;
    }
    return order;
}

// The order the list claims: the three IUnknown names, then each call's name in list order, so an
// operation's position in its list plus 3 is the slot it must reach. It has the same length as the
// result of SlotsHit, so any mismatch is a name out of place or a "?".
std::vector<std::string> Expected(const std::vector<Call>& calls)
{
    std::vector<std::string> order{"QueryInterface", "AddRef", "Release"};
    // Names are copied from the Call entries on both sides. A Call that pairs a name with the
    // wrong wrapper therefore mislabels that slot without failing; what is checked is only which
    // slot each wrapper's call lands in.
    for (const Call& call : calls)
        order.push_back(call.name);
    return order;
}

VELL_SLOT_CALL void IVellDraw_EnumDrivers(void* object)
{
    // Each wrapper makes one call through its interface as a client's code would, so the slot the
    // compiler takes from the interface's declaration is the slot recorded. The arguments only
    // satisfy the parameter list.
    static_cast<IVellDraw*>(object)->EnumDrivers(Zero<ULONG>());
}
VELL_SLOT_CALL void IVellDraw_SetActiveMode(void* object)
{
    static_cast<IVellDraw*>(object)->SetActiveMode(Zero<ULONG>());
}
VELL_SLOT_CALL void IVellDraw_Initialize(void* object)
{
    // IVellDraw's Initialize takes no argument, while the 2D and 3D ones take a LONG. A wrapper
    // with the wrong argument count would not compile against its interface, so each one follows
    // its own declaration.
    static_cast<IVellDraw*>(object)->Initialize();
}
VELL_SLOT_CALL void IVellDraw_SetPalette(void* object)
{
    // This SetPalette takes a colour array and a count, whereas the 2D and 3D ones take an
    // IUnknown pointer. Only the slot within each interface is checked, so shared names need not
    // share a slot.
    static_cast<IVellDraw*>(object)->SetPalette(Zero<ULONG*>(), Zero<ULONG>());
}
VELL_SLOT_CALL void IVellDraw_GetVellDraw2D(void* object)
{
    // Out parameters get nullptr. Nothing is written through them, because the function that runs
    // ignores every argument after the object.
    static_cast<IVellDraw*>(object)->GetVellDraw2D(Zero<IVellDraw2D**>());
}
VELL_SLOT_CALL void IVellDraw_GetVellDraw3D(void* object)
{
    static_cast<IVellDraw*>(object)->GetVellDraw3D(Zero<IVellDraw3D**>());
}
VELL_SLOT_CALL void IVellDraw_Shutdown(void* object)
{
    static_cast<IVellDraw*>(object)->Shutdown();
}

VELL_SLOT_CALL void IVellDraw2D_Initialize(void* object)
{
    // The 2D list is checked on its own from slot 3 on. Names it shares with other interfaces,
    // such as Initialize, Shutdown or ExportBitmap, may sit in a different slot there without
    // conflict.
    static_cast<IVellDraw2D*>(object)->Initialize(Zero<LONG>());
}
VELL_SLOT_CALL void IVellDraw2D_Redraw(void* object)
{
    static_cast<IVellDraw2D*>(object)->Redraw();
}
VELL_SLOT_CALL void IVellDraw2D_Update(void* object)
{
    static_cast<IVellDraw2D*>(object)->Update(Zero<LONG>());
}
VELL_SLOT_CALL void IVellDraw2D_Shutdown(void* object)
{
    static_cast<IVellDraw2D*>(object)->Shutdown();
}
VELL_SLOT_CALL void IVellDraw2D_ClearLayout(void* object)
{
    // The 2D ClearLayout takes no argument, while the 3D one takes a LONG. Both still reach slot 7
    // of their own tables, the fifth operation after Release.
    static_cast<IVellDraw2D*>(object)->ClearLayout();
}
VELL_SLOT_CALL void IVellDraw2D_DrawVertex(void* object)
{
    static_cast<IVellDraw2D*>(object)->DrawVertex(Zero<tagVertex>(), Zero<LONG>());
}
VELL_SLOT_CALL void IVellDraw2D_DrawLine(void* object)
{
    static_cast<IVellDraw2D*>(object)->DrawLine(Zero<tagVertex>(), Zero<tagVertex>(), Zero<LONG>());
}
VELL_SLOT_CALL void IVellDraw2D_DrawFilledRect(void* object)
{
    static_cast<IVellDraw2D*>(object)->DrawFilledRect(Zero<tagVertex>(), Zero<tagVertex>(), Zero<ULONG>(),
                                                      Zero<ULONG>(), Zero<LONG>());
}
VELL_SLOT_CALL void IVellDraw2D_DrawBitmap(void* object)
{
    static_cast<IVellDraw2D*>(object)->DrawBitmap(Zero<tagVertex>(), Zero<tagVertex>(), Zero<ULONG>(), Zero<LONG>(),
                                                  Zero<LONG>());
}
VELL_SLOT_CALL void IVellDraw2D_DrawBitmap2(void* object)
{
    static_cast<IVellDraw2D*>(object)->DrawBitmap2(Zero<tagVertex>(), Zero<ULONG>(), Zero<LONG>(), Zero<LONG>());
}
VELL_SLOT_CALL void IVellDraw2D_DrawString(void* object)
{
    static_cast<IVellDraw2D*>(object)->DrawString(Zero<BSTR>(), Zero<tagVertex>(), Zero<tagVertex>(), Zero<LONG>(),
                                                  Zero<LONG>());
}
VELL_SLOT_CALL void IVellDraw2D_DrawString2(void* object)
{
    static_cast<IVellDraw2D*>(object)->DrawString2(Zero<BSTR>(), Zero<tagVertex>(), Zero<LONG>(), Zero<LONG>());
}
VELL_SLOT_CALL void IVellDraw2D_SetBackgroundColor(void* object)
{
    static_cast<IVellDraw2D*>(object)->SetBackgroundColor(Zero<ULONG>());
}
VELL_SLOT_CALL void IVellDraw2D_CreateSurface(void* object)
{
    // The 2D CreateSurface takes eight arguments, one LONG more than the 3D one. Each wrapper
    // follows its own declaration, since only the slot reached is recorded.
    static_cast<IVellDraw2D*>(object)->CreateSurface(Zero<double*>(), Zero<tagDoubleRect>(), Zero<double>(),
                                                     Zero<double>(), Zero<ULONG>(), Zero<ULONG>(), Zero<ULONG*>(),
                                                     Zero<LONG>());
}
VELL_SLOT_CALL void IVellDraw2D_DestroySurface(void* object)
{
    static_cast<IVellDraw2D*>(object)->DestroySurface();
}
VELL_SLOT_CALL void IVellDraw2D_SetViewRect(void* object)
{
    static_cast<IVellDraw2D*>(object)->SetViewRect(Zero<tagVertex>(), Zero<tagVertex>());
}
VELL_SLOT_CALL void IVellDraw2D_GetViewRect(void* object)
{
    static_cast<IVellDraw2D*>(object)->GetViewRect(Zero<tagVertex*>(), Zero<tagVertex*>());
}
VELL_SLOT_CALL void IVellDraw2D_SetClippingRect(void* object)
{
    static_cast<IVellDraw2D*>(object)->SetClippingRect(Zero<tagRECT>());
}
VELL_SLOT_CALL void IVellDraw2D_ScreenToData(void* object)
{
    // 2D ScreenToData takes three arguments, while the 3D one takes an int by value before its int
    // pointer. The two are separate entries in separate tables.
    static_cast<IVellDraw2D*>(object)->ScreenToData(Zero<tagPOINT>(), Zero<tagVertex*>(), Zero<int*>());
}
VELL_SLOT_CALL void IVellDraw2D_DataToScreen(void* object)
{
    static_cast<IVellDraw2D*>(object)->DataToScreen(Zero<tagPOINT*>(), Zero<tagVertex>(), Zero<int*>());
}
VELL_SLOT_CALL void IVellDraw2D_GetDataRange(void* object)
{
    static_cast<IVellDraw2D*>(object)->GetDataRange(Zero<tagVertex*>(), Zero<tagVertex*>());
}
VELL_SLOT_CALL void IVellDraw2D_GetScaledZValueForColor(void* object)
{
    static_cast<IVellDraw2D*>(object)->GetScaledZValueForColor(Zero<ULONG>(), Zero<double*>());
}
VELL_SLOT_CALL void IVellDraw2D_PolyLine(void* object)
{
    static_cast<IVellDraw2D*>(object)->PolyLine(Zero<tagVertex*>(), Zero<ULONG>(), Zero<ULONG>(), Zero<LONG>());
}
VELL_SLOT_CALL void IVellDraw2D_HardCoreSetSurfacePixel(void* object)
{
    static_cast<IVellDraw2D*>(object)->HardCoreSetSurfacePixel(Zero<double>(), Zero<double>(), Zero<ULONG>(),
                                                               Zero<ULONG*>());
}
VELL_SLOT_CALL void IVellDraw2D_GetScreenRange(void* object)
{
    static_cast<IVellDraw2D*>(object)->GetScreenRange(Zero<tagVertex*>(), Zero<tagVertex*>());
}
VELL_SLOT_CALL void IVellDraw2D_GetVisibleRange(void* object)
{
    static_cast<IVellDraw2D*>(object)->GetVisibleRange(Zero<tagVertex*>(), Zero<tagVertex*>());
}
VELL_SLOT_CALL void IVellDraw2D_GetTextExtent(void* object)
{
    static_cast<IVellDraw2D*>(object)->GetTextExtent(Zero<BSTR>(), Zero<LONG>(), Zero<tagSIZE*>());
}
VELL_SLOT_CALL void IVellDraw2D_GetSurfacePixelDimensions(void* object)
{
    static_cast<IVellDraw2D*>(object)->GetSurfacePixelDimensions(Zero<ULONG*>(), Zero<ULONG*>());
}
VELL_SLOT_CALL void IVellDraw2D_ExportBitmap(void* object)
{
    static_cast<IVellDraw2D*>(object)->ExportBitmap(Zero<LONG*>(), Zero<LONG>(), Zero<ULONG>(), Zero<ULONG>());
}
VELL_SLOT_CALL void IVellDraw2D_ExportEMF(void* object)
{
    static_cast<IVellDraw2D*>(object)->ExportEMF(Zero<LONG*>(), Zero<LONG>(), Zero<ULONG>(), Zero<ULONG>());
}
VELL_SLOT_CALL void IVellDraw2D_SetPalette(void* object)
{
    static_cast<IVellDraw2D*>(object)->SetPalette(Zero<IUnknown*>());
}
VELL_SLOT_CALL void IVellDraw2D_ShowSurface(void* object)
{
    static_cast<IVellDraw2D*>(object)->ShowSurface(Zero<ULONG>());
}
VELL_SLOT_CALL void IVellDraw2D_HardCoreSetSurfacePixel2(void* object)
{
    static_cast<IVellDraw2D*>(object)->HardCoreSetSurfacePixel2(Zero<tagVertex*>(), Zero<ULONG>());
}
VELL_SLOT_CALL void IVellDraw2D_DrawCurve(void* object)
{
    static_cast<IVellDraw2D*>(object)->DrawCurve(Zero<tagVertex*>(), Zero<ULONG>(), Zero<ULONG>(), Zero<ULONG>(),
                                                 Zero<ULONG>(), Zero<LONG>());
}
VELL_SLOT_CALL void IVellDraw2D_SetDataRange(void* object)
{
    static_cast<IVellDraw2D*>(object)->SetDataRange(Zero<tagVertex>(), Zero<tagVertex>());
}
VELL_SLOT_CALL void IVellDraw2D_DrawCircle(void* object)
{
    // Last of the 36 2D operations, so it must land in slot 38.
    static_cast<IVellDraw2D*>(object)->DrawCircle(Zero<tagVertex>(), Zero<double>());
}

VELL_SLOT_CALL void IVellDraw3D_Initialize(void* object)
{
    // The 3D wrappers cover the widest interface checked here, with slots 3 to 52.
    static_cast<IVellDraw3D*>(object)->Initialize(Zero<LONG>());
}
VELL_SLOT_CALL void IVellDraw3D_Redraw(void* object)
{
    static_cast<IVellDraw3D*>(object)->Redraw();
}
VELL_SLOT_CALL void IVellDraw3D_Update(void* object)
{
    static_cast<IVellDraw3D*>(object)->Update(Zero<LONG>());
}
VELL_SLOT_CALL void IVellDraw3D_Shutdown(void* object)
{
    static_cast<IVellDraw3D*>(object)->Shutdown();
}
VELL_SLOT_CALL void IVellDraw3D_ClearLayout(void* object)
{
    // The LONG here is the parameter that the 2D ClearLayout does not have. Its zero value never
    // reaches an implementation.
    static_cast<IVellDraw3D*>(object)->ClearLayout(Zero<LONG>());
}
VELL_SLOT_CALL void IVellDraw3D_DrawVertex(void* object)
{
    static_cast<IVellDraw3D*>(object)->DrawVertex(Zero<tagVertex>(), Zero<int>());
}
VELL_SLOT_CALL void IVellDraw3D_DrawLine(void* object)
{
    static_cast<IVellDraw3D*>(object)->DrawLine(Zero<tagVertex>(), Zero<tagVertex>(), Zero<int>());
}
VELL_SLOT_CALL void IVellDraw3D_DrawPolyLine(void* object)
{
    static_cast<IVellDraw3D*>(object)->DrawPolyLine(Zero<tagVertex*>(), Zero<ULONG>(), Zero<ULONG>(), Zero<int>(),
                                                    Zero<int>());
}
VELL_SLOT_CALL void IVellDraw3D_DrawString(void* object)
{
    static_cast<IVellDraw3D*>(object)->DrawString(Zero<BSTR>(), Zero<tagVertex>(), Zero<ULONG>(), Zero<int>());
}
VELL_SLOT_CALL void IVellDraw3D_DrawCircle(void* object)
{
    static_cast<IVellDraw3D*>(object)->DrawCircle(Zero<tagVertex>(), Zero<double>());
}
VELL_SLOT_CALL void IVellDraw3D_SetBackgroundColor(void* object)
{
    static_cast<IVellDraw3D*>(object)->SetBackgroundColor(Zero<ULONG>());
}
VELL_SLOT_CALL void IVellDraw3D_GetTextExtent(void* object)
{
    static_cast<IVellDraw3D*>(object)->GetTextExtent(Zero<BSTR>(), Zero<LONG>(), Zero<tagSIZE*>());
}
VELL_SLOT_CALL void IVellDraw3D_ExportBitmap(void* object)
{
    static_cast<IVellDraw3D*>(object)->ExportBitmap(Zero<LONG*>(), Zero<LONG>(), Zero<ULONG>(), Zero<ULONG>());
}
VELL_SLOT_CALL void IVellDraw3D_ExportEMF(void* object)
{
    static_cast<IVellDraw3D*>(object)->ExportEMF(Zero<LONG*>(), Zero<LONG>(), Zero<ULONG>(), Zero<ULONG>());
}
VELL_SLOT_CALL void IVellDraw3D_CreateSurface(void* object)
{
    static_cast<IVellDraw3D*>(object)->CreateSurface(Zero<double*>(), Zero<tagDoubleRect>(), Zero<double>(),
                                                     Zero<double>(), Zero<ULONG>(), Zero<ULONG>(), Zero<ULONG*>());
}
VELL_SLOT_CALL void IVellDraw3D_DestroySurface(void* object)
{
    static_cast<IVellDraw3D*>(object)->DestroySurface();
}
VELL_SLOT_CALL void IVellDraw3D_DrawObject(void* object)
{
    // Ten arguments, the most of any 3D wrapper. Zeros are enough even for the array of columns,
    // because no drawing code runs.
    static_cast<IVellDraw3D*>(object)->DrawObject(Zero<double**>(), Zero<LONG>(), Zero<LONG>(), Zero<double>(),
                                                  Zero<double>(), Zero<double>(), Zero<double>(), Zero<int>(),
                                                  Zero<int>(), Zero<int>());
}
VELL_SLOT_CALL void IVellDraw3D_Reset(void* object)
{
    static_cast<IVellDraw3D*>(object)->Reset();
}
VELL_SLOT_CALL void IVellDraw3D_ScreenToData(void* object)
{
    static_cast<IVellDraw3D*>(object)->ScreenToData(Zero<tagPOINT>(), Zero<tagVertex*>(), Zero<int>(), Zero<int*>());
}
// The 3D ScreenToData and DataToScreen sit in slots 21 and 22. A swap between them would show as
// two names exchanged in the compared vectors.
VELL_SLOT_CALL void IVellDraw3D_DataToScreen(void* object)
{
    static_cast<IVellDraw3D*>(object)->DataToScreen(Zero<tagPOINT*>(), Zero<tagVertex>(), Zero<int*>(), Zero<int>());
}
VELL_SLOT_CALL void IVellDraw3D_NearestPoint(void* object)
{
    static_cast<IVellDraw3D*>(object)->NearestPoint(Zero<tagPOINT>(), Zero<tagVertex>(), Zero<tagVertex>(),
                                                    Zero<tagVertex*>());
}
VELL_SLOT_CALL void IVellDraw3D_GetDataRange(void* object)
{
    static_cast<IVellDraw3D*>(object)->GetDataRange(Zero<tagVertex*>(), Zero<tagVertex*>());
}
VELL_SLOT_CALL void IVellDraw3D_SetDataRange(void* object)
{
    static_cast<IVellDraw3D*>(object)->SetDataRange(Zero<tagVertex>(), Zero<tagVertex>());
}
VELL_SLOT_CALL void IVellDraw3D_GetVisibleRange(void* object)
{
    static_cast<IVellDraw3D*>(object)->GetVisibleRange(Zero<tagVertex*>(), Zero<tagVertex*>());
}
VELL_SLOT_CALL void IVellDraw3D_SetVisibleRange(void* object)
{
    static_cast<IVellDraw3D*>(object)->SetVisibleRange(Zero<tagVertex>(), Zero<tagVertex>());
}
VELL_SLOT_CALL void IVellDraw3D_Roll(void* object)
{
    static_cast<IVellDraw3D*>(object)->Roll(Zero<double>());
}
VELL_SLOT_CALL void IVellDraw3D_Rotate(void* object)
{
    static_cast<IVellDraw3D*>(object)->Rotate(Zero<double>(), Zero<double>());
}
VELL_SLOT_CALL void IVellDraw3D_Move(void* object)
{
    static_cast<IVellDraw3D*>(object)->Move(Zero<double>(), Zero<double>(), Zero<double>());
}
VELL_SLOT_CALL void IVellDraw3D_RotateWorld(void* object)
{
    static_cast<IVellDraw3D*>(object)->RotateWorld(Zero<double>(), Zero<double>());
}
VELL_SLOT_CALL void IVellDraw3D_MoveWorld(void* object)
{
    static_cast<IVellDraw3D*>(object)->MoveWorld(Zero<double>(), Zero<double>(), Zero<double>());
}
VELL_SLOT_CALL void IVellDraw3D_Home(void* object)
{
    // Home takes nothing and lands in slot 33, between MoveWorld and GetGraphAngles.
    static_cast<IVellDraw3D*>(object)->Home();
}
VELL_SLOT_CALL void IVellDraw3D_GetGraphAngles(void* object)
{
    static_cast<IVellDraw3D*>(object)->GetGraphAngles(Zero<double*>(), Zero<double*>(), Zero<double*>());
}
VELL_SLOT_CALL void IVellDraw3D_SetGraphAngles(void* object)
{
    static_cast<IVellDraw3D*>(object)->SetGraphAngles(Zero<double>(), Zero<double>(), Zero<double>());
}
VELL_SLOT_CALL void IVellDraw3D_SetPalette(void* object)
{
    static_cast<IVellDraw3D*>(object)->SetPalette(Zero<IUnknown*>());
}
VELL_SLOT_CALL void IVellDraw3D_ToggleGrid(void* object)
{
    static_cast<IVellDraw3D*>(object)->ToggleGrid(Zero<int>());
}
VELL_SLOT_CALL void IVellDraw3D_LogZScale(void* object)
{
    static_cast<IVellDraw3D*>(object)->LogZScale(Zero<int>());
}
VELL_SLOT_CALL void IVellDraw3D_GetCamPos(void* object)
{
    static_cast<IVellDraw3D*>(object)->GetCamPos(Zero<tagVertex*>());
}
VELL_SLOT_CALL void IVellDraw3D_SetCamPos(void* object)
{
    static_cast<IVellDraw3D*>(object)->SetCamPos(Zero<tagVertex>());
}
VELL_SLOT_CALL void IVellDraw3D_GetCamCoi(void* object)
{
    static_cast<IVellDraw3D*>(object)->GetCamCoi(Zero<tagVertex*>());
}
VELL_SLOT_CALL void IVellDraw3D_SetCamCoi(void* object)
{
    static_cast<IVellDraw3D*>(object)->SetCamCoi(Zero<tagVertex>());
}
VELL_SLOT_CALL void IVellDraw3D_GetCamAzimuth(void* object)
{
    // The camera getters and setters pass float, where Roll, Rotate and Move pass double. The
    // wrappers must use each declared type to compile, not to reach the slot.
    static_cast<IVellDraw3D*>(object)->GetCamAzimuth(Zero<float*>());
}
VELL_SLOT_CALL void IVellDraw3D_SetCamAzimuth(void* object)
{
    static_cast<IVellDraw3D*>(object)->SetCamAzimuth(Zero<float>());
}
VELL_SLOT_CALL void IVellDraw3D_GetCamElevation(void* object)
{
    static_cast<IVellDraw3D*>(object)->GetCamElevation(Zero<float*>());
}
VELL_SLOT_CALL void IVellDraw3D_SetCamElevation(void* object)
{
    static_cast<IVellDraw3D*>(object)->SetCamElevation(Zero<float>());
}
VELL_SLOT_CALL void IVellDraw3D_GetCamRoll(void* object)
{
    static_cast<IVellDraw3D*>(object)->GetCamRoll(Zero<float*>());
}
VELL_SLOT_CALL void IVellDraw3D_SetCamRoll(void* object)
{
    static_cast<IVellDraw3D*>(object)->SetCamRoll(Zero<float>());
}
VELL_SLOT_CALL void IVellDraw3D_GetCamDistance(void* object)
{
    static_cast<IVellDraw3D*>(object)->GetCamDistance(Zero<float*>());
}
VELL_SLOT_CALL void IVellDraw3D_SetCamDistance(void* object)
{
    static_cast<IVellDraw3D*>(object)->SetCamDistance(Zero<float>());
}
VELL_SLOT_CALL void IVellDraw3D_GetArray(void* object)
{
    static_cast<IVellDraw3D*>(object)->GetArray(Zero<float*>());
}
VELL_SLOT_CALL void IVellDraw3D_SetArray(void* object)
{
    // SetArray is the deepest slot checked in this file, 52. It still falls within kTable's 64
    // entries.
    static_cast<IVellDraw3D*>(object)->SetArray(Zero<float*>());
}

VELL_SLOT_CALL void IVellDrawEngine_InitializeEngine(void* object)
{
    // The engine, canvas, surface, palette and viewport wrappers follow the same pattern. Each of
    // their lists is checked from slot 3 on, right after the three IUnknown methods.
    static_cast<IVellDrawEngine*>(object)->InitializeEngine(Zero<LONG>());
}
VELL_SLOT_CALL void IVellDrawEngine_ShutdownEngine(void* object)
{
    static_cast<IVellDrawEngine*>(object)->ShutdownEngine();
}
VELL_SLOT_CALL void IVellDrawEngine_UpdateEngine(void* object)
{
    static_cast<IVellDrawEngine*>(object)->UpdateEngine(Zero<LONG>());
}
VELL_SLOT_CALL void IVellDrawEngine_RenderScene(void* object)
{
    static_cast<IVellDrawEngine*>(object)->RenderScene();
}
VELL_SLOT_CALL void IVellDrawEngine_QueryEngine(void* object)
{
    static_cast<IVellDrawEngine*>(object)->QueryEngine(Zero<IUnknown**>(), Zero<ULONG>());
}
VELL_SLOT_CALL void IVellDrawEngine_AddSurface(void* object)
{
    static_cast<IVellDrawEngine*>(object)->AddSurface(Zero<IUnknown*>());
}
VELL_SLOT_CALL void IVellDrawEngine_RenderSurfaces(void* object)
{
    // The canvas pointer is nullptr, and no engine code runs. The call exists only so that the
    // compiler picks RenderSurfaces' slot.
    static_cast<IVellDrawEngine*>(object)->RenderSurfaces(Zero<IVellDrawCanvas*>());
}
VELL_SLOT_CALL void IVellDrawEngine_RenderCanvas(void* object)
{
    static_cast<IVellDrawEngine*>(object)->RenderCanvas();
}
VELL_SLOT_CALL void IVellDrawEngine_ClearLayout(void* object)
{
    static_cast<IVellDrawEngine*>(object)->ClearLayout();
}
VELL_SLOT_CALL void IVellDrawEngine_SetCanvasRange(void* object)
{
    static_cast<IVellDrawEngine*>(object)->SetCanvasRange(Zero<tagRECT>(), Zero<tagDoubleRect>());
}
VELL_SLOT_CALL void IVellDrawEngine_GetDataRange(void* object)
{
    static_cast<IVellDrawEngine*>(object)->GetDataRange(Zero<tagVertex*>(), Zero<tagVertex*>());
}
VELL_SLOT_CALL void IVellDrawEngine_SetViewRect(void* object)
{
    static_cast<IVellDrawEngine*>(object)->SetViewRect(Zero<tagVertex>(), Zero<tagVertex>());
}
VELL_SLOT_CALL void IVellDrawEngine_GetViewRect(void* object)
{
    static_cast<IVellDrawEngine*>(object)->GetViewRect(Zero<tagVertex*>(), Zero<tagVertex*>());
}
VELL_SLOT_CALL void IVellDrawEngine_DestroySurface(void* object)
{
    static_cast<IVellDrawEngine*>(object)->DestroySurface();
}
VELL_SLOT_CALL void IVellDrawEngine_GetScreenOffset(void* object)
{
    static_cast<IVellDrawEngine*>(object)->GetScreenOffset(Zero<tagRECT*>());
}
VELL_SLOT_CALL void IVellDrawEngine_SetScreenOffset(void* object)
{
    static_cast<IVellDrawEngine*>(object)->SetScreenOffset(Zero<tagRECT>());
}
VELL_SLOT_CALL void IVellDrawEngine_ExportBitmap(void* object)
{
    static_cast<IVellDrawEngine*>(object)->ExportBitmap(Zero<LONG*>(), Zero<LONG>(), Zero<ULONG>(), Zero<ULONG>());
}
VELL_SLOT_CALL void IVellDrawEngine_ExportEMF(void* object)
{
    static_cast<IVellDrawEngine*>(object)->ExportEMF(Zero<LONG*>(), Zero<LONG>(), Zero<ULONG>(), Zero<ULONG>());
}
VELL_SLOT_CALL void IVellDrawEngine_ShowSurface(void* object)
{
    static_cast<IVellDrawEngine*>(object)->ShowSurface(Zero<ULONG>());
}
VELL_SLOT_CALL void IVellDrawEngine_SetDataRange(void* object)
{
    static_cast<IVellDrawEngine*>(object)->SetDataRange(Zero<tagVertex>(), Zero<tagVertex>());
}

VELL_SLOT_CALL void IVellDrawCanvas_CreateCanvas(void* object)
{
    // CreateCanvas is the first canvas operation, so it must reach slot 3.
    static_cast<IVellDrawCanvas*>(object)->CreateCanvas(Zero<tagRECT>(), Zero<IVellDrawEngine*>());
}
VELL_SLOT_CALL void IVellDrawCanvas_UpdateCanvas(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->UpdateCanvas(Zero<tagRECT>());
}
VELL_SLOT_CALL void IVellDrawCanvas_DrawCanvas(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->DrawCanvas(Zero<IUnknown**>());
}
VELL_SLOT_CALL void IVellDrawCanvas_DestroyCanvas(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->DestroyCanvas();
}
VELL_SLOT_CALL void IVellDrawCanvas_ClearCanvas(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->ClearCanvas();
}
VELL_SLOT_CALL void IVellDrawCanvas_SetWorldViewport(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->SetWorldViewport(Zero<IVellDrawViewport*>());
}
VELL_SLOT_CALL void IVellDrawCanvas_GetWorldViewport(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->GetWorldViewport(Zero<IVellDrawViewport**>());
}
VELL_SLOT_CALL void IVellDrawCanvas_ScreenToData(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->ScreenToData(Zero<tagPOINT>(), Zero<tagVertex*>(), Zero<int*>());
}
VELL_SLOT_CALL void IVellDrawCanvas_DataToScreen(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->DataToScreen(Zero<tagPOINT*>(), Zero<tagVertex>(), Zero<int*>());
}
VELL_SLOT_CALL void IVellDrawCanvas_DrawVertex(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->DrawVertex(Zero<tagVertex>(), Zero<LONG>());
}
VELL_SLOT_CALL void IVellDrawCanvas_DrawLine(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->DrawLine(Zero<tagVertex>(), Zero<tagVertex>(), Zero<LONG>());
}
VELL_SLOT_CALL void IVellDrawCanvas_DrawString(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->DrawString(Zero<BSTR>(), Zero<tagVertex>(), Zero<tagVertex>(), Zero<LONG>(),
                                                      Zero<LONG>());
}
VELL_SLOT_CALL void IVellDrawCanvas_DrawString2(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->DrawString2(Zero<BSTR>(), Zero<tagVertex>(), Zero<LONG>(), Zero<LONG>());
}
VELL_SLOT_CALL void IVellDrawCanvas_DrawFilledRect(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->DrawFilledRect(Zero<tagVertex>(), Zero<tagVertex>(), Zero<ULONG>(),
                                                          Zero<ULONG>(), Zero<LONG>());
}
VELL_SLOT_CALL void IVellDrawCanvas_DrawBitmap(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->DrawBitmap(Zero<tagVertex>(), Zero<tagVertex>(), Zero<ULONG>(), Zero<LONG>(),
                                                      Zero<LONG>());
}
VELL_SLOT_CALL void IVellDrawCanvas_DrawBitmap2(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->DrawBitmap2(Zero<tagVertex>(), Zero<ULONG>(), Zero<LONG>(), Zero<LONG>());
}
VELL_SLOT_CALL void IVellDrawCanvas_PolyLine(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->PolyLine(Zero<tagVertex*>(), Zero<ULONG>(), Zero<ULONG>(), Zero<LONG>());
}
VELL_SLOT_CALL void IVellDrawCanvas_SetClippingViewport(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->SetClippingViewport(Zero<IVellDrawViewport*>());
}
VELL_SLOT_CALL void IVellDrawCanvas_GetClippingViewport(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->GetClippingViewport(Zero<IVellDrawViewport**>());
}
VELL_SLOT_CALL void IVellDrawCanvas_SetBackgroundColor(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->SetBackgroundColor(Zero<ULONG>());
}
VELL_SLOT_CALL void IVellDrawCanvas_GetTextExtent(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->GetTextExtent(Zero<BSTR>(), Zero<LONG>(), Zero<tagSIZE*>());
}
VELL_SLOT_CALL void IVellDrawCanvas_ExportBitmap(void* object)
{
    // The canvas's ExportBitmap takes one argument where the 2D, 3D and engine ones take four. A
    // name alone tells neither the signature nor the slot.
    static_cast<IVellDrawCanvas*>(object)->ExportBitmap(Zero<LONG*>());
}
VELL_SLOT_CALL void IVellDrawCanvas_ExportMetafile(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->ExportMetafile(Zero<LONG*>(), Zero<LONG>());
}
VELL_SLOT_CALL void IVellDrawCanvas_DrawCurve(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->DrawCurve(Zero<tagVertex*>(), Zero<ULONG>(), Zero<ULONG>(), Zero<ULONG>(),
                                                     Zero<ULONG>(), Zero<LONG>());
}
VELL_SLOT_CALL void IVellDrawCanvas_DrawCircle(void* object)
{
    static_cast<IVellDrawCanvas*>(object)->DrawCircle(Zero<tagVertex>(), Zero<double>());
}

VELL_SLOT_CALL void IVellDrawSurface_CreateSurface(void* object)
{
    // Eleven arguments, among them the engine, palette and viewport the surface would be built
    // with. All are zero, since only the slot reached is recorded.
    static_cast<IVellDrawSurface*>(object)->CreateSurface(
        Zero<IVellDrawEngine*>(), Zero<double*>(), Zero<tagDoubleRect>(), Zero<double>(), Zero<double>(), Zero<ULONG>(),
        Zero<ULONG>(), Zero<IVellDrawPalette*>(), Zero<IVellDrawViewport*>(), Zero<IUnknown*>(), Zero<LONG>());
}
VELL_SLOT_CALL void IVellDrawSurface_SetSurfacePalette(void* object)
{
    static_cast<IVellDrawSurface*>(object)->SetSurfacePalette(Zero<IVellDrawPalette*>());
}
VELL_SLOT_CALL void IVellDrawSurface_DestroySurface(void* object)
{
    static_cast<IVellDrawSurface*>(object)->DestroySurface();
}
VELL_SLOT_CALL void IVellDrawSurface_SetViewport(void* object)
{
    static_cast<IVellDrawSurface*>(object)->SetViewport(Zero<IVellDrawViewport*>());
}
VELL_SLOT_CALL void IVellDrawSurface_GetViewport(void* object)
{
    static_cast<IVellDrawSurface*>(object)->GetViewport(Zero<IVellDrawViewport**>());
}
VELL_SLOT_CALL void IVellDrawSurface_DrawSurface(void* object)
{
    static_cast<IVellDrawSurface*>(object)->DrawSurface(Zero<IVellDrawViewport**>(), Zero<IUnknown**>());
}
VELL_SLOT_CALL void IVellDrawSurface_GetXYZdims(void* object)
{
    static_cast<IVellDrawSurface*>(object)->GetXYZdims(Zero<ULONG*>(), Zero<ULONG*>(), Zero<ULONG*>());
}
VELL_SLOT_CALL void IVellDrawSurface_HardCoreSetSurfacePixel(void* object)
{
    static_cast<IVellDrawSurface*>(object)->HardCoreSetSurfacePixel(Zero<double>(), Zero<double>(), Zero<ULONG>(),
                                                                    Zero<ULONG*>());
}
VELL_SLOT_CALL void IVellDrawSurface_HardCoreSetSurfacePixel2(void* object)
{
    static_cast<IVellDrawSurface*>(object)->HardCoreSetSurfacePixel2(Zero<tagVertex*>(), Zero<ULONG>());
}

VELL_SLOT_CALL void IVellDrawPalette_CreatePalette(void* object)
{
    // The palette's four operations take slots 3 to 6, the same numbers as the viewport's, but
    // each interface has a table of its own.
    static_cast<IVellDrawPalette*>(object)->CreatePalette();
}
VELL_SLOT_CALL void IVellDrawPalette_SetPalette(void* object)
{
    static_cast<IVellDrawPalette*>(object)->SetPalette(Zero<ULONG*>(), Zero<ULONG>());
}
VELL_SLOT_CALL void IVellDrawPalette_GetPalette(void* object)
{
    static_cast<IVellDrawPalette*>(object)->GetPalette(Zero<ULONG**>(), Zero<ULONG*>());
}
VELL_SLOT_CALL void IVellDrawPalette_GetColor(void* object)
{
    static_cast<IVellDrawPalette*>(object)->GetColor(Zero<ULONG>(), Zero<ULONG*>());
}

VELL_SLOT_CALL void IVellDrawViewport_SetFrontRect(void* object)
{
    static_cast<IVellDrawViewport*>(object)->SetFrontRect(Zero<tagDoubleRect>());
}
VELL_SLOT_CALL void IVellDrawViewport_SetBackRect(void* object)
{
    static_cast<IVellDrawViewport*>(object)->SetBackRect(Zero<tagDoubleRect>());
}
VELL_SLOT_CALL void IVellDrawViewport_GetFrontRect(void* object)
{
    static_cast<IVellDrawViewport*>(object)->GetFrontRect(Zero<tagDoubleRect*>());
}
VELL_SLOT_CALL void IVellDrawViewport_GetBackRect(void* object)
{
    static_cast<IVellDrawViewport*>(object)->GetBackRect(Zero<tagDoubleRect*>());
}

TEST(SlotOrderTest, IVellDrawKeepsItsSlots)
{
    // Seven operations, so slots 3 to 9: EnumDrivers must be the first method after Release, and
    // Shutdown the last one checked.
    const std::vector<Call> calls{
        {"EnumDrivers", &IVellDraw_EnumDrivers},     {"SetActiveMode", &IVellDraw_SetActiveMode},
        {"Initialize", &IVellDraw_Initialize},       {"SetPalette", &IVellDraw_SetPalette},
        {"GetVellDraw2D", &IVellDraw_GetVellDraw2D}, {"GetVellDraw3D", &IVellDraw_GetVellDraw3D},
        {"Shutdown", &IVellDraw_Shutdown},
    };
    // Compares whole vectors, so a failure prints both orders in full, with "?" wherever no call
    // reached a slot.
    EXPECT_EQ(SlotsHit(calls), Expected(calls));
}

TEST(SlotOrderTest, IVellDraw2DKeepsItsSlots)
{
    // 36 operations for slots 3 to 38, in the order the table must keep.
    const std::vector<Call> calls{
        {"Initialize", &IVellDraw2D_Initialize},
        {"Redraw", &IVellDraw2D_Redraw},
        {"Update", &IVellDraw2D_Update},
        {"Shutdown", &IVellDraw2D_Shutdown},
        {"ClearLayout", &IVellDraw2D_ClearLayout},
        {"DrawVertex", &IVellDraw2D_DrawVertex},
        {"DrawLine", &IVellDraw2D_DrawLine},
        {"DrawFilledRect", &IVellDraw2D_DrawFilledRect},
        {"DrawBitmap", &IVellDraw2D_DrawBitmap},
        {"DrawBitmap2", &IVellDraw2D_DrawBitmap2},
        {"DrawString", &IVellDraw2D_DrawString},
        {"DrawString2", &IVellDraw2D_DrawString2},
        {"SetBackgroundColor", &IVellDraw2D_SetBackgroundColor},
        {"CreateSurface", &IVellDraw2D_CreateSurface},
        {"DestroySurface", &IVellDraw2D_DestroySurface},
        {"SetViewRect", &IVellDraw2D_SetViewRect},
        {"GetViewRect", &IVellDraw2D_GetViewRect},
        {"SetClippingRect", &IVellDraw2D_SetClippingRect},
        {"ScreenToData", &IVellDraw2D_ScreenToData},
        {"DataToScreen", &IVellDraw2D_DataToScreen},
        {"GetDataRange", &IVellDraw2D_GetDataRange},
        {"GetScaledZValueForColor", &IVellDraw2D_GetScaledZValueForColor},
        {"PolyLine", &IVellDraw2D_PolyLine},
        {"HardCoreSetSurfacePixel", &IVellDraw2D_HardCoreSetSurfacePixel},
        {"GetScreenRange", &IVellDraw2D_GetScreenRange},
        {"GetVisibleRange", &IVellDraw2D_GetVisibleRange},
        {"GetTextExtent", &IVellDraw2D_GetTextExtent},
        {"GetSurfacePixelDimensions", &IVellDraw2D_GetSurfacePixelDimensions},
        {"ExportBitmap", &IVellDraw2D_ExportBitmap},
        {"ExportEMF", &IVellDraw2D_ExportEMF},
        {"SetPalette", &IVellDraw2D_SetPalette},
        {"ShowSurface", &IVellDraw2D_ShowSurface},
        {"HardCoreSetSurfacePixel2", &IVellDraw2D_HardCoreSetSurfacePixel2},
        {"DrawCurve", &IVellDraw2D_DrawCurve},
        {"SetDataRange", &IVellDraw2D_SetDataRange},
        {"DrawCircle", &IVellDraw2D_DrawCircle},
    };
    EXPECT_EQ(SlotsHit(calls), Expected(calls));
}

TEST(SlotOrderTest, IVellDraw3DKeepsItsSlots)
{
    // 50 operations for slots 3 to 52. kTable's 64 entries leave room for eleven more slots before
    // the index sequence has to grow.
    const std::vector<Call> calls{
        {"Initialize", &IVellDraw3D_Initialize},
        {"Redraw", &IVellDraw3D_Redraw},
        {"Update", &IVellDraw3D_Update},
        {"Shutdown", &IVellDraw3D_Shutdown},
        {"ClearLayout", &IVellDraw3D_ClearLayout},
        {"DrawVertex", &IVellDraw3D_DrawVertex},
        {"DrawLine", &IVellDraw3D_DrawLine},
        {"DrawPolyLine", &IVellDraw3D_DrawPolyLine},
        {"DrawString", &IVellDraw3D_DrawString},
        {"DrawCircle", &IVellDraw3D_DrawCircle},
        {"SetBackgroundColor", &IVellDraw3D_SetBackgroundColor},
        {"GetTextExtent", &IVellDraw3D_GetTextExtent},
        {"ExportBitmap", &IVellDraw3D_ExportBitmap},
        {"ExportEMF", &IVellDraw3D_ExportEMF},
        {"CreateSurface", &IVellDraw3D_CreateSurface},
        {"DestroySurface", &IVellDraw3D_DestroySurface},
        {"DrawObject", &IVellDraw3D_DrawObject},
        {"Reset", &IVellDraw3D_Reset},
        {"ScreenToData", &IVellDraw3D_ScreenToData},
        {"DataToScreen", &IVellDraw3D_DataToScreen},
        {"NearestPoint", &IVellDraw3D_NearestPoint},
        {"GetDataRange", &IVellDraw3D_GetDataRange},
        {"SetDataRange", &IVellDraw3D_SetDataRange},
        {"GetVisibleRange", &IVellDraw3D_GetVisibleRange},
        {"SetVisibleRange", &IVellDraw3D_SetVisibleRange},
        {"Roll", &IVellDraw3D_Roll},
        {"Rotate", &IVellDraw3D_Rotate},
        {"Move", &IVellDraw3D_Move},
        {"RotateWorld", &IVellDraw3D_RotateWorld},
        {"MoveWorld", &IVellDraw3D_MoveWorld},
        {"Home", &IVellDraw3D_Home},
        {"GetGraphAngles", &IVellDraw3D_GetGraphAngles},
        {"SetGraphAngles", &IVellDraw3D_SetGraphAngles},
        {"SetPalette", &IVellDraw3D_SetPalette},
        {"ToggleGrid", &IVellDraw3D_ToggleGrid},
        {"LogZScale", &IVellDraw3D_LogZScale},
        {"GetCamPos", &IVellDraw3D_GetCamPos},
        {"SetCamPos", &IVellDraw3D_SetCamPos},
        {"GetCamCoi", &IVellDraw3D_GetCamCoi},
        {"SetCamCoi", &IVellDraw3D_SetCamCoi},
        {"GetCamAzimuth", &IVellDraw3D_GetCamAzimuth},
        {"SetCamAzimuth", &IVellDraw3D_SetCamAzimuth},
        {"GetCamElevation", &IVellDraw3D_GetCamElevation},
        {"SetCamElevation", &IVellDraw3D_SetCamElevation},
        {"GetCamRoll", &IVellDraw3D_GetCamRoll},
        {"SetCamRoll", &IVellDraw3D_SetCamRoll},
        {"GetCamDistance", &IVellDraw3D_GetCamDistance},
        {"SetCamDistance", &IVellDraw3D_SetCamDistance},
        {"GetArray", &IVellDraw3D_GetArray},
        {"SetArray", &IVellDraw3D_SetArray},
    };
    EXPECT_EQ(SlotsHit(calls), Expected(calls));
}

TEST(SlotOrderTest, IVellDrawEngineKeepsItsSlots)
{
    // 20 operations for slots 3 to 22, listed two per row in slot order, left entry before right.
    const std::vector<Call> calls{
        {"InitializeEngine", &IVellDrawEngine_InitializeEngine}, {"ShutdownEngine", &IVellDrawEngine_ShutdownEngine},
        {"UpdateEngine", &IVellDrawEngine_UpdateEngine},         {"RenderScene", &IVellDrawEngine_RenderScene},
        {"QueryEngine", &IVellDrawEngine_QueryEngine},           {"AddSurface", &IVellDrawEngine_AddSurface},
        {"RenderSurfaces", &IVellDrawEngine_RenderSurfaces},     {"RenderCanvas", &IVellDrawEngine_RenderCanvas},
        {"ClearLayout", &IVellDrawEngine_ClearLayout},           {"SetCanvasRange", &IVellDrawEngine_SetCanvasRange},
        {"GetDataRange", &IVellDrawEngine_GetDataRange},         {"SetViewRect", &IVellDrawEngine_SetViewRect},
        {"GetViewRect", &IVellDrawEngine_GetViewRect},           {"DestroySurface", &IVellDrawEngine_DestroySurface},
        {"GetScreenOffset", &IVellDrawEngine_GetScreenOffset},   {"SetScreenOffset", &IVellDrawEngine_SetScreenOffset},
        {"ExportBitmap", &IVellDrawEngine_ExportBitmap},         {"ExportEMF", &IVellDrawEngine_ExportEMF},
        {"ShowSurface", &IVellDrawEngine_ShowSurface},           {"SetDataRange", &IVellDrawEngine_SetDataRange},
    };
    EXPECT_EQ(SlotsHit(calls), Expected(calls));
}

TEST(SlotOrderTest, IVellDrawCanvasKeepsItsSlots)
{
    // 25 operations for slots 3 to 27.
    const std::vector<Call> calls{
        {"CreateCanvas", &IVellDrawCanvas_CreateCanvas},
        {"UpdateCanvas", &IVellDrawCanvas_UpdateCanvas},
        {"DrawCanvas", &IVellDrawCanvas_DrawCanvas},
        {"DestroyCanvas", &IVellDrawCanvas_DestroyCanvas},
        {"ClearCanvas", &IVellDrawCanvas_ClearCanvas},
        {"SetWorldViewport", &IVellDrawCanvas_SetWorldViewport},
        {"GetWorldViewport", &IVellDrawCanvas_GetWorldViewport},
        {"ScreenToData", &IVellDrawCanvas_ScreenToData},
        {"DataToScreen", &IVellDrawCanvas_DataToScreen},
        {"DrawVertex", &IVellDrawCanvas_DrawVertex},
        {"DrawLine", &IVellDrawCanvas_DrawLine},
        {"DrawString", &IVellDrawCanvas_DrawString},
        {"DrawString2", &IVellDrawCanvas_DrawString2},
        {"DrawFilledRect", &IVellDrawCanvas_DrawFilledRect},
        {"DrawBitmap", &IVellDrawCanvas_DrawBitmap},
        {"DrawBitmap2", &IVellDrawCanvas_DrawBitmap2},
        {"PolyLine", &IVellDrawCanvas_PolyLine},
        {"SetClippingViewport", &IVellDrawCanvas_SetClippingViewport},
        {"GetClippingViewport", &IVellDrawCanvas_GetClippingViewport},
        {"SetBackgroundColor", &IVellDrawCanvas_SetBackgroundColor},
        {"GetTextExtent", &IVellDrawCanvas_GetTextExtent},
        {"ExportBitmap", &IVellDrawCanvas_ExportBitmap},
        {"ExportMetafile", &IVellDrawCanvas_ExportMetafile},
        {"DrawCurve", &IVellDrawCanvas_DrawCurve},
        {"DrawCircle", &IVellDrawCanvas_DrawCircle},
    };
    EXPECT_EQ(SlotsHit(calls), Expected(calls));
}

TEST(SlotOrderTest, IVellDrawSurfaceKeepsItsSlots)
{
    // Nine operations for slots 3 to 11.
    const std::vector<Call> calls{
        {"CreateSurface", &IVellDrawSurface_CreateSurface},
        {"SetSurfacePalette", &IVellDrawSurface_SetSurfacePalette},
        {"DestroySurface", &IVellDrawSurface_DestroySurface},
        {"SetViewport", &IVellDrawSurface_SetViewport},
        {"GetViewport", &IVellDrawSurface_GetViewport},
        {"DrawSurface", &IVellDrawSurface_DrawSurface},
        {"GetXYZdims", &IVellDrawSurface_GetXYZdims},
        {"HardCoreSetSurfacePixel", &IVellDrawSurface_HardCoreSetSurfacePixel},
        {"HardCoreSetSurfacePixel2", &IVellDrawSurface_HardCoreSetSurfacePixel2},
    };
    EXPECT_EQ(SlotsHit(calls), Expected(calls));
}

TEST(SlotOrderTest, IVellDrawPaletteKeepsItsSlots)
{
    // Four operations for slots 3 to 6.
    const std::vector<Call> calls{
        {"CreatePalette", &IVellDrawPalette_CreatePalette},
        {"SetPalette", &IVellDrawPalette_SetPalette},
        {"GetPalette", &IVellDrawPalette_GetPalette},
        {"GetColor", &IVellDrawPalette_GetColor},
    };
    EXPECT_EQ(SlotsHit(calls), Expected(calls));
}

TEST(SlotOrderTest, IVellDrawViewportKeepsItsSlots)
{
    // Four operations for slots 3 to 6. Front before back and setters before getters is the order
    // the table must keep.
    const std::vector<Call> calls{
        {"SetFrontRect", &IVellDrawViewport_SetFrontRect},
        {"SetBackRect", &IVellDrawViewport_SetBackRect},
        {"GetFrontRect", &IVellDrawViewport_GetFrontRect},
        {"GetBackRect", &IVellDrawViewport_GetBackRect},
    };
    EXPECT_EQ(SlotsHit(calls), Expected(calls));
}

} // namespace
