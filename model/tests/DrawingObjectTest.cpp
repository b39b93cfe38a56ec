/*
 * Tests the drawing objects of a layout sheet: circles, rectangles, lines, text labels and picture
 * boxes. Objects come from the factory by kind name or from MakeDrawing and are placed with Place.
 * StoreDrawing and LoadDrawing then let each test compare exact record bytes against ones built
 * with the RecordBytes helpers. DrawnColors draws an object into a recording device context and
 * reduces the calls to colours, which is how the tests see pens and brushes that no getter
 * exposes. The picture box tests use real files in the fixture's directory, and the edit tests
 * install a scripted properties dialog through the app services.
 */
#include "model/CDS_BitmapBox.h"
#include "model/CDS_Circle.h"
#include "model/CDS_Line.h"
#include "model/CDS_Rectangle.h"
#include "model/CDS_TextLabel.h"
#include "model/tests/DrawingFixtures.h"

#include "framework/tests/RecordBytes.h"
#include "platform/base/UiServices.h"
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/base/tests/Deadline.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

using namespace vell::test;

namespace {

// Differs from black and from the sheet colour RGB(1, 2, 3) in DrawnColors, so a stored or drawn
// kColor can only come from the value a test set.
constexpr COLORREF kColor = 0x00112233;

// Emits the four coordinates as Le32 values in left, top, right, bottom order, the order a
// rectangle takes in a record.
Bytes RectBytes(LONG l, LONG t, LONG r, LONG b)
{
    return Concat({Le32(l), Le32(t), Le32(r), Le32(b)});
}

// The layout object record every drawing object's record begins with, as the record tests set it.
Bytes PlacedRecord()
{
    // The rectangle bytes match Place's CRect(70, 10, 20, 40), whose left lies beyond its right,
    // so every record test also shows that a flipped rectangle survives a store and a load.
    return Concat({ObjectRecord("Note", 4, 0x20000000, 0, 1, "", "", 0), RectBytes(70, 10, 20, 40), Le32(3)});
}

// Sets the layout part to exactly the values PlacedRecord encodes; the two must change together or
// every record comparison fails. Passing FALSE to SetRect keeps the flipped rectangle as given, as
// the stored bytes show.
void Place(CDS_LayoutObject& object)
{
    object.SetName("Note");
    object.SetNumber(4);
    object.SetParentID(0x20000000);
    object.SetRect(CRect(70, 10, 20, 40), FALSE);
}

// Makes a fresh object of the kind and runs its Serialize over a loading archive on the bytes,
// returning the DrawingRef MakeDrawing gave.
template <typename Kind>
DrawingRef<Kind> LoadDrawing(const Bytes& bytes)
{
    auto object = MakeDrawing<Kind>();
    Load(bytes, [&](CArchive& ar) { object->Serialize(ar); });
    return object;
}

// Runs Serialize over a storing archive and returns the bytes written: the layout record first,
// then the kind's own fields.
Bytes StoreDrawing(CDS_LayoutObject& object)
{
    return Store([&](CArchive& ar) { object.Serialize(ar); });
}

// Starts from a zeroed LOGFONT and lets the label fill it, returning the description by value.
LOGFONT FontOf(const CDS_TextLabel& label)
{
    LOGFONT font{};
    label.GetLogFont(&font);
    return font;
}

// The colours of the pens and brushes an object selects or fills with when drawn, leaving out the
// sheet's own pen and brush that it selects again at the end.
std::vector<COLORREF> DrawnColors(CDS_LayoutObject& object)
{
    // This colour marks the sheet's own pen and brush, and any call carrying it is left out; an
    // object drawn in exactly this colour would therefore report no colours at all.
    constexpr COLORREF sheetColor = RGB(1, 2, 3);
    vell::RecordingDC dc;
    CPen sheetPen(PS_SOLID, 1, sheetColor);
    CBrush sheetBrush(sheetColor);
    dc.SelectObject(&sheetPen);
    dc.SelectObject(&sheetBrush);
    // Drops the two sheet selections so that only the calls made by Draw are examined.
    dc.ClearCalls();
    object.Draw(&dc);
    std::vector<COLORREF> colors;
    for (const vell::DrawCall& call : dc.Calls()) {
        // Calls of any other kind keep the sheet colour and so are skipped below.
        COLORREF color = sheetColor;
        // ints[0] tells the selected object's type: a pen's colour sits at ints[3] and a brush's
        // at ints[2]. FillRgn and FrameRect carry their brush colour second from the end.
        // SelectObject of other object types is ignored.
        if (call.op == "SelectObject" && (call.ints[0] == OBJ_PEN || call.ints[0] == OBJ_BRUSH))
            color = static_cast<COLORREF>(call.ints[call.ints[0] == OBJ_PEN ? 3 : 2]);
        else if (call.op == "FillRgn" || call.op == "FrameRect")
            color = static_cast<COLORREF>(call.ints[call.ints.size() - 2]);
        if (color != sheetColor)
            colors.push_back(color);
    }
    // Selecting stock objects takes the sheet pen and brush, and whatever Draw left selected, out
    // of the device context, so that none is still selected when the local pen and brush are
    // destroyed on return.
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(WHITE_BRUSH);
    return colors;
}

} // namespace

// Each kind name yields an object of its class whose type name and library name both equal that
// name. Each also has the layout object interface GUID and a default rectangle of 50 by 50 at the
// origin.
TEST(DrawingFactoryTest, MakesEachKindByItsExactName)
{
    struct Row {
        const char* kind;
        CRuntimeClass* runtimeClass;
    };
    const std::vector<Row> rows = {
        {"Circle", RUNTIME_CLASS(CDS_Circle)},       {"Line", RUNTIME_CLASS(CDS_Line)},
        {"Rectangle", RUNTIME_CLASS(CDS_Rectangle)}, {"TextLabel", RUNTIME_CLASS(CDS_TextLabel)},
        {"BitmapBox", RUNTIME_CLASS(CDS_BitmapBox)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        IExtObject* made = CDS_LayoutObject::CreateByKind(IID_ILayoutObject, row.kind);
        ASSERT_NE(made, nullptr);
        auto* object = static_cast<CDS_LayoutObject*>(made->GetObject());
        EXPECT_TRUE(object->IsKindOf(row.runtimeClass));
        EXPECT_EQ(object->GetTypeName(), row.kind);
        EXPECT_EQ(object->GetLibraryName(), row.kind);
        EXPECT_EQ(object->GetTypeGUID(), IID_ILayoutObject);
        EXPECT_EQ(object->GetRect(), CRect(0, 0, 50, 50));
        // Release returning zero shows that the factory's object carried a count of exactly one.
        EXPECT_EQ(made->Release(), 0u) << "the factory hands out exactly one reference";
    }

    // Matching is exact and case-sensitive: a different case, a trailing space, an unknown kind or
    // an empty name each give null, here with GUID_NULL.
    for (const char* kind : {"circle", "CIRCLE", "Circle ", "Ellipse", ""}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(CDS_LayoutObject::CreateByKind(GUID_NULL, kind), nullptr);
    }
    // A null name is answered with null too.
    EXPECT_EQ(CDS_LayoutObject::CreateByKind(GUID_NULL, nullptr), nullptr);
}

// New shapes are black and unfilled, a new line has an arrow head pointing up and right, and a new
// label is empty in 14-high normal Arial of the Swiss family. A new picture box has no file.
TEST(DrawingFactoryTest, NewObjectsAreBlackUnfilledAndPointUpRight)
{
    auto circle = MakeDrawing<CDS_Circle>();
    EXPECT_EQ(circle->GetColor(), RGB(0, 0, 0));
    EXPECT_FALSE(circle->IsFilled());
    auto rectangle = MakeDrawing<CDS_Rectangle>();
    EXPECT_EQ(rectangle->GetColor(), RGB(0, 0, 0));
    EXPECT_FALSE(rectangle->IsFilled());
    auto line = MakeDrawing<CDS_Line>();
    EXPECT_EQ(line->GetColor(), RGB(0, 0, 0));
    EXPECT_TRUE(line->HasArrowHead());
    EXPECT_EQ(line->GetDirection(), LINE_DIRECTION_UP_RIGHT);

    auto label = MakeDrawing<CDS_TextLabel>();
    EXPECT_EQ(label->GetText(), "");
    EXPECT_EQ(label->GetTextColor(), RGB(0, 0, 0));
    const LOGFONT font = FontOf(*label);
    EXPECT_EQ(font.lfHeight, 14);
    EXPECT_EQ(font.lfWeight, FW_NORMAL);
    EXPECT_EQ(font.lfPitchAndFamily, FF_SWISS);
    EXPECT_STREQ(font.lfFaceName, "Arial");
    // The style flags and the character set are summed, so any one of them being non-zero fails
    // the check.
    EXPECT_EQ(font.lfItalic + font.lfUnderline + font.lfStrikeOut + font.lfCharSet, 0);

    auto box = MakeDrawing<CDS_BitmapBox>();
    EXPECT_FALSE(box->IsImageLoaded());
    EXPECT_EQ(box->GetFileName(), "");
}

// Each row stores a placed object of one kind and expects the shared layout record followed by
// that kind's fields. It then loads those bytes into a new object from the factory and stores it
// again.
TEST(DrawingRecordTest, EachKindWritesItsFieldsAfterTheLayoutObjectRecord)
{
    struct Row {
        const char* name;
        std::function<DrawingRef<CDS_LayoutObject>()> make;
        Bytes fields;
    };
    // Each maker releases its typed reference into a base-class DrawingRef so that all rows share
    // one type.
    const auto circle = [] {
        auto object = MakeDrawing<CDS_Circle>();
        object->SetFilled(TRUE);
        object->SetColor(kColor);
        return DrawingRef<CDS_LayoutObject>(object.release());
    };
    const auto rectangle = [] {
        auto object = MakeDrawing<CDS_Rectangle>();
        object->SetColor(kColor);
        return DrawingRef<CDS_LayoutObject>(object.release());
    };
    const auto line = [] {
        auto object = MakeDrawing<CDS_Line>();
        object->SetArrowHead(FALSE);
        object->SetColor(kColor);
        object->SetDirection(LINE_DIRECTION_DOWN_LEFT);
        return DrawingRef<CDS_LayoutObject>(object.release());
    };
    const auto label = [] {
        auto object = MakeDrawing<CDS_TextLabel>();
        object->SetText("Laser");
        object->SetTextColor(kColor);
        LOGFONT font = CDS_TextLabel::DefaultLogFont();
        std::strcpy(font.lfFaceName, "Courier New");
        font.lfPitchAndFamily = FF_MODERN | FIXED_PITCH;
        // A height of -20 is written as its 32-bit two's-complement pattern, hence the cast in the
        // expected bytes.
        font.lfHeight = -20;
        font.lfWidth = 9;
        font.lfEscapement = 900;
        font.lfOrientation = 450;
        font.lfUnderline = 1;
        font.lfStrikeOut = 1;
        font.lfCharSet = SYMBOL_CHARSET;
        font.lfQuality = PROOF_QUALITY;
        font.lfWeight = FW_BOLD;
        object->SetLogFont(font);
        return DrawingRef<CDS_LayoutObject>(object.release());
    };
    const auto box = [] {
        auto object = MakeDrawing<CDS_BitmapBox>();
        // The load fails, yet the path is still what the record writes.
        object->LoadImage("/nonexistent/picture.bmp");
        return DrawingRef<CDS_LayoutObject>(object.release());
    };
    // Shapes write the filled flag, then the colour. A line writes its arrow-head flag, its colour
    // and its direction, with DOWN_LEFT written as 3. A label writes its text and colour, the face
    // name and the pitch-and-family byte (FF_MODERN | FIXED_PITCH is 0x31), then height, width and
    // escapement. Next come single bytes 1 and 0 for the set underline and the unset italic, a
    // byte for the character set, and the weight last. Strike-out, orientation and quality are set
    // but never written.
    const std::vector<Row> rows = {
        {"circle", circle, Concat({Le32(1), Le32(kColor)})},
        {"rectangle", rectangle, Concat({Le32(0), Le32(kColor)})},
        {"line", line, Concat({Le32(0), Le32(kColor), Le32(3)})},
        {"text label", label,
         Concat({Str("Laser"), Le32(kColor), Str("Courier New"), Bytes{0x31}, Le32(static_cast<std::uint32_t>(-20)),
                 Le32(9), Le32(900), Bytes{1}, Bytes{0}, Bytes{SYMBOL_CHARSET}, Le32(FW_BOLD)})},
        {"picture box", box, Str("/nonexistent/picture.bmp")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Place runs after the maker and overwrites only the layout part, leaving the kind's
        // fields as the maker set them.
        auto object = row.make();
        Place(*object);
        const Bytes bytes = StoreDrawing(*object);
        EXPECT_EQ(bytes, Concat({PlacedRecord(), row.fields}));

        // Loaded into a new object of the kind, the record comes back unchanged, flipped rectangle
        // and all.
        auto loaded = Adopt<CDS_LayoutObject>(
            CDS_LayoutObject::CreateByKind(GUID_NULL, object->GetTypeName().GetString()));
        // Adopt has taken over the single reference the factory hands out, so the reloaded object
        // is released when the iteration ends.
        Load(bytes, [&](CArchive& ar) { loaded->Serialize(ar); });
        EXPECT_EQ(loaded->GetRect(), CRect(70, 10, 20, 40));
        EXPECT_EQ(StoreDrawing(*loaded), bytes);
    }
}

// Only the colour is checked after a store and a load: a circle or a rectangle selects one pen or
// brush of kColor, and a line selects two.
TEST(DrawingRecordTest, LoadedShapesDrawInTheColourRead)
{
    auto circle = MakeDrawing<CDS_Circle>();
    circle->SetColor(kColor);
    EXPECT_EQ(DrawnColors(*LoadDrawing<CDS_Circle>(StoreDrawing(*circle))), std::vector<COLORREF>{kColor});

    auto rectangle = MakeDrawing<CDS_Rectangle>();
    rectangle->SetColor(kColor);
    EXPECT_EQ(DrawnColors(*LoadDrawing<CDS_Rectangle>(StoreDrawing(*rectangle))), std::vector<COLORREF>{kColor});

    // A loaded line's pen is of its colour too: loading remakes it.
    auto line = MakeDrawing<CDS_Line>();
    line->SetColor(kColor);
    auto loadedLine = LoadDrawing<CDS_Line>(StoreDrawing(*line));
    EXPECT_EQ(DrawnColors(*loadedLine), (std::vector<COLORREF>{kColor, kColor}));
}

// Many font fields are changed from the default. After a store and a load, strike-out,
// orientation, output precision and quality come back as zero, and everything else, italic
// included, matches byte for byte.
TEST(DrawingRecordTest, LabelFontComesBackWithoutWhatIsNotStored)
{
    auto label = MakeDrawing<CDS_TextLabel>();
    LOGFONT font = CDS_TextLabel::DefaultLogFont();
    std::strcpy(font.lfFaceName, "Times New Roman");
    font.lfHeight = 30;
    font.lfWeight = FW_BOLD;
    font.lfItalic = 1;
    font.lfUnderline = 1;
    font.lfStrikeOut = 1;
    font.lfOrientation = 900;
    font.lfCharSet = OEM_CHARSET;
    font.lfOutPrecision = OUT_TT_PRECIS;
    font.lfQuality = PROOF_QUALITY;
    label->SetLogFont(font);
    label->SetText("Fibre");
    label->SetTextColor(kColor);

    auto loaded = LoadDrawing<CDS_TextLabel>(StoreDrawing(*label));
    EXPECT_EQ(loaded->GetText(), "Fibre");
    EXPECT_EQ(loaded->GetTextColor(), kColor);
    LOGFONT expected = font;
    expected.lfStrikeOut = 0;
    expected.lfOrientation = 0;
    expected.lfOutPrecision = 0;
    expected.lfQuality = 0;
    const LOGFONT got = FontOf(*loaded);
    // memcmp covers the whole structure, so any stored field that is dropped, or any unstored
    // field that is not zeroed, fails here.
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof(LOGFONT)), 0)
        << "face " << got.lfFaceName << ", strike-out " << int{got.lfStrikeOut};
}

// A LOGFONT face name holds 31 characters plus its terminator, so a 40-character name from a
// record keeps only its first 31 while the rest of the label still loads.
TEST(DrawingRecordTest, LabelFaceNameIsCutToThirtyOneCharacters)
{
    // A record from elsewhere whose face name does not fit a font description.
    const std::string face(40, 'F');
    // The fields follow the label record's order: text, colour, face, pitch-and-family byte,
    // height, width, escapement, three flag bytes and the weight.
    const Bytes bytes = Concat({PlacedRecord(), Str("Pump"), Le32(0), Str(face), Bytes{FF_SWISS}, Le32(14), Le32(0),
                                Le32(0), Bytes{0}, Bytes{0}, Bytes{0}, Le32(FW_NORMAL)});
    auto loaded = LoadDrawing<CDS_TextLabel>(bytes);
    EXPECT_EQ(std::string(FontOf(*loaded).lfFaceName), face.substr(0, 31));
    EXPECT_EQ(loaded->GetText(), "Pump");
}

TEST(DrawingRecordTest, LabelFaceNameCutKeepsWholeCharacters)
{
    // Thirty ASCII letters and a two-byte character: the character does not fit the 31 bytes left.
    const std::string face = std::string(30, 'F') + "\xC3\xA9";
    const Bytes bytes = Concat({PlacedRecord(), Str("Pump"), Le32(0), Str(face), Bytes{FF_SWISS}, Le32(14), Le32(0),
                                Le32(0), Bytes{0}, Bytes{0}, Bytes{0}, Le32(FW_NORMAL)});
    auto loaded = LoadDrawing<CDS_TextLabel>(bytes);
    // Cutting at 31 bytes would split the two-byte sequence after the thirty letters, so the name
    // stops at 30 bytes, right after the letters.
    EXPECT_EQ(std::string(FontOf(*loaded).lfFaceName), face.substr(0, 30));
}

class BitmapBoxTest : public DrawingTest {
protected:
    // A 24 x 16 picture in BMP, of which the samples have none.
    CString WriteBmpSample()
    {
        const CString file = PathOf("sample.bmp");
        // The buffer is 24 by 16 in one colour, the size every sample image is expected to have,
        // so each format in LoadsEveryImageFormat checks the same dimensions.
        EXPECT_TRUE(vell::WriteBmpFile(file, vell::PixelBuffer(24, 16, vell::ColorToPixel(RGB(10, 20, 30)))));
        return file;
    }
    // Joins the name onto the VELL_IMAGE_SAMPLES directory with a slash.
    static CString Sample(const char* name) { return CString(std::string(VELL_IMAGE_SAMPLES) + "/" + name); }
};

TEST_F(BitmapBoxTest, LoadsEveryImageFormat)
{
    const std::vector<CString> files = {
        WriteBmpSample(),           Sample("jpeg/rgb.jpg"),       Sample("pcx/rgb24.pcx"),
        Sample("tga/rgb24.tga"),    Sample("gif/bands.gif"),      Sample("tiff/rgb-strips.tif"),
    };
    for (const CString& file : files) {
        SCOPED_TRACE(file.GetString());
        auto box = MakeDrawing<CDS_BitmapBox>();
        // The rectangle is set flipped, left 90 beyond right 30, so the check after loading can
        // see the swap.
        box->SetRect(CRect(90, 10, 30, 50), FALSE);
        EXPECT_TRUE(box->LoadImage(file));
        EXPECT_TRUE(box->IsImageLoaded());
        EXPECT_EQ(box->GetImage().Width(), 24);
        EXPECT_EQ(box->GetImage().Height(), 16);
        EXPECT_EQ(box->GetFileName(), file);
        EXPECT_EQ(box->GetRect(), CRect(30, 10, 90, 50)) << "loading normalizes the rectangle";
    }
}

// A failed load clears any picture loaded before it but still records the path it was given. A
// missing file fails the same way.
TEST_F(BitmapBoxTest, RefusesWhatIsNotAPicture)
{
    const CString text = PathOf("notes.txt");
    std::ofstream(text.GetString()) << "not a picture\n";

    auto box = MakeDrawing<CDS_BitmapBox>();
    ASSERT_TRUE(box->LoadImage(WriteBmpSample()));
    EXPECT_FALSE(box->LoadImage(text));
    EXPECT_FALSE(box->IsImageLoaded()) << "the earlier picture is gone";
    EXPECT_EQ(box->GetImage().Width(), 0);
    EXPECT_EQ(box->GetFileName(), text);

    EXPECT_FALSE(box->LoadImage(PathOf("missing.png")));
    EXPECT_FALSE(box->IsImageLoaded());
}

// The record holds only the path, so loading it reads the picture from disk again. With the file
// present the image equals the original's, and once the file is removed the box loads with no
// picture.
TEST_F(BitmapBoxTest, LoadingTheRecordReadsThePictureOnlyWhenTheFileIsThere)
{
    const CString file = WriteBmpSample();
    auto box = MakeDrawing<CDS_BitmapBox>();
    ASSERT_TRUE(box->LoadImage(file));
    const Bytes bytes = StoreDrawing(*box);

    auto loaded = LoadDrawing<CDS_BitmapBox>(bytes);
    EXPECT_TRUE(loaded->IsImageLoaded());
    EXPECT_EQ(loaded->GetImage(), box->GetImage());

    std::filesystem::remove(file.GetString());
    auto orphan = LoadDrawing<CDS_BitmapBox>(bytes);
    EXPECT_FALSE(orphan->IsImageLoaded());
    EXPECT_EQ(orphan->GetFileName(), file) << "the path is kept for when the file comes back";
}

// Both ends of a named pipe held open, so that opening it for reading waits for no writer.
class PipeHeldOpen {
public:
    // The read end is opened first because a non-blocking open for writing of a FIFO fails while
    // no reader has it open. m_read is declared before m_write, so the initializers run in that
    // order.
    explicit PipeHeldOpen(const CString& path)
        : m_read(::open(path.GetString(), O_RDONLY | O_NONBLOCK)), m_write(::open(path.GetString(), O_WRONLY | O_NONBLOCK))
    {
    }
    ~PipeHeldOpen()
    {
        // Either open may have failed and returned -1; such an end is skipped.
        for (int end : {m_write, m_read}) {
            if (end >= 0)
                ::close(end);
        }
    }
    // Copying would close each descriptor twice.
    PipeHeldOpen(const PipeHeldOpen&) = delete;
    PipeHeldOpen& operator=(const PipeHeldOpen&) = delete;

private:
    int m_read;
    int m_write;
};

// Opening a FIFO for reading blocks until a writer appears, so loading a record that names one
// would hang unless the box treats it as no picture.
TEST_F(BitmapBoxTest, AStoredNameOfANamedPipeReadsAsAMissingPicture)
{
    const CString pipe = PathOf("picture.bmp");
    ASSERT_EQ(::mkfifo(pipe.GetString(), 0600), 0) << std::strerror(errno);
    // The record is the placed layout part followed by the picture box's only field, its file
    // name.
    const Bytes record = Concat({PlacedRecord(), Str(pipe.GetString())});

    // Nobody ever writes to the pipe: a read that opens it would wait for ever, so it runs aside and
    // is let go should it not come back.
    auto reading = std::async(std::launch::async, [&] {
        auto loaded = LoadDrawing<CDS_BitmapBox>(record);
        // Clone reads the path again too, so the deadline covers both the load and the clone.
        return Adopt<CDS_BitmapBox>(loaded->Clone());
    });
    std::optional<PipeHeldOpen> release;
    // If the task is still waiting at the deadline, holding both ends of the pipe open supplies a
    // writer. That lets the blocked open return, so get() below does not hang the test.
    if (reading.wait_for(vell::test::Deadline(std::chrono::seconds(30))) != std::future_status::ready) {
        ADD_FAILURE() << "reading the box waits for a writer to the named pipe";
        release.emplace(pipe);
    }
    const auto copy = reading.get();
    EXPECT_FALSE(copy->IsImageLoaded());
    EXPECT_EQ(copy->GetFileName(), pipe) << "the path is kept as for a missing file";
}

// Clone reads the picture again from the stored path instead of copying the image in memory. The
// copy has the picture while the file exists and none after the file is removed, while the
// original keeps its image.
TEST_F(BitmapBoxTest, CloneOfABoxWhoseFileHasGoneHasNoPicture)
{
    const CString file = WriteBmpSample();
    auto box = MakeDrawing<CDS_BitmapBox>();
    ASSERT_TRUE(box->LoadImage(file));

    auto copy = Adopt<CDS_BitmapBox>(box->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsImageLoaded());
    EXPECT_EQ(copy->GetImage(), box->GetImage());

    std::filesystem::remove(file.GetString());
    auto orphan = Adopt<CDS_BitmapBox>(box->Clone());
    ASSERT_NE(orphan, nullptr);
    EXPECT_FALSE(orphan->IsImageLoaded());
    EXPECT_EQ(orphan->GetFileName(), file);
    EXPECT_TRUE(box->IsImageLoaded()) << "the original keeps the picture it read";
}

// Each clone is a distinct object of the same runtime class, and its stored record and drawn
// colours equal the original's, flipped rectangle included.
TEST(DrawingCloneTest, CopiesTheLayoutPartAndTheFieldsWithOneReference)
{
    auto circle = MakeDrawing<CDS_Circle>();
    Place(*circle);
    circle->SetFilled(TRUE);
    circle->SetColor(kColor);
    auto rectangle = MakeDrawing<CDS_Rectangle>();
    Place(*rectangle);
    rectangle->SetFilled(TRUE);
    rectangle->SetColor(kColor);
    auto line = MakeDrawing<CDS_Line>();
    Place(*line);
    line->SetArrowHead(FALSE);
    line->SetDirection(LINE_DIRECTION_UP_LEFT);
    line->SetColor(kColor);
    auto label = MakeDrawing<CDS_TextLabel>();
    Place(*label);
    label->SetText("Receiver");
    label->SetTextColor(kColor);
    LOGFONT font = CDS_TextLabel::DefaultLogFont();
    font.lfItalic = 1;
    label->SetLogFont(font);

    // Equal records mean equal layout parts and fields; drawing shows the pens and brushes.
    const std::vector<CDS_LayoutObject*> originals = {circle.get(), rectangle.get(), line.get(), label.get()};
    for (CDS_LayoutObject* original : originals) {
        SCOPED_TRACE(original->GetTypeName().GetString());
        IExtObject* clone = original->Clone();
        ASSERT_NE(clone, nullptr);
        auto* copy = static_cast<CDS_LayoutObject*>(clone->GetObject());
        EXPECT_NE(copy, original);
        EXPECT_EQ(copy->GetRuntimeClass(), original->GetRuntimeClass());
        EXPECT_EQ(copy->GetTypeName(), original->GetTypeName());
        EXPECT_TRUE(copy->IsFlipped());
        EXPECT_EQ(StoreDrawing(*copy), StoreDrawing(*original));
        EXPECT_EQ(DrawnColors(*copy), DrawnColors(*original));
        EXPECT_EQ(clone->Release(), 0u);
    }
}

class DrawingEditTest : public DrawingTest {
protected:
    // Scripts the properties dialog: it sees the object, may change it, and answers `result`.
    void ScriptDialog(INT_PTR result, std::function<void(CDS_LayoutObject&)> edit = {})
    {
        // Every other service is left at its default. Each call installs a new set that replaces
        // the previous script.
        vell::AppServices services;
        // The installed dialog records each object it is opened for, runs the optional edit on it,
        // then returns the scripted result.
        services.editDrawingObject = [this, result, edit](CDS_LayoutObject& object) {
            edited.push_back(&object);
            if (edit)
                edit(object);
            return result;
        };
        vell::SetAppServices(services);
    }

    std::vector<CDS_LayoutObject*> edited;
};

// EditProperties answers TRUE whenever the dialog ran, whether it returned IDOK or IDCANCEL. It
// answers FALSE when the dialog returned 0 or none is installed. The picture box answers FALSE and
// never opens it.
TEST_F(DrawingEditTest, AnswersWhetherTheDialogRan)
{
    auto circle = MakeDrawing<CDS_Circle>();
    auto rectangle = MakeDrawing<CDS_Rectangle>();
    auto line = MakeDrawing<CDS_Line>();
    auto label = MakeDrawing<CDS_TextLabel>();
    auto box = MakeDrawing<CDS_BitmapBox>();
    const std::vector<CDS_LayoutObject*> editable = {circle.get(), rectangle.get(), line.get(), label.get()};

    // No ScriptDialog call has been made yet at this point.
    for (CDS_LayoutObject* object : editable)
        EXPECT_FALSE(object->EditProperties()) << object->GetTypeName() << " without a dialog";
    EXPECT_FALSE(box->EditProperties());

    struct Row {
        INT_PTR result;
        BOOL answer;
    };
    for (const Row& row : {Row{0, FALSE}, Row{IDOK, TRUE}, Row{IDCANCEL, TRUE}}) {
        ScriptDialog(row.result);
        edited.clear();
        for (CDS_LayoutObject* object : editable)
            EXPECT_EQ(object->EditProperties(), row.answer) << object->GetTypeName() << ", dialog " << row.result;
        // Each editable object opened the dialog once, in the order of the editable list.
        EXPECT_EQ(edited, editable);
    }

    edited.clear();
    EXPECT_FALSE(box->EditProperties());
    EXPECT_EQ(edited, std::vector<CDS_LayoutObject*>{}) << "the picture box has no dialog";
}

// Colours chosen inside the dialog must reach the pens and brushes used for drawing, the line
// again selecting two of kColor.
TEST_F(DrawingEditTest, ShapesDrawInTheColourTheDialogChose)
{
    ScriptDialog(IDOK, [](CDS_LayoutObject& object) {
        // DYNAMIC_DOWNCAST yields null for any other class, so each object takes only the branch
        // of its own kind.
        if (auto* circle = DYNAMIC_DOWNCAST(CDS_Circle, &object))
            circle->SetColor(kColor);
        if (auto* line = DYNAMIC_DOWNCAST(CDS_Line, &object))
            line->SetColor(kColor);
        if (auto* rectangle = DYNAMIC_DOWNCAST(CDS_Rectangle, &object))
            rectangle->SetColor(kColor);
    });
    auto circle = MakeDrawing<CDS_Circle>();
    ASSERT_TRUE(circle->EditProperties());
    EXPECT_EQ(DrawnColors(*circle), std::vector<COLORREF>{kColor});
    auto rectangle = MakeDrawing<CDS_Rectangle>();
    ASSERT_TRUE(rectangle->EditProperties());
    EXPECT_EQ(DrawnColors(*rectangle), std::vector<COLORREF>{kColor});
    auto line = MakeDrawing<CDS_Line>();
    ASSERT_TRUE(line->EditProperties());
    EXPECT_EQ(DrawnColors(*line), (std::vector<COLORREF>{kColor, kColor}));
}
