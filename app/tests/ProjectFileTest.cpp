// The project file as the project document writes and reads it: the envelope byte for byte, the
// library list (subsystems walked into), the version check, the missing-library message, damaged
// envelopes, and whole projects of the sample library's components saved, opened and saved again.
#include "app/CVellich_DesignDoc.h"
#include "app/tests/ProjectFixtures.h"

#include "platform/base/CException.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/base/UiServices.h"

#include <gtest/gtest.h>

#include "platform/base/COleDateTime.h"
#include "testsupport/TestPaths.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using vell::test::Bytes;
using vell::test::project::ArchiveBytes;
using vell::test::project::Envelope;
using vell::test::project::LoadInto;
using vell::test::project::ProjectTest;
using vell::test::project::StoreDocument;

// The sample library's class id as a string; every component the tests place names this library,
// so it is the identifier the expected library lists repeat.
const CString kSampleLibraryId = vell::GuidToString(CLSID_SampleComponentLibrary);

// The bytes of an archive string of up to 254 characters.
Bytes ShortString(const std::string& text)
{
    // One length byte, then the characters. The cast keeps only the low byte of the size, so
    // longer text would write a wrong length.
    Bytes bytes{static_cast<BYTE>(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

Bytes Long(int32_t value)
{
    // Copies the value's four bytes in memory order; for example, 640 gives 80 02 00 00 on a
    // little-endian machine.
    Bytes bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    // Concatenates the parts in the order given; an empty list gives no bytes.
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The archive exception a load raised, or null when it raised none.
std::unique_ptr<CArchiveException, void (*)(CArchiveException*)> LoadFailure(CVellich_DesignDoc& document,
                                                                               const Bytes& bytes)
{
    // Archive exceptions arrive as heap pointers and are freed with Delete, so the returned
    // pointer releases the exception even when an ASSERT leaves the test early.
    auto deleter = [](CArchiveException* e) {
        if (e != nullptr)
            e->Delete();
    };
    // Only CArchiveException is caught; any other exception leaves the helper and fails the test.
    try {
        LoadInto(document, bytes);
    } catch (CArchiveException* e) {
        return {e, deleter};
    }
    return {nullptr, deleter};
}

class ProjectFileTest : public ProjectTest {};

TEST_F(ProjectFileTest, EmptyProjectWritesTheEnvelopeByteForByte)
{
    CVellich_DesignDoc document;
    // A fresh document: no components, so the library count written after the signature and
    // version is 0.
    const Bytes bytes = StoreDocument(document);

    // The signature string takes 21 bytes (a length byte and 20 characters) and the version 9, so
    // the count starts at offset 30.
    const Bytes envelope = Join({ShortString("$SIG #Vellich_Design"), ShortString("$VER 1.0"), Long(0), Long(0)});
    // Guarantees room for the envelope and the trailing 8 bytes, so the iterator arithmetic below
    // stays inside the buffer.
    ASSERT_GT(bytes.size(), envelope.size() + 8);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + envelope.size()), envelope);
    // The model parts follow as their owners write them, then the sheet's size. The same document's
    // parts: a design version keeps the second it was made, and a second document may be a second later.
    const Bytes model = ArchiveBytes([&](CArchive& ar) {
        document.GetDesignVersionMgr()->Serialize(ar);
        document.GetViewMgr()->Serialize(ar);
        document.GetSplitterView()->Serialize(ar);
    });
    EXPECT_EQ(Bytes(bytes.begin() + envelope.size(), bytes.end() - 8), model);
    // The last two longs are the sheet's width and height; 640 by 480 is what a new document has.
    EXPECT_EQ(Bytes(bytes.end() - 8, bytes.end()), Join({Long(640), Long(480)}));
}

TEST_F(ProjectFileTest, EveryComponentNamesItsLibraryOnceAndSubsystemsAreWalkedInto)
{
    CVellich_DesignDoc document;
    CDS_DesignVersion& first = *document.GetCurrentDesignVersion();
    // Five components in all (two here, one in each nested sheet, one in the second version); the
    // subsystems and the text label add no entry.
    Place(first, "Attenuator");
    Place(first, "Receiver");
    CDS_Subsystem* subsystem = PlaceSubsystem(first);
    Place(*subsystem->GetInnerLayout(), "Photodiode");
    CDS_Subsystem* nested = PlaceSubsystem(*subsystem->GetInnerLayout());
    Place(*nested->GetInnerLayout(), "Attenuator");
    PlaceTextLabel(first);
    // The new version becomes current, so the next Place lands in it; the library list covers
    // every version, not only the current one.
    document.OnAddDesignVersion();
    Place(*document.GetCurrentDesignVersion(), "Receiver");

    CStringArray identifiers;
    CStringArray names;
    document.GetRequiredLibraries(identifiers, names);
    // One entry per component, duplicates included: five placements give five identical pairs.
    EXPECT_EQ(Strings(identifiers), std::vector<CString>(5, kSampleLibraryId));
    EXPECT_EQ(Strings(names), std::vector<CString>(5, SAMPLE_COMPONENT_LIBRARY_NAME));

    const Bytes bytes = StoreDocument(document);
    // The list follows the envelope as a count and then one identifier/name string pair per entry,
    // in the same order GetRequiredLibraries gives.
    Bytes expected = Join({ShortString("$SIG #Vellich_Design"), ShortString("$VER 1.0"), Long(5)});
    for (int i = 0; i < 5; ++i)
        expected = Join({expected, ShortString(kSampleLibraryId.GetString()), ShortString(SAMPLE_COMPONENT_LIBRARY_NAME)});
    // Requires more bytes than the prefix, so the comparison below has a full prefix to compare.
    ASSERT_GT(bytes.size(), expected.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + expected.size()), expected);
}

TEST_F(ProjectFileTest, VersionsUpToOwnAreReadAndNewerOnesRefused)
{
    CVellich_DesignDoc source;
    Place(*source.GetCurrentDesignVersion(), "Attenuator");
    // A saved project with one component, so an accepted version can be told from a refused one by
    // the component count.
    const Bytes saved = StoreDocument(source);

    const struct {
        const char* version;
        bool refused;
    } rows[] = {
        {"$VER 1.0", false}, {"$VER 0.9", false}, {"$VER 0.0", false}, {"$VER 1.1", true},
        {"$VER 2.0", true},  {"$VER 1.9", true},  {"$VER x.y", false}, {"$VER  12", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version);
        Bytes bytes = saved;
        // Same length as "$VER 1.0": the rest of the file stays where it is.
        ASSERT_EQ(std::strlen(row.version), 8u);
        // Offset 22 is the first character of "$VER 1.0": 21 bytes of signature string, then its
        // length byte.
        std::memcpy(bytes.data() + 22, row.version, 8);
        CVellich_DesignDoc document;
        const auto failure = LoadFailure(document, bytes);
        if (!row.refused) {
            // Accepted rows, including the unparsable "x.y", load the single component into
            // "Version 1".
            EXPECT_EQ(failure, nullptr);
            EXPECT_EQ(Names(document), std::vector<CString>{"Version 1"});
            EXPECT_EQ(document.GetCurrentDesignVersion()->GetCount(), 1);
            continue;
        }
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(failure->m_cause, CArchiveException::badSchema);
        // Nothing is placed, so the refusal happens before any component is read.
        EXPECT_EQ(document.GetCurrentDesignVersion()->GetCount(), 0);
    }
}

TEST_F(ProjectFileTest, NewerVersionCarriesTheFilesPath)
{
    CVellich_DesignDoc source;
    Bytes bytes = StoreDocument(source);
    std::memcpy(bytes.data() + 22, "$VER 2.0", 8);
    const std::string path = TempPath("newer.vkd");
    // The project goes to disk so it can be read through a CFile, which gives the archive a file
    // name.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    CVellich_DesignDoc document;
    try {
        document.Serialize(ar);
        FAIL() << "a newer file was read";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::badSchema);
        // The refusal is expected to name the file that was being read.
        EXPECT_EQ(e->m_strFileName, CString(path.c_str()));
        e->Delete();
    }
}

TEST_F(ProjectFileTest, MissingLibrariesAreListedOnceEachWithTheNameReadFirst)
{
    const CString other = "{11111111-2222-3333-4444-555555555555}";
    const CString third = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";
    // One library entry: the identifier string followed by the name string.
    const auto pair = [](const CString& id, const char* name) {
        return Join({ShortString(id.GetString()), ShortString(name)});
    };
    const struct {
        const char* name;
        Bytes pairs;
        // The count written before the pairs; each row sets it to its number of pairs.
        int32_t count;
        const char* text;
    } rows[] = {
        {"one missing", pair(other, "Filters"), 1,
         "To open this project the system requires the following component library:\n\n"
         "{11111111-2222-3333-4444-555555555555}  Filters"},
        {"one missing, repeated, beside a loaded one",
         Join({pair(other, "Filters"), pair(kSampleLibraryId, "Samples"), pair(other, "Later name")}), 3,
         "To open this project the system requires the following component library:\n\n"
         "{11111111-2222-3333-4444-555555555555}  Filters"},
        {"two missing", Join({pair(third, "Antennas"), pair(other, "Filters"), pair(third, "Antennas")}), 3,
         "To open this project the system requires the following component libraries:\n\n"
         "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}  Antennas\n\n"
         "{11111111-2222-3333-4444-555555555555}  Filters"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Records the message boxes requested while it lives, so the text and icon can be checked.
        vell::ScriptedMessageBoxes boxes;
        CVellich_DesignDoc document;
        const auto failure = LoadFailure(document, Join({Envelope(), Long(row.count), row.pairs}));
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(failure->m_cause, CArchiveException::genericException);
        // Exactly one box per refused load.
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].text, CString(row.text));
        EXPECT_EQ(boxes.Requests()[0].type & MB_ICONMASK, MB_ICONSTOP);
    }
}

TEST_F(ProjectFileTest, ALibraryThatFailedToLoadIsNamedWithItsFileInTheOneBoxThatRefusesTheProject)
{
    // {11111111-2222-3333-4444-555555555555}, registered to a file that was deleted since.
    const CString failedId = "{11111111-2222-3333-4444-555555555555}";
    CLSID failed = GUID_NULL;
    ASSERT_TRUE(vell::GuidFromString(failedId, failed));
    const std::string file = (m_directory / "Filters.so").string();
    // The class is registered to a path in the test directory where no file exists, so AddLibrary
    // fails.
    RegisterServerClass(failed, file.c_str());
    EXPECT_FALSE(m_components->AddLibrary(failed));

    // A project whose only required library is the one that failed to load.
    const Bytes project = Join({Envelope(), Long(1), ShortString(failedId.GetString()), ShortString("Filters")});
    const std::string path = (m_directory / "needs-filters.vkd").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(project.data()), static_cast<std::streamsize>(project.size()));

    vell::ScriptedMessageBoxes boxes;
    CVellich_DesignDoc document;
    EXPECT_FALSE(document.OnOpenDocument(path.c_str()));
    // The one box names the library; no second box blames the project file.
    ASSERT_EQ(boxes.Requests().size(), 1u) << "the project file is not blamed besides";
    const std::string text(boxes.Requests()[0].text);
    // rfind from position 0 returning 0 means the text starts with the missing-library message.
    EXPECT_EQ(text.rfind("To open this project the system requires the following component library:\n\n"
                         "{11111111-2222-3333-4444-555555555555}  Filters\n",
                         0),
              0u)
        << text;
    // The library's file path is followed by ": " and the reason the load failed.
    EXPECT_NE(text.find(file + ": "), std::string::npos) << text;
    EXPECT_NE(text.find("No such file"), std::string::npos) << text;
}

TEST_F(ProjectFileTest, ForeignSignatureLeavesTheDocumentButItsFlag)
{
    CVellich_DesignDoc document;
    // Settings set before the load, to show that a foreign signature leaves them as they were.
    document.SetSaveMonitorData(TRUE);
    document.SetLayoutSize(800, 600);
    const Bytes bytes = Join({ShortString("$SIG #Other_Design"), ShortString("$VER 1.0"), Long(0), Long(0)});

    // A foreign signature does not fail the load; it only clears the recognised flag.
    EXPECT_EQ(LoadFailure(document, bytes), nullptr);
    EXPECT_FALSE(document.IsSignatureRecognised());
    EXPECT_TRUE(document.GetSaveMonitorData());
    EXPECT_EQ(document.GetLayoutSize(), CSize(800, 600));
    EXPECT_EQ(Names(document), std::vector<CString>{"Version 1"});

    // Saving writes this program's own signature, so reading the saved bytes back sets the flag
    // again.
    EXPECT_EQ(LoadFailure(document, StoreDocument(document)), nullptr);
    EXPECT_TRUE(document.IsSignatureRecognised());
}

TEST_F(ProjectFileTest, DamagedEnvelopeRaisesTheArchiveExceptionBeforeAllocating)
{
    const struct {
        const char* name;
        Bytes bytes;
        const char* detail;
    } rows[] = {
        {"negative library count", Join({Envelope(), Long(-1)}), "library list: count -1"},
        {"library count beyond the data", Join({Envelope(), Long(0x7FFFFFFF), ShortString("x")}),
         "4294967294 bytes wanted, 2 left at offset 34"},
        {"string longer than the data", Join({Envelope(), Long(1), Bytes{0xFF, 0x00, 0x10, 0x41}}), ""},
        {"file ends in the version", Join({ShortString("$SIG #Vellich_Design"), Bytes{8, '$'}}), ""},
        {"file ends after the libraries", Join({Envelope(), Long(0)}), ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        vell::ScriptedMessageBoxes boxes;
        CVellich_DesignDoc document;
        const auto failure = LoadFailure(document, row.bytes);
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(failure->m_cause, CArchiveException::endOfFile);
        // Rows with an empty detail check only the cause.
        if (*row.detail != '\0') {
            EXPECT_EQ(failure->m_strDetail, CString(row.detail));
        }
        // Damaged files raise the exception without showing any message box.
        EXPECT_TRUE(boxes.Texts().empty());
    }
}

TEST_F(ProjectFileTest, WithoutLoadedLibrariesTheLoadIsRefused)
{
    // While noLibraries lives, the document sees no loaded libraries, so even a project needing
    // none is refused.
    vell::test::ScopedAppServices noLibraries;
    CVellich_DesignDoc document;
    const auto failure = LoadFailure(document, Join({Envelope(), Long(0), Long(0)}));
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->m_cause, CArchiveException::genericException);
}

TEST_F(ProjectFileTest, SaveOpenSaveGivesTheSameBytes)
{
    CVellich_DesignDoc source;
    BuildDemoLikeProject(source);
    source.SetSaveMonitorData(TRUE);
    source.SetLayoutSize(1200, 900);
    // The monitor flag and the sheet size are set so the round trip covers them as well as the
    // components.
    const Bytes saved = StoreDocument(source);

    CVellich_DesignDoc reopened;
    LoadInto(reopened, saved);
    EXPECT_TRUE(reopened.GetSaveMonitorData());
    EXPECT_EQ(reopened.GetLayoutSize(), CSize(1200, 900));
    EXPECT_EQ(Names(reopened), Names(source));
    // Saving the reopened project gives the same bytes, so nothing is lost or reordered between
    // saving and reading.
    EXPECT_EQ(StoreDocument(reopened), saved);
}

TEST_F(ProjectFileTest, TheShownSheetsSizeIsWrittenAndRestored)
{
    CVellich_DesignDoc source;
    CDS_DesignVersion& designVersion = *source.GetCurrentDesignVersion();
    CDS_Subsystem* subsystem = PlaceSubsystem(designVersion);
    // Entering the subsystem makes its sheet the shown one, so SetLayoutSize and the saved size
    // apply to that sheet.
    designVersion.SetEnteredSubsystem(subsystem);
    source.SetLayoutSize(300, 200);
    const Bytes saved = StoreDocument(source);
    // Leaving the subsystem shows the top sheet again, which keeps its default size.
    designVersion.SetEnteredSubsystem(nullptr);

    // The saved size is that of the sheet shown when saving, not the top sheet's.
    EXPECT_EQ(Bytes(saved.end() - 8, saved.end()), Join({Long(300), Long(200)}));
    EXPECT_EQ(source.GetLayoutSize(), CSize(640, 480));
}

// The fuzz target's seeds: written here when VELL_UPDATE_FUZZ_CORPUS is set, and checked to read
// as the projects they name.
TEST_F(ProjectFileTest, FuzzSeedsReadAsTheProjectsTheyName)
{
    const std::filesystem::path corpus = vell::test::paths::ProjectFileCorpus();
    if (std::getenv("VELL_UPDATE_FUZZ_CORPUS") != nullptr) {
        const auto write = [&](const char* name, const Bytes& bytes) {
            std::ofstream(corpus / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        };
        CVellich_DesignDoc demo;
        BuildDemoLikeProject(demo);
        // A fixed creation date keeps the seed bytes the same each time they are rewritten.
        demo.GetCurrentDesignVersion()->SetCreationDate(COleDateTime(2026, 3, 2, 9, 30, 0));
        Bytes demoBytes = StoreDocument(demo);
        write("demo", demoBytes);
        // An empty file: a seed that must be refused.
        write("empty", {});
        CVellich_DesignDoc nested;
        nested.GetCurrentDesignVersion()->SetCreationDate(COleDateTime(2026, 3, 2, 9, 30, 0));
        CDS_Subsystem* outer = PlaceSubsystem(*nested.GetCurrentDesignVersion());
        Place(*outer->GetInnerLayout(), "Attenuator");
        // A subsystem nested inside another, holding a Receiver, so the seed covers two levels.
        Place(*PlaceSubsystem(*outer->GetInnerLayout())->GetInnerLayout(), "Receiver");
        write("subsystem", StoreDocument(nested));
        write("foreign", Join({ShortString("$SIG #Other_Design"), ShortString("$VER 1.0"), Long(0), Long(0)}));
        // Reuses the demo bytes with the version at offset 22 raised, after "demo" has already
        // been written.
        std::memcpy(demoBytes.data() + 22, "$VER 2.0", 8);
        write("newer", demoBytes);
    }
    const auto read = [&](const char* name) {
        std::ifstream in(corpus / name, std::ios::binary);
        EXPECT_TRUE(in.good()) << name;
        // Reads the whole file; a missing file gives no bytes after the failed expectation.
        return Bytes(std::istreambuf_iterator<char>(in), {});
    };

    CVellich_DesignDoc demo;
    LoadInto(demo, read("demo"));
    // The demo seed holds five components in its current version.
    EXPECT_EQ(demo.GetCurrentDesignVersion()->GetCount(), 5);
    CVellich_DesignDoc nested;
    LoadInto(nested, read("subsystem"));
    CStringArray identifiers;
    CStringArray names;
    nested.GetRequiredLibraries(identifiers, names);
    // One entry each for the Attenuator and the Receiver, both inside subsystems.
    EXPECT_EQ(identifiers.GetSize(), 2);
    CVellich_DesignDoc foreign;
    LoadInto(foreign, read("foreign"));
    EXPECT_FALSE(foreign.IsSignatureRecognised());
    // Both the empty seed and the newer-version seed must raise an archive exception.
    for (const char* refused : {"empty", "newer"}) {
        CVellich_DesignDoc document;
        EXPECT_NE(LoadFailure(document, read(refused)), nullptr) << refused;
    }
}

} // namespace
