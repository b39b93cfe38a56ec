// The scene object manager: order, walking, drawing, re-binding, the scene record; and the automation
// collections driven through IDispatch::Invoke.
#include "trivista/CGD_Axis.h"
#include "trivista/CGD_Label.h"
#include "trivista/CGD_Marker.h"
#include "trivista/CGD_Region.h"
#include "trivista/CoLabel.h"
#include "trivista/CoMarker.h"
#include "trivista/CoRegion.h"
#include "trivista/tests/SceneFixture.h"

#include "platform/base/CException.h"
#include "platform/com/DispatchDriver.h"

namespace trivista {

using namespace trivista_test;

namespace {

// A minimal scene object whose Draw appends "draw <name>" to the shared log and whose HitTest
// answers 1 only when x equals its layer. The tests can therefore read the drawing order from the
// log and pick one probe by coordinate.
class Probe final : public CGD_Object {
public:
    // The layer goes into the base's m_nLayer. It sets where the manager files the probe, and it
    // is also the x coordinate at which this probe's HitTest hits.
    Probe(Log& log, std::string name, int layer) : m_log(log), m_name(std::move(name)) { m_nLayer = layer; }
    void Draw() override { m_log.push_back("draw " + m_name); }
    BOOL Properties() override { return FALSE; }
    int HitTest(int x, int) override { return x == m_nLayer ? 1 : 0; }
    void Move(int, int, int, int, UINT, BOOL) override {}

private:
    // Held by reference, so the log must outlive the probe; the fixture's log does.
    Log& m_log;
    std::string m_name;
};

using ObjectManagerTest = SceneFixture;

// The text of a BSTR result, which it frees.
std::string Text(BSTR text)
{
    // The string is copied out before SysFreeString, since the BSTR's memory is gone after the
    // free.
    const std::string value(vell::StringFromBstr(text));
    SysFreeString(text);
    return value;
}

// The fixture already holds the three axes before this Rebind. A second Rebind must leave the
// count at three rather than add another set.
TEST_F(ObjectManagerTest, RebindMakesTheThreeAxesOnce)
{
    EXPECT_EQ(ClassNames(), (std::vector<std::string>{"CGD_Axis", "CGD_Axis", "CGD_Axis"}));
    manager.Rebind(&host, engine, &bar, &palette);
    ASSERT_EQ(ClassNames().size(), 3u);
    // FindObject returns the first object whose class name matches exactly, and FindNextObject
    // continues after the one given. Past the last axis it answers null, and a lower-case name
    // finds nothing.
    CGD_Object* x = manager.FindObject("CGD_Axis");
    CGD_Object* y = manager.FindNextObject("CGD_Axis", x);
    CGD_Object* z = manager.FindNextObject("CGD_Axis", y);
    EXPECT_EQ(manager.FindNextObject("CGD_Axis", z), nullptr);
    EXPECT_EQ(manager.FindObject("cgd_axis"), nullptr);
    EXPECT_EQ(x->GetName(), "X");
    EXPECT_EQ(y->GetName(), "Y");
    EXPECT_EQ(z->GetName(), "Z");
    // The axes stand at unit positions: X at (1, 0, 0), Y with y = 1 and Z with z = 1.
    EXPECT_EQ(std::vector<double>({x->GetX(), x->GetY(), x->GetZ(), y->GetY(), z->GetZ()}),
              std::vector<double>({1, 0, 0, 1, 1}));
    // Rebind hands the palette to the Z axis alone; X keeps none but does share the engine's 2D
    // side.
    EXPECT_EQ(z->m_pPalette, &palette);
    EXPECT_EQ(x->m_pPalette, nullptr);
    EXPECT_EQ(x->m_pVellDraw2D, engine->side2D);
    // The X and Y axes keep a scale row in the info window, the Z axis none.
    EXPECT_EQ(info.Entries().GetCount(), 2);
}

// Objects go in as probe, label, marker, region, axis, region. They come out grouped as four axes,
// two regions, the marker, the label, and last the probe, which lists as "CObject". Within a
// group, the order they were added is kept.
TEST_F(ObjectManagerTest, ObjectsStandByLayerInTheOrderAdded)
{
    manager.AddObject(new Probe(log, "late", 10), FALSE);
    manager.AddObject(new CGD_Label, FALSE);
    manager.AddObject(new CGD_Marker, FALSE);
    manager.AddObject(new CGD_Region, FALSE);
    manager.AddObject(new CGD_Axis, FALSE);
    manager.AddObject(new CGD_Region, FALSE);
    EXPECT_EQ(ClassNames(), (std::vector<std::string>{"CGD_Axis", "CGD_Axis", "CGD_Axis", "CGD_Axis", "CGD_Region",
                                                      "CGD_Region", "CGD_Marker", "CGD_Label", "CObject"}));
    // Each object's m_ListPos records its own POSITION in the list, checked here for the tail.
    EXPECT_EQ(manager.GetObjectList().GetAt(manager.GetObjectList().GetTailPosition())->m_ListPos,
              manager.GetObjectList().GetTailPosition());
}

TEST_F(ObjectManagerTest, GetNextObjectWrapsAndAnswersNullForStrangers)
{
    // A manager with no objects has nothing to walk, so GetNextObject(nullptr) is null.
    CGD_ObjectManager empty;
    EXPECT_EQ(empty.GetNextObject(nullptr), nullptr);

    // Passing nullptr starts the walk at the head. Stepping past the third axis wraps back to the
    // first, while an object the manager does not hold yields null instead.
    CGD_Object* first = manager.GetNextObject(nullptr);
    EXPECT_EQ(first, manager.GetObjectList().GetHead());
    CGD_Object* second = manager.GetNextObject(first);
    CGD_Object* third = manager.GetNextObject(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(manager.GetNextObject(third), first);
    Probe stranger(log, "stranger", 10);
    EXPECT_EQ(manager.GetNextObject(&stranger), nullptr);
    EXPECT_FALSE(manager.Contains(&stranger));
    EXPECT_TRUE(manager.Contains(third));
}

TEST_F(ObjectManagerTest, DrawAllDrawsTheSelectedObjectLastAndHitTestFollowsTheList)
{
    // RemoveAll first, so the list holds only the three probes and the log shows nothing but their
    // drawing.
    manager.RemoveAll();
    auto* selected = new Probe(log, "selected", 3);
    manager.AddObject(new Probe(log, "first", 5), FALSE);
    manager.AddObject(selected, FALSE);
    manager.AddObject(new Probe(log, "last", 7), FALSE);
    selected->SetSelected(TRUE);
    log.clear();
    // DrawAll walks the list but holds the selected object back to the end, so it paints over the
    // others. With first, selected and last, the log reads first, last, selected.
    manager.DrawAll();
    EXPECT_EQ(log, (Log{"draw first", "draw last", "draw selected"}));
    EXPECT_EQ(manager.GetSelectedObject(), selected);
    // HitTest asks each object in list order; only the probe with layer 3 answers x = 3, and no
    // probe answers x = 4.
    EXPECT_EQ(manager.HitTest(3, 0), selected);
    EXPECT_EQ(manager.HitTest(4, 0), nullptr);

    // Removing a stranger only redraws; removing a member deletes it.
    Probe stranger(log, "stranger", 10);
    log.clear();
    // The stranger lives on the stack and is not held, so the manager must not delete it; the log
    // shows just one host redraw.
    manager.RemoveObject(&stranger);
    EXPECT_EQ(log, (Log{"host Redraw 1"}));
    // Removing the selected member clears the selection and drops the count from three to two.
    manager.RemoveObject(selected);
    EXPECT_EQ(manager.GetSelectedObject(), nullptr);
    EXPECT_EQ(manager.GetObjectList().GetCount(), 2);
}

TEST_F(ObjectManagerTest, TheSceneRecordHoldsCountClassNamesAndRecordsAndLoadsBack)
{
    auto* marker = new CGD_Marker;
    manager.AddObject(marker, FALSE);
    CGD_Object* x = manager.FindObject("CGD_Axis");
    // X is marked selected so the round trip can show that the flag survives.
    x->m_bSelected = TRUE;
    const std::vector<BYTE> bytes = Save();

    // Count, then per object its class name as an archive string and its record.
    ASSERT_GE(bytes.size(), 4u);
    // The record opens with the object count as four little-endian bytes: three axes plus the
    // marker make 4.
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 4), (std::vector<BYTE>{4, 0, 0, 0}));
    // Class names are written with a leading length byte: 8 for the eight letters of "CGD_Axis".
    const std::string axis = "\x08" "CGD_Axis";
    // Each axis record spans 86 bytes after its class name, which is how far the walk steps per
    // axis.
    const std::size_t axisRecord = 84 + 2;
    std::size_t at = 4;
    for (const char* name : {"X", "Y", "Z"}) {
        EXPECT_EQ(std::string(bytes.begin() + at, bytes.begin() + at + axis.size()), axis);
        at += axis.size();
        // At offset 24 of each axis record a length byte of 1 precedes the axis's one-letter name
        // at offset 25.
        EXPECT_EQ(bytes[at + 24], 1) << name;
        EXPECT_EQ(bytes[at + 25], name[0]);
        at += axisRecord;
    }
    // The 10 is the length of "CGD_Marker".
    const std::string markerName = "\x0A" "CGD_Marker";
    EXPECT_EQ(std::string(bytes.begin() + at, bytes.begin() + at + markerName.size()), markerName);
    // The marker's own record: position, colour, "Marker", selected, order, lines, "A", placed.
    EXPECT_EQ(bytes.size() - at - markerName.size(), 24u + 4 + 7 + 12 + 2 + 4);

    // The letter sequence is reset before loading, so the check afterwards sees exactly one step,
    // from A to B.
    ResetMarkerLetters();
    Load(bytes);
    EXPECT_EQ(ClassNames(), (std::vector<std::string>{"CGD_Axis", "CGD_Axis", "CGD_Axis", "CGD_Marker"}));
    EXPECT_TRUE(manager.FindObject("CGD_Axis")->m_bSelected);
    EXPECT_EQ(manager.FindNextObject("CGD_Axis", manager.FindObject("CGD_Axis"))->GetName(), "Y");
    EXPECT_EQ(manager.GetMarkers()->Count(), 1);
    // Loading the marker moved the letters on.
    EXPECT_EQ(NextMarkerLetter(), "B");
    // Saving the loaded scene reproduces the original bytes exactly.
    EXPECT_EQ(Save(), bytes);
}

TEST_F(ObjectManagerTest, RebindAfterALoadWithoutZMakesOnlyZ)
{
    // After Z is removed, the saved and reloaded scene holds only X and Y.
    manager.RemoveObject(ZAxis());
    ASSERT_EQ(ClassNames().size(), 2u);
    const std::vector<BYTE> bytes = Save();
    Load(bytes);
    ASSERT_EQ(ClassNames().size(), 2u);
    // Rebind supplies just the missing Z, at z = 1, and leaves the loaded X and Y alone.
    manager.Rebind(&host, engine, &bar, &palette);
    EXPECT_EQ(ClassNames().size(), 3u);
    CGD_Object* z = ZAxis();
    EXPECT_EQ(z->GetName(), "Z");
    EXPECT_EQ(z->GetZ(), 1.0);
}

TEST_F(ObjectManagerTest, AnUnknownClassNameRaisesTheArchiveExceptionAndKeepsWhatWasLoaded)
{
    manager.RemoveAll();
    manager.AddObject(new CGD_Label, FALSE);
    std::vector<BYTE> bytes = Save();
    // The count is patched to 2, and a second class name of length 9 is appended with no record
    // after it.
    bytes[0] = 2;
    const std::string stranger = "\x09" "CGD_Comet";
    bytes.insert(bytes.end(), stranger.begin(), stranger.end());
    bool raised = false;
    try {
        // Load throws a CArchiveException pointer with cause badClass. It is caught by pointer and
        // freed with Delete, and the label read before the bad name stays in the scene.
        Load(bytes);
    } catch (CArchiveException* e) {
        raised = e->m_cause == CArchiveException::badClass;
        e->Delete();
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(ClassNames(), (std::vector<std::string>{"CGD_Label"}));
}

// ---- Collections through IDispatch::Invoke -------------------------------------------------------

TEST_F(ObjectManagerTest, MarkersTakeTheLettersInTurnAndAnswerThroughTheirWrappers)
{
    // The letter sequence is reset so the first marker added here is "A".
    ResetMarkerLetters();
    // The false flag leaves the reference with the collection. The held-collection test below
    // instead hands the driver one it has AddRef'd itself.
    vell::DispatchDriver markers(manager.GetMarkers()->GetIDispatch(), false);
    EXPECT_EQ(markers.GetProperty<short>(kDispidCollectionCount), 0);
    // Add(x, y, z) returns the new marker's wrapper, and the driver takes over that returned
    // reference.
    vell::DispatchDriver first(markers.InvokeHelper<IDispatch*>(kDispidCollectionAdd, DISPATCH_METHOD, 1.0, 2.0, 3.0));
    double x = 0, y = 0, z = 0;
    EXPECT_TRUE(first.InvokeHelper<bool>(CoMarker::kDispidPosition, DISPATCH_METHOD, &x, &y, &z));
    EXPECT_EQ(std::vector<double>({x, y, z}), std::vector<double>({1, 2, 3}));
    // If anything were selected this yields null and the assertion stops the test; otherwise the
    // new marker is the list's tail.
    auto* marker = static_cast<CGD_Marker*>(manager.GetSelectedObject() ? nullptr : manager.GetObjectList().GetTail());
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->m_strLetter, "A");
    EXPECT_TRUE(marker->m_bDrawLines);
    EXPECT_TRUE(marker->m_bPlaced);
    // Twenty-five more markers take B through Z. The twenty-seventh wraps back to A, and the
    // default property then reports 27.
    for (int i = 1; i < 26; ++i)
        markers.InvokeHelper<IDispatch*>(kDispidCollectionAdd, DISPATCH_METHOD, 0.0, 0.0, 0.0)->Release();
    EXPECT_EQ(static_cast<CGD_Marker*>(manager.GetObjectList().GetTail())->m_strLetter, "Z");
    markers.InvokeHelper<IDispatch*>(kDispidCollectionAdd, DISPATCH_METHOD, 0.0, 0.0, 0.0)->Release();
    EXPECT_EQ(static_cast<CGD_Marker*>(manager.GetObjectList().GetTail())->m_strLetter, "A");
    EXPECT_EQ(markers.GetProperty<short>(kDispidCollectionDefault), 27);

    // Setting the caption through the wrapper renames the underlying marker, and reading it back
    // returns a BSTR that Text frees.
    first.SetProperty(CoMarker::kDispidCaption, CString("Peak"));
    EXPECT_EQ(marker->GetName(), "Peak");
    EXPECT_EQ(Text(first.GetProperty<BSTR>(CoMarker::kDispidCaption)), "Peak");
}

TEST_F(ObjectManagerTest, ItemOutsideTheCollectionIsNothingAndRemoveAtDetachesTheWrapper)
{
    vell::DispatchDriver labels(manager.GetLabels()->GetIDispatch(), false);
    // Labels are added as caption then x, y, z; the new label is placed, with its text at x = 4.
    vell::DispatchDriver label(labels.InvokeHelper<IDispatch*>(kDispidCollectionAdd, DISPATCH_METHOD, CString("Peak"),
                                                                4.0, 5.0, 6.0));
    EXPECT_EQ(labels.GetProperty<short>(kDispidCollectionCount), 1);
    EXPECT_EQ(Text(label.GetProperty<BSTR>(CoLabel::kDispidCaption)), "Peak");
    // GetIndex is zero-based. Item answers null for -1 and for 1, which equals the count, and for
    // 0 returns the same dispatch with a reference the caller must release.
    EXPECT_EQ(labels.InvokeHelper<short>(kDispidCollectionGetIndex, DISPATCH_METHOD, label.GetDispatch()), 0);
    EXPECT_EQ(labels.InvokeHelper<IDispatch*>(kDispidCollectionItem, DISPATCH_PROPERTYGET, short{-1}), nullptr);
    EXPECT_EQ(labels.InvokeHelper<IDispatch*>(kDispidCollectionItem, DISPATCH_PROPERTYGET, short{1}), nullptr);
    IDispatch* item = labels.InvokeHelper<IDispatch*>(kDispidCollectionItem, DISPATCH_PROPERTYGET, short{0});
    EXPECT_EQ(item, label.GetDispatch());
    item->Release();
    auto* object = static_cast<CGD_Label*>(manager.GetObjectList().GetTail());
    EXPECT_TRUE(object->m_bPlaced);
    EXPECT_EQ(object->m_TextX, 4.0);

    // RemoveAt with -1 is ignored. RemoveAt(0) removes the label from the scene as well, leaving
    // only the three axes.
    labels.InvokeHelper(kDispidCollectionRemoveAt, DISPATCH_METHOD, short{-1});
    EXPECT_EQ(labels.GetProperty<short>(kDispidCollectionCount), 1);
    labels.InvokeHelper(kDispidCollectionRemoveAt, DISPATCH_METHOD, short{0});
    EXPECT_EQ(labels.GetProperty<short>(kDispidCollectionCount), 0);
    EXPECT_EQ(ClassNames().size(), 3u);
    // The container's reference now answers the defaults.
    EXPECT_FALSE(label.InvokeHelper<bool>(CoLabel::kDispidMove, DISPATCH_METHOD, 1.0, 1.0, 1.0));
    EXPECT_EQ(Text(label.GetProperty<BSTR>(CoLabel::kDispidCaption)), "");
    label.SetProperty(CoLabel::kDispidColor, LONG{5});
    EXPECT_EQ(label.GetProperty<LONG>(CoLabel::kDispidColor), 0);
}

TEST_F(ObjectManagerTest, RegionsKeepTheirStyleRangeStandOnTheDataAndReadTheirEventFlagBack)
{
    // The 2D side's first range entry has z = -7 and the host's second data vertex has z = 5. The
    // region's reported corners come from these, not from the z values passed to Add.
    engine->side2D->range[0] = tagVertex{0, 0, -7, 0};
    host.data[1] = tagVertex{1, 1, 5, 0};
    vell::DispatchDriver regions(manager.GetRegions()->GetIDispatch(), false);
    vell::DispatchDriver region(
        regions.InvokeHelper<IDispatch*>(kDispidCollectionAdd, DISPATCH_METHOD, 0.0, 0.0, 5.0, 1.0, 1.0, 5.0));
    double c[6] = {};
    EXPECT_TRUE(region.InvokeHelper<bool>(CoRegion::kDispidPosition, DISPATCH_METHOD, &c[0], &c[1], &c[2], &c[3],
                                          &c[4], &c[5]));
    // Corner 1 stands on the top of the host's range, corner 2 on the surface's floor; placing orders them.
    EXPECT_EQ(std::vector<double>(c, c + 6), std::vector<double>({0, 0, -7, 1, 1, 5}));

    // Style 2 is kept and style 7 is refused, so the style still reads 2.
    region.SetProperty(CoRegion::kDispidStyle, short{2});
    region.SetProperty(CoRegion::kDispidStyle, short{7});
    EXPECT_EQ(region.GetProperty<short>(CoRegion::kDispidStyle), 2);
    EXPECT_TRUE(region.GetProperty<bool>(CoRegion::kDispidEnableEvent));
    log.clear();
    // Turning the event flag off makes the host mark a redraw as needed, then redraw once.
    region.SetProperty(CoRegion::kDispidEnableEvent, false);
    EXPECT_FALSE(region.GetProperty<bool>(CoRegion::kDispidEnableEvent));
    EXPECT_EQ(log, (Log{"host SetRedrawNeeded", "host Redraw 1"}));

    // A region made with its event flag set reports its corners once placed.
    auto* fired = new CGD_Region;
    fired->m_bEventEnabled = TRUE;
    manager.AddObject(fired, FALSE);
    // The first corner is (1, 3, 5) and the second (2, 4, 6). The event lists them interleaved as
    // x1 x2 y1 y2 z1 z2, giving "1 2 3 4 5 6".
    fired->SetPosition(1, 3, 5);
    fired->m_x2 = 2;
    fired->m_y2 = 4;
    fired->m_z2 = 6;
    log.clear();
    fired->FinishPlacement();
    EXPECT_EQ(log, (Log{"host FireDataSelect 1 2 3 4 5 6"}));
    // A region built with argument 1 fires no event on placement even with its flag set.
    CGD_Region zoom(1);
    zoom.SetEngine(engine, &bar, &host);
    zoom.m_bEventEnabled = TRUE;
    log.clear();
    zoom.FinishPlacement();
    EXPECT_EQ(log, Log{});
}

TEST_F(ObjectManagerTest, ACollectionHeldPastItsManagerAnswersNothing)
{
    // The manager lives on the heap so it can be deleted while the collection is still held.
    // host.objects is pointed at it so the collection's Add reaches it.
    auto* scene = new CGD_ObjectManager;
    host.objects = scene;
    scene->Rebind(&host, engine, &bar, &palette);
    IDispatch* held = scene->GetMarkers()->GetIDispatch();
    held->AddRef();
    vell::DispatchDriver markers(held);
    markers.InvokeHelper<IDispatch*>(kDispidCollectionAdd, DISPATCH_METHOD, 1.0, 2.0, 3.0)->Release();
    EXPECT_EQ(markers.GetProperty<short>(kDispidCollectionCount), 1);
    delete scene;
    // host.objects goes back to the fixture's manager before the collection is used again. The
    // held collection then reports a count of 0 and its Add returns null.
    host.objects = &manager;
    EXPECT_EQ(markers.GetProperty<short>(kDispidCollectionCount), 0);
    EXPECT_EQ(markers.InvokeHelper<IDispatch*>(kDispidCollectionAdd, DISPATCH_METHOD, 1.0, 2.0, 3.0), nullptr);
}

TEST(CollectionTest, AddWithoutAHostIsNothing)
{
    // This manager was never rebound to a host, so Add on each of the three collections returns
    // null and no object enters the list.
    CGD_ObjectManager manager;
    vell::DispatchDriver markers(manager.GetMarkers()->GetIDispatch(), false);
    vell::DispatchDriver labels(manager.GetLabels()->GetIDispatch(), false);
    vell::DispatchDriver regions(manager.GetRegions()->GetIDispatch(), false);
    EXPECT_EQ(markers.InvokeHelper<IDispatch*>(kDispidCollectionAdd, DISPATCH_METHOD, 1.0, 2.0, 3.0), nullptr);
    EXPECT_EQ(labels.InvokeHelper<IDispatch*>(kDispidCollectionAdd, DISPATCH_METHOD, CString("a"), 1.0, 2.0, 3.0),
              nullptr);
    EXPECT_EQ(regions.InvokeHelper<IDispatch*>(kDispidCollectionAdd, DISPATCH_METHOD, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0),
              nullptr);
    EXPECT_EQ(manager.GetObjectList().GetCount(), 0);
}

} // namespace

} // namespace trivista
