/*
 * Checks CString at its edges: out-of-range arguments are clamped, failed searches return -1,
 * edits report counts, and trimming, case and comparison behave as expected. It also checks that
 * Format writes a decimal point even under a decimal-comma locale, and that embedded NULs count
 * toward the length.
 */
#include "platform/base/CString.h"

#include "platform/base/tests/ScopedLocale.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CStringTest, ExtractionClampsOutOfRangeArguments)
{
    const CString text("abcdef");
    struct Row {
        const char* name;
        CString result;
        const char* expected;
    };
    // Counts and starts are clamped rather than rejected: a negative count gives an empty string,
    // and Mid(-3, 2) starts at 0 and so gives "ab".
    const std::vector<Row> rows = {
        {"Left within", text.Left(2), "ab"},
        {"Left beyond", text.Left(99), "abcdef"},
        {"Left negative", text.Left(-1), ""},
        {"Right within", text.Right(2), "ef"},
        {"Right beyond", text.Right(99), "abcdef"},
        {"Mid from", text.Mid(4), "ef"},
        {"Mid past end", text.Mid(10), ""},
        {"Mid negative start", text.Mid(-3, 2), "ab"},
        {"Mid count beyond", text.Mid(3, 99), "def"},
        {"SpanIncluding", CString("aabbc").SpanIncluding("ab"), "aabb"},
        {"SpanExcluding", CString("key=value").SpanExcluding("="), "key"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.result, CString(row.expected)) << row.name;
}

TEST(CStringTest, SearchReturnsMinusOneWhenAbsent)
{
    const CString text("a.b.c");
    EXPECT_EQ(text.Find('.'), 1);
    EXPECT_EQ(text.Find('.', 2), 3);
    EXPECT_EQ(text.Find('x'), -1);
    EXPECT_EQ(text.Find('.', 99), -1);
    // Unlike Mid, Find does not clamp a negative start; it returns -1.
    EXPECT_EQ(text.Find('.', -1), -1);
    EXPECT_EQ(text.Find("b.c"), 2);
    // The empty needle matches at the start.
    EXPECT_EQ(text.Find(""), 0);
    EXPECT_EQ(text.ReverseFind('.'), 3);
    EXPECT_EQ(text.FindOneOf("cb"), 2);
    EXPECT_EQ(CString().ReverseFind('.'), -1);
}

TEST(CStringTest, EditingReportsCounts)
{
    CString text("one two one");
    // Each call returns a count. Replacing "one" returns 2. Replacing the empty string does
    // nothing and returns 0. Turning 'e' into 'E' in "three two three" touches 4 letters, and
    // Remove then deletes those 4.
    EXPECT_EQ(text.Replace("one", "three"), 2);
    EXPECT_EQ(text, "three two three");
    EXPECT_EQ(text.Replace("", "x"), 0);
    EXPECT_EQ(text.Replace('e', 'E'), 4);
    EXPECT_EQ(text.Remove('E'), 4);
    EXPECT_EQ(text, "thr two thr");
    // Insert returns the new length and clamps 99 to the end. Delete(1, 4) drops "thr " from "[thr
    // two thr]", giving 9 characters. Delete(7, 99) clamps the count, leaving 7.
    EXPECT_EQ(text.Insert(0, '['), 12);
    EXPECT_EQ(text.Insert(99, "]"), 13);
    EXPECT_EQ(text.Delete(1, 4), 9);
    EXPECT_EQ(text, "[two thr]");
    EXPECT_EQ(text.Delete(7, 99), 7);
    EXPECT_EQ(text, "[two th");
}

TEST(CStringTest, TrimCaseAndCompare)
{
    CString text("  \tMixed Case \n");
    EXPECT_EQ(text.Trim(), "Mixed Case");
    EXPECT_EQ(CString("xxaxx").Trim('x'), "a");
    // Trimming can leave an empty string.
    EXPECT_EQ(CString("xxxx").TrimRight('x'), "");
    EXPECT_EQ(CString("-+a+-").Trim("+-"), "a");
    EXPECT_EQ(CString(text).MakeUpper(), "MIXED CASE");
    EXPECT_EQ(CString(text).MakeLower(), "mixed case");
    EXPECT_EQ(CString("abc").MakeReverse(), "cba");
    EXPECT_EQ(CString("abc").CompareNoCase("ABC"), 0);
    EXPECT_LT(CString("abc").Compare("abd"), 0);
    EXPECT_GT(CString("b").CompareNoCase("A"), 0);
    EXPECT_TRUE(CString("a") < CString("b"));
}

TEST(CStringTest, FormatBuffersAndTokens)
{
    CString text;
    text.Format("%s %d %.2f", "value", -12, 1.5);
    EXPECT_EQ(text, "value -12 1.50");
    text.AppendFormat("[%04X]", 0xBEEFu);
    EXPECT_EQ(text, "value -12 1.50[BEEF]");

    CString long_text;
    // A width of 300 checks that Format sizes the result to the whole output.
    long_text.Format("%0300d", 7);
    EXPECT_EQ(long_text.GetLength(), 300);

    CString buffer;
    // GetBuffer(16) gives room for 16 characters plus the terminator, hence 17 for snprintf.
    // ReleaseBuffer() with no argument takes the length up to the first NUL.
    std::snprintf(buffer.GetBuffer(16), 17, "%s", "written");
    buffer.ReleaseBuffer();
    EXPECT_EQ(buffer, "written");
    // GetBufferSetLength(3) fixes the length at 3, and ReleaseBuffer(2) then cuts it to 2.
    buffer.GetBufferSetLength(3);
    buffer.ReleaseBuffer(2);
    EXPECT_EQ(buffer, "wr");

    const CString list(";a;;bc;");
    std::vector<CString> tokens;
    int position = 0;
    // Tokenize skips empty fields and makes position negative once no token remains, so only "a"
    // and "bc" are collected.
    for (CString token = list.Tokenize(";", position); position >= 0; token = list.Tokenize(";", position))
        tokens.push_back(token);
    EXPECT_EQ(tokens, (std::vector<CString>{"a", "bc"}));
}

TEST(CStringTest, FormatWritesDecimalPointsInEveryLocale)
{
    // ScopedLocale switches to a locale with a decimal comma for the whole test. The assertion
    // stops the test when that locale is not installed.
    const ScopedLocale german(kCommaLocale);
    ASSERT_TRUE(german.HasDecimalComma()) << kCommaLocale << " is not installed";
    const struct {
        const char* format;
        double value;
        const char* expected;
    } rows[] = {
        {"%.2f", 1.5, "1.50"},
        {"%f", -0.25, "-0.250000"},
        {"%g", 1e-7, "1e-07"},
        {"%g", 2.5, "2.5"},
        {"%e", 12.5, "1.250000e+01"},
        {"%'.1f", 1234.5, "1234.5"},
    };
    // Every row, including the one with the grouping flag, must come out with a point and no
    // separators.
    for (const auto& row : rows) {
        CString text;
        text.Format(row.format, row.value);
        EXPECT_EQ(text, row.expected) << row.format;
    }
    CString appended("x=");
    appended.AppendFormat("%.1f", 0.5);
    EXPECT_EQ(appended, "x=0.5");
}

TEST(CStringTest, BinarySafeAndConcatenation)
{
    const char raw[] = {'a', '\0', 'b'};
    const CString binary(raw, 3);
    EXPECT_EQ(binary.GetLength(), 3);
    EXPECT_EQ(binary.GetAt(2), 'b');
    // Reading at the index equal to the length gives the terminator.
    EXPECT_EQ(binary.GetAt(3), '\0');
    EXPECT_EQ(CString('-', 3) + "x" + CString("y") + 'z', "---xyz");
    EXPECT_EQ("p" + CString("q"), "pq");
    // A null pointer builds an empty string.
    EXPECT_EQ(CString(static_cast<const char*>(nullptr)), "");
}
