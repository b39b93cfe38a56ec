/*
 * Writes and reads the control's archive record. Each settings row placed in a record part is
 * streamed in its recordOrder, and the control's own fields sit between the parts, so Write and
 * Read must keep exactly the same sequence. ReadControlRecord wraps the caller's bytes in a memory
 * archive and reads, in order: the fields, the palette, the data sets when asked for, and the
 * scene objects. It then reads the optional records it finds by looking ahead at the raw bytes for
 * their tags, and last the camera when bytes remain.
 */
#include "trivista/control/CUI_ControlRecord.h"

#include "trivista/CGD_ObjectManager.h"
#include "trivista/ComError.h"
#include "trivista/control/CUI_SettingRows.h"
#include "trivista/control/CUI_TrivistaSettings.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>
#include <variant>

// ---- the fields ---------------------------------------------------------------------------

namespace trivista {

namespace {

// The rows of one part of the record, in their order there.
std::vector<const CUI_SettingRow*> RecordRows(RecordPart part)
{
    std::vector<const CUI_SettingRow*> rows;
    for (const CUI_SettingRow* row : kSettingRows) {
        if (row->record == part)
            rows.push_back(row);
    }
    // Sorting fixes the stream order apart from the rows' order in kSettingRows; in Head, for
    // example, BackgroundColor (0) comes before GraphEngine (1) and XLabel (5).
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->recordOrder < b->recordOrder; });
    return rows;
}

// Flags travel as 32-bit numbers, the legend's move direction too.
void WriteSettings(CArchive& ar, const CUI_SettingValues& values, RecordPart part)
{
    for (const CUI_SettingRow* row : RecordRows(part)) {
        std::visit(
            [&](auto member) {
                // A row without a member adds nothing to the stream.
                if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                    using T = std::remove_cvref_t<decltype(values.*member)>;
                    // long members go out as a 32-bit LONG, so the record's width does not follow
                    // the platform's long.
                    if constexpr (std::is_same_v<T, long>)
                        ar << static_cast<LONG>(values.*member);
                    else
                        ar << values.*member;
                }
            },
            row->member);
    }
}

void ReadSettings(CArchive& ar, CUI_SettingValues& values, RecordPart part)
{
    for (const CUI_SettingRow* row : RecordRows(part)) {
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                    using T = std::remove_cvref_t<decltype(values.*member)>;
                    // The mirror of the write: a 32-bit LONG is read, then widened into the long
                    // member.
                    if constexpr (std::is_same_v<T, long>) {
                        LONG value = 0;
                        ar >> value;
                        values.*member = value;
                    } else {
                        ar >> values.*member;
                    }
                }
            },
            row->member);
    }
}

void WriteVertex(CArchive& ar, const tagVertex& v)
{
    ar << v.x << v.y << v.z;
}

tagVertex ReadVertex(CArchive& ar)
{
    // Only x, y and z are in the stream; the fourth member always reads back as 0.
    tagVertex v{0.0, 0.0, 0.0, 0};
    ar >> v.x >> v.y >> v.z;
    return v;
}

} // namespace

void CUI_ControlFields::Write(CArchive& ar) const
{
    // Read must take these in this same order, because nothing in the stream marks where one field
    // ends and the next begins.
    ar << formatMark << viewMode;
    WriteSettings(ar, settings, RecordPart::Head);
    ar << LONG{showAxis};
    WriteSettings(ar, settings, RecordPart::Camera);
    ar << metaFileName << LONG{showCursor};
    WriteSettings(ar, settings, RecordPart::Legend);
    ar << LONG{fixedAspectRatio};
    ar << LONG{windows.infoWindow} << LONG{windows.legend} << LONG{windows.navigator} << LONG{windows.infoBar}
       << LONG{windows.title};
}

void CUI_ControlFields::Read(CArchive& ar)
{
    ar >> formatMark >> viewMode;
    ReadSettings(ar, settings, RecordPart::Head);
    // The BOOL members read back straight from what Write sent as LONG.
    ar >> showAxis;
    ReadSettings(ar, settings, RecordPart::Camera);
    ar >> metaFileName >> showCursor;
    ReadSettings(ar, settings, RecordPart::Legend);
    ar >> fixedAspectRatio;
    ar >> windows.infoWindow >> windows.legend >> windows.navigator >> windows.infoBar >> windows.title;
}

void CUI_ControlFields::CopyRecorded(const CUI_SettingValues& from, CUI_SettingValues& to)
{
    // Rows in RecordPart::None, such as the decimal counts and InfoDocked, keep the value already
    // in `to`.
    for (const CUI_SettingRow* row : kSettingRows) {
        if (row->record == RecordPart::None)
            continue;
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate>)
                    to.*member = from.*member;
            },
            row->member);
    }
}

void CUI_CameraFields::Write(CArchive& ar) const
{
    WriteVertex(ar, position);
    WriteVertex(ar, centre);
    ar << roll;
}

void CUI_CameraFields::Read(CArchive& ar)
{
    position = ReadVertex(ar);
    centre = ReadVertex(ar);
    ar >> roll;
}

// ---- the whole record ---------------------------------------------------------------------

namespace {

// Whether the record starting at the archive's position carries `tag`. The window records are
// written only for windows that existed, so a reader tells them apart by their tags.
bool NextRecordIs(const CArchive& ar, const std::vector<BYTE>& bytes, const char* tag)
{
    const LONGLONG at = ar.GetOffset();
    const std::size_t length = std::strlen(tag);
    // Checks that the length byte and the whole tag fit in the buffer; a 3-character tag needs 4
    // bytes from the offset.
    if (at < 0 || static_cast<std::size_t>(at) + 1 + length > bytes.size())
        return false;
    const auto* start = bytes.data() + at;
    // The archive's position does not move, so a mismatch leaves the next record for the next
    // check.
    return start[0] == length && std::memcmp(start + 1, tag, length) == 0;
}

ULONGLONG BytesLeft(const CArchive& ar, const std::vector<BYTE>& bytes)
{
    const LONGLONG at = ar.GetOffset();
    // A negative offset, or one past the end, counts as nothing left.
    return at < 0 || static_cast<ULONGLONG>(at) > bytes.size() ? 0 : bytes.size() - static_cast<ULONGLONG>(at);
}

LONG Saturated(LONGLONG value)
{
    // Clamping keeps left plus width from wrapping; left 2147483000 with width 1000 gives a right
    // of 2147483647.
    return static_cast<LONG>(std::clamp<LONGLONG>(value, std::numeric_limits<LONG>::min(),
                                                  std::numeric_limits<LONG>::max()));
}

void KeepOnScreen(RECT& rect)
{
    CUI_TrivistaSettings::ClampToScreen(rect);
}

void KeepOnScreen(LegendRecord& legend)
{
    // The legend keeps its place and size, so they become a rectangle to clamp and are then turned
    // back.
    RECT rect{legend.left, legend.top, Saturated(LONGLONG{legend.left} + legend.width),
              Saturated(LONGLONG{legend.top} + legend.height)};
    KeepOnScreen(rect);
    legend.left = rect.left;
    legend.top = rect.top;
    legend.width = rect.right - rect.left;
    legend.height = rect.bottom - rect.top;
}

void ReadRecords(CArchive& ar, std::vector<BYTE>& bytes, BOOL withData, CUI_ControlRecord& record)
{
    record.fields.Read(ar);
    record.palette.Serialize(ar);
    if (withData) {
        record.sets = std::make_unique<CGD_GraphObjectList>();
        record.sets->Serialize(ar, nullptr);
    }
    record.objects = CGD_ObjectManager::ReadObjects(ar);
    if (NextRecordIs(ar, bytes, CGD_ObjectManager::kLabelRecordTag)) {
        CString tag;
        // The tag string is consumed before the body, which expects to start right after it.
        ar >> tag;
        CGD_ObjectManager::ReadLabelRecordBody(ar, record.objects);
    }

    if (NextRecordIs(ar, bytes, CUIW_InfoWnd::kRecordTag)) {
        CString tag;
        ar >> tag;
        record.infoWindow = CUIW_InfoWnd::ReadRecordBody(ar);
        KeepOnScreen(record.infoWindow->normal);
    }
    if (NextRecordIs(ar, bytes, CUIW_LegendWindow::kRecordTag)) {
        CString tag;
        ar >> tag;
        record.legend = CUIW_LegendWindow::ReadRecordBody(ar);
        KeepOnScreen(*record.legend);
    }
    // The first tagged button record fills legendButton and the second fills menuButton; a missing
    // tag ends the loop, so menuButton is never filled without legendButton.
    for (std::optional<CToolsCtrl::Record>* button : {&record.legendButton, &record.menuButton}) {
        if (!NextRecordIs(ar, bytes, CToolsCtrl::kRecordTag))
            break;
        button->emplace();
        (*button)->Read(ar);
        KeepOnScreen((*button)->rect);
        KeepOnScreen((*button)->dragLimits);
    }
    // The control makes its legend, both buttons and its info window with its own window, so a
    // writer had them all or none: a part of the group is a record cut short.
    const bool anyWindow = record.infoWindow || record.legend || record.legendButton || record.menuButton;
    // An info window alone throws, and so do a legend and legendButton without menuButton; no
    // window records at all passes.
    if (anyWindow && !(record.legend && record.legendButton && record.menuButton))
        ThrowCorruptArchive(ar, "window records: the legend and both buttons come together");
    // The camera closes the record when the writer had a 3D engine; a shorter rest is a cut file.
    if (BytesLeft(ar, bytes) > 0) {
        // Every byte left is taken to be the camera; with none left, camera stays empty.
        record.camera.emplace();
        record.camera->Read(ar);
    }
}

} // namespace

void ReadControlRecord(std::vector<BYTE>& bytes, BOOL withData, CUI_ControlRecord& record)
{
    // The memory file reads the caller's buffer in place, so `bytes` must stay alive and unchanged
    // until the read ends.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    try {
        // Archive exceptions from reading past the end pass through unchanged; only ComError is
        // turned into one. Either way, `record` may be left partly filled.
        ReadRecords(ar, bytes, withData, record);
    } catch (const trivista::ComError&) {
        // A data object that cannot give its range is a record that cannot be right.
        AfxThrowArchiveException(CArchiveException::genericException);
    }
}

} // namespace trivista
