/*
 * Tests CDS_LoadFileData2, which reads a text file into an array of doubles, one number per data
 * line. Each test writes its content to one file in a temporary directory, loads it, and checks
 * the values, the message and the error flag. The cases cover skipped lines, a comma-decimal
 * locale, refused lines of several numbers, missing and special files, over-long lines, and
 * CountRows on an already open FILE. Expected values are floats widened to double, because that is
 * what the reader keeps.
 */
#include "model/CDS_LoadFileData2.h"

#include "platform/base/tests/Deadline.h"
#include "platform/base/testing/ChildProcess.h"
#include "platform/base/testing/NonRegularFiles.h"
#include "platform/base/testing/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class LoadFileDataTest : public testing::Test {
protected:
    // The file name never changes, so each call overwrites the content that the path returned by
    // the previous call names.
    std::string writeFile(const std::string& content)
    {
        const std::string path = (m_directory / "data.txt").string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    vell::test::TemporaryDirectory m_directory{"vell_datafile"};
};

// Copied into a vector so that EXPECT_EQ compares whole arrays and prints both sides on failure.
std::vector<double> Elements(const CArray<double, double>& values)
{
    std::vector<double> elements;
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
        elements.push_back(values[i]);
    return elements;
}

} // namespace

TEST_F(LoadFileDataTest, ReadsOneValuePerDataLine)
{
    struct Case {
        const char* name;
        std::string content;
        std::vector<double> expected;
    };
    const std::vector<Case> cases{
        {"empty file", "", {}},
        {"blank lines only", "\n  \n\t\n", {}},
        {"blank line between values", "1.5\n\n2\n", {1.5, 2.0}},
        {"text lines are skipped", "title\n1\nunit: V\n2\n", {1.0, 2.0}},
        // The value after a text line must be its own line's value, not a stale one.
        {"text between values", "1\nabc\n2\n3\n", {1.0, 2.0, 3.0}},
        {"trailing text after a number", "4 volts\n-5e1\n", {4.0, -50.0}},
        {"leading white space, no final newline", "  \t7.25", {7.25}},
        {"CRLF lines", "1\r\n2\r\n", {1.0, 2.0}},
        {"single precision kept", "0.1\n", {static_cast<double>(0.1f)}},
        {"many digits", "3.14159265358979\n", {static_cast<double>(3.14159265358979f)}},
    };
    for (const Case& c : cases) {
        CArray<double, double> values;
        // Seeded with 99 to show that a successful load replaces the array rather than appending;
        // an empty file leaves it empty.
        values.Add(99.0);
        CDS_LoadFileData2 reader;
        EXPECT_TRUE(reader.Load(writeFile(c.content).c_str(), values)) << c.name;
        EXPECT_EQ(Elements(values), c.expected) << c.name;
        EXPECT_TRUE(reader.GetMessage().IsEmpty()) << c.name;
        EXPECT_FALSE(reader.GetError()) << c.name;
    }
}

TEST_F(LoadFileDataTest, ReadsTheSameUnderACommaDecimalLocale)
{
    // Copied into a string, since the next setlocale call may overwrite the text it points to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // The test needs this locale installed on the machine.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the tests need the locale de_DE.UTF-8";
    const std::string path = writeFile("1.5\n-2.25e1\n\n0.1\n");
    CArray<double, double> values;
    CDS_LoadFileData2 reader;
    const BOOL loaded = reader.Load(path.c_str(), values);
    // A comma is no decimal point in these files: it ends the number, as in any other locale.
    CArray<double, double> commaValues;
    CDS_LoadFileData2 commaReader;
    const BOOL commaLoaded = commaReader.Load(writeFile("3,5\n").c_str(), commaValues);
    // The saved locale is restored before any check, so the rest of the process runs as before
    // whatever the outcome.
    std::setlocale(LC_ALL, saved.c_str());

    EXPECT_TRUE(loaded) << reader.GetMessage();
    EXPECT_EQ(Elements(values), (std::vector<double>{1.5, -22.5, static_cast<double>(0.1f)}));
    EXPECT_TRUE(commaLoaded) << commaReader.GetMessage();
    // "3,5" stops at the comma and reads as 3.
    EXPECT_EQ(Elements(commaValues), std::vector<double>{3.0});
}

TEST_F(LoadFileDataTest, RefusesLinesOfSeveralNumbersNamingTheDataLine)
{
    struct Case {
        const char* name;
        std::string content;
        int lineNumber;
    };
    const std::vector<Case> cases{
        {"third data line holds two", "1\n\ntext\n2\n3 4\n5\n", 2},
        {"first line holds seven", "1 2 3 4 5 6 7\n", 0},
        {"more than seven numbers", "1\n1 2 3 4 5 6 7 8 9\n", 1},
    };
    for (const Case& c : cases) {
        const std::string path = writeFile(c.content);
        CArray<double, double> values;
        values.Add(99.0);
        CDS_LoadFileData2 reader;
        EXPECT_FALSE(reader.Load(path.c_str(), values)) << c.name;
        // A refused file leaves the caller's array untouched, 99 included.
        EXPECT_EQ(Elements(values), std::vector<double>{99.0}) << c.name;
        // The whole message is compared exactly, path and line number included.
        EXPECT_EQ(std::string(reader.GetMessage()), "Error loading file '" + path + "', line number "
                                                        + std::to_string(c.lineNumber)
                                                        + " - corruped file: unexpected format")
            << c.name;
        EXPECT_TRUE(reader.GetError()) << c.name;
    }
}

TEST_F(LoadFileDataTest, MissingFileIsReported)
{
    const std::filesystem::path path = m_directory / "missing.txt";
    CArray<double, double> values;
    CDS_LoadFileData2 reader;
    EXPECT_FALSE(reader.Load(path.c_str(), values));
    EXPECT_EQ(std::string(reader.GetMessage()), "Error loading file '" + path.string() + "' - file does not exist");
    EXPECT_TRUE(reader.GetError());
    // A missing file sets the error and message but is not reported as a refused file.
    EXPECT_FALSE(reader.IsRefusedFile()) << "a missing file is no reason for a word";
    EXPECT_EQ(values.GetSize(), 0);
}

TEST_F(LoadFileDataTest, SuccessClearsTheLastFailure)
{
    CDS_LoadFileData2 reader;
    CArray<double, double> values;
    // A failure followed by a success must leave no trace of the failure in the message or the
    // flag.
    EXPECT_FALSE(reader.Load((m_directory / "missing.txt").c_str(), values));
    EXPECT_TRUE(reader.Load(writeFile("8\n").c_str(), values));
    EXPECT_TRUE(reader.GetMessage().IsEmpty());
    EXPECT_FALSE(reader.GetError());
    EXPECT_EQ(Elements(values), std::vector<double>{8.0});
}

TEST_F(LoadFileDataTest, LongLinesAreReadInPieces)
{
    // Past the line limit the rest of a line counts as a line of its own.
    const std::string padded = std::string(CDS_LoadFileData2::MaxLineLength, ' ') + "6\n";
    CDS_LoadFileData2 reader;
    CArray<double, double> values;
    // Exactly MaxLineLength spaces put the 6 just past the limit, so it arrives as a line of its
    // own after 1.
    EXPECT_TRUE(reader.Load(writeFile("1\n" + padded).c_str(), values));
    EXPECT_EQ(Elements(values), (std::vector<double>{1.0, 6.0}));
}

TEST_F(LoadFileDataTest, CountRowsCountsAfterSkippedLinesAndRestoresThePosition)
{
    struct Case {
        const char* name;
        std::string content;
        int numbersPerLine;
        int skipLines;
        BOOL valid;
        int count;
    };
    // "3 columns" would count as a row of one number, so skipping one line drops it. In "1 2 3 4",
    // the two-number line stops the scan after two rows and returns FALSE.
    const std::vector<Case> cases{
        {"pairs after a header", "x y\n1 2\n\n3 4\n", 2, 0, TRUE, 2},
        {"header of numbers skipped", "3 columns\n1 2 3\n", 3, 1, TRUE, 1},
        {"wrong count stops the scan", "1\n2\n3 4\n5\n", 1, 0, FALSE, 2},
        {"skipping past the end", "1\n", 1, 5, TRUE, 0},
    };
    for (const Case& c : cases) {
        // The leading "#" puts the start position past zero, so checking that the position is
        // restored is meaningful.
        std::FILE* file = std::fopen(writeFile("#" + c.content).c_str(), "r");
        ASSERT_NE(file, nullptr);
        // Counting starts where the caller stands, past the marker character.
        ASSERT_EQ(std::fgetc(file), '#');
        const long position = std::ftell(file);
        // Seeded with -1 to show CountRows writes the count in every case, 0 included.
        int count = -1;
        CDS_LoadFileData2 reader;
        EXPECT_EQ(reader.CountRows(file, c.numbersPerLine, count, c.skipLines), c.valid) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
        EXPECT_EQ(std::ftell(file), position) << c.name;
        std::fclose(file);
    }
}

TEST_F(LoadFileDataTest, SpecialFilesAreRefusedAtOnceNamingTheCause)
{
    // 64ULL << 20 is 67108864 bytes, handed to MakeSpecialFiles with the directory.
    constexpr std::uintmax_t kLimit = 64ULL << 20;
    for (const vell::test::SpecialFile& special : vell::test::MakeSpecialFiles(m_directory.Path(), kLimit)) {
        SCOPED_TRACE(special.kind);
        // In a child: an open that waits for a writer, or a read without end, fails the test.
        const vell::test::ChildOutcome outcome = vell::test::RunInChild(
            [&special](int report) {
                CDS_LoadFileData2 reader;
                CArray<double, double> values;
                const BOOL loaded = reader.Load(special.path.c_str(), values);
                vell::test::WriteReport(report, reader.GetMessage().str());
                // Exit code 1 when the file was read or was not flagged as refused; 0 means
                // refused as expected.
                return loaded || !reader.IsRefusedFile() ? 1 : 0;
            },
            vell::test::Deadline(std::chrono::milliseconds(20000)));
        ASSERT_TRUE(outcome.finished) << "hung";
        EXPECT_EQ(outcome.exitCode, 0) << "read, or not told as a refused file";
        // The message must begin with the prefix naming the path; rfind at position 0 checks only
        // the start.
        EXPECT_EQ(outcome.output.rfind("Error loading file '" + special.path + "' - ", 0), 0u) << outcome.output;
        EXPECT_NE(outcome.output.find(special.cause), std::string::npos) << outcome.output;
    }
}
