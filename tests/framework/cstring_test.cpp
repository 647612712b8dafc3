/*
 * Each test builds CString values from literals, calls one family of members and compares the
 * outcome with a result worked out by hand; _mbscmp is tested the same way. The tests share no
 * state and can run in any order. Within a test the order can matter, because buffer, format and
 * editing steps work on one string and start from what the last step left.
 */
#include <gtest/gtest.h>

#include <platform/afx_types.h>
#include <platform/crt.h>

#include <cstring>
#include <string>

namespace {

// The length is passed explicitly, so bytes after an embedded zero are kept; built from the
// pointer alone, "\0b" would come out empty.
std::string bytes_of(const CString& text) {
    return std::string(static_cast<LPCSTR>(text), static_cast<size_t>(text.GetLength()));
}

TEST(CString, KeepsEmbeddedZeroBytesWithoutReadingPastThem) {
    const CString text("a\0b", 3);
    EXPECT_EQ(text.GetLength(), 3);
    EXPECT_EQ(text.GetAt(1), '\0');
    EXPECT_EQ(text.Find('b'), 2);
    EXPECT_EQ(bytes_of(text.Mid(1)), std::string("\0b", 2));
    EXPECT_NE(text, CString("a"));
    EXPECT_EQ(text.Compare("a"), 1); // the stored bytes go on after the zero

    // Indexes outside the string read as 0 and write nothing.
    CString copy = text;
    copy.SetAt(7, 'x');
    copy.SetAt(-1, 'x');
    EXPECT_EQ(copy.GetAt(3), '\0');
    EXPECT_EQ(copy[-5], '\0');
    EXPECT_EQ(copy, text);
}

TEST(CString, ConstructionFromNothingGivesEmptyStrings) {
    EXPECT_TRUE(CString(static_cast<LPCSTR>(nullptr)).IsEmpty());
    EXPECT_TRUE(CString(static_cast<LPCSTR>(nullptr), 5).IsEmpty());
    EXPECT_TRUE(CString("abc", -1).IsEmpty());
    EXPECT_TRUE(CString('x', 0).IsEmpty());
    EXPECT_EQ(CString('x', 3), "xxx");
    // A resource id with no such string behind it: empty, not a read of address 9999.
    EXPECT_TRUE(CString(MAKEINTRESOURCEA(9999)).IsEmpty());
    // Text is put in first, so the check shows that a failed load clears the string instead of
    // leaving "before" in it.
    CString loaded("before");
    EXPECT_FALSE(loaded.LoadString(9999));
    EXPECT_TRUE(loaded.IsEmpty());
}

TEST(CString, SubstringsClampTheirPositions) {
    const CString text("Pennora");
    struct Case {
        CString result;
        const char* expected;
    };
    // A negative start moves to 0 without shortening the count, so Mid(-3, 2) is "Pe". In the last
    // row start plus count would overflow an int if they were added before the start is checked.
    const Case cases[] = {
        {text.Left(3), "Pen"},
        {text.Left(-2), ""},
        {text.Left(99), "Pennora"},
        {text.Right(3), "ora"},
        {text.Right(-1), ""},
        {text.Right(99), "Pennora"},
        {text.Mid(4), "ora"},
        {text.Mid(2, 3), "nno"},
        {text.Mid(-3, 2), "Pe"},
        {text.Mid(5, 99), "ra"},
        {text.Mid(99), ""},
        {text.Mid(2, -1), ""},
        {text.Mid(INT32_MAX, INT32_MAX), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected);
}

TEST(CString, FindsFromAStartAndRefusesBadOnes) {
    const CString text("abcabc");
    EXPECT_EQ(text.Find('c'), 2);
    // The start only says where to begin looking; the result still counts from the front of the
    // string, so it is 5 and not 2.
    EXPECT_EQ(text.Find('c', 3), 5);
    EXPECT_EQ(text.Find('c', 6), -1);
    EXPECT_EQ(text.Find('c', -1), -1);
    EXPECT_EQ(text.Find("bc", 2), 4);
    EXPECT_EQ(text.Find(static_cast<LPCSTR>(nullptr)), -1);
    EXPECT_EQ(text.ReverseFind('a'), 3);
    EXPECT_EQ(text.FindOneOf("xc"), 2);
    EXPECT_EQ(text.FindOneOf(""), -1);
}

TEST(CString, BufferRoundTrip) {
    CString text("old");
    char* buffer = text.GetBuffer(10);
    std::strcpy(buffer, "0123456789"); // ten bytes and the zero: all inside the buffer
    // Without an argument the length is found by the terminating zero, so the text must be
    // complete before this call.
    text.ReleaseBuffer();
    EXPECT_EQ(text, "0123456789");

    std::strcpy(text.GetBuffer(0), "ab");
    text.ReleaseBuffer(1);
    EXPECT_EQ(text, "a");

    // A length past the buffer is cut to it, not trusted.
    text.GetBuffer(4);
    text.ReleaseBuffer(1000);
    EXPECT_LE(text.GetLength(), 5);

    char* fixed = text.GetBufferSetLength(3);
    std::memcpy(fixed, "xyz", 3);
    EXPECT_EQ(text, "xyz");
}

TEST(CString, FormatSizesItsResult) {
    CString text;
    text.Format("%d-%s-%c", 42, "mid", 'z');
    EXPECT_EQ(text, "42-mid-z");
    const std::string long_text(5000, 'q');
    text.Format("<%s>", long_text.c_str());
    EXPECT_EQ(text.GetLength(), 5002);
    text.AppendFormat("%05d", 7);
    EXPECT_EQ(text.Right(6), ">00007");
}

TEST(CString, ConcatenationAndComparison) {
    CString text = CString("ab") + "cd" + 'e';
    text += CString("f");
    text += static_cast<LPCSTR>(nullptr);
    EXPECT_EQ(text, "abcdef");
    EXPECT_EQ("x" + CString("y"), "xy");
    EXPECT_EQ('x' + CString("y"), "xy");
    // Self-assignment through the string's own bytes.
    text = static_cast<LPCSTR>(text) + 2;
    // The source pointer lies inside the buffer being replaced, so an assignment that freed or
    // overwrote the old bytes first would lose the text.
    EXPECT_EQ(text, "cdef");

    EXPECT_LT(CString("abc").Compare("abd"), 0);
    EXPECT_GT(CString("\xE9").Compare("e"), 0); // bytes compare unsigned
    EXPECT_EQ(CString("Ab\xC9").CompareNoCase("aB\xE9"), 0);
    EXPECT_NE(CString("Ab").CompareNoCase("Abc"), 0);
    EXPECT_TRUE(CString("a") < CString("b"));
}

TEST(CString, TrimAndCaseFollowTheCodePage) {
    CString text(" \t x y \r\n");
    EXPECT_EQ(text.Trim(), "x y");
    EXPECT_EQ(CString("xxaxx").TrimLeft('x'), "axx");
    EXPECT_EQ(CString("xxaxx").TrimRight('x'), "xxa");
    EXPECT_EQ(CString("-+a+-").TrimLeft("+-").TrimRight("+-"), "a");
    EXPECT_EQ(CString("xxx").TrimRight('x'), "");

    // Windows-1252: é/É, š/Š, ÿ/Ÿ; × and ÷ have no case.
    EXPECT_EQ(CString("abc\xE9\x9A\xFF\xF7").MakeUpper(), "ABC\xC9\x8A\x9F\xF7");
    // Adding 0x20 turns C9 into E9, but the same step would turn the multiplication sign D7 into
    // the division sign F7, so D7 has to be left out.
    EXPECT_EQ(CString("ABC\xC9\x8A\x9F\xD7").MakeLower(), "abc\xE9\x9A\xFF\xD7");
    EXPECT_EQ(CString("abc").MakeReverse(), "cba");
}

// Replace and Remove return how many matches they handled, Insert and Delete the new length.
// Positions are clamped: Insert at 99 appends, Insert at -5 goes to the front, and Delete(-1, 1)
// takes the "_" off "_c".
TEST(CString, EditingMembers) {
    CString text("a-b-c");
    EXPECT_EQ(text.Replace('-', '+'), 2);
    EXPECT_EQ(text, "a+b+c");
    EXPECT_EQ(text.Replace("+", "--"), 2);
    EXPECT_EQ(text, "a--b--c");
    EXPECT_EQ(text.Replace("", "x"), 0);
    EXPECT_EQ(text.Remove('-'), 4);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(text.Insert(99, 'd'), 4);
    EXPECT_EQ(text.Insert(-5, "_"), 5);
    EXPECT_EQ(text, "_abcd");
    EXPECT_EQ(text.Delete(1, 2), 3);
    EXPECT_EQ(text.Delete(2, 99), 2);
    EXPECT_EQ(text.Delete(-1, 1), 1);
    EXPECT_EQ(text, "c");
}

TEST(Mbscmp, ComparesEveryByteExactly) {
    struct Case {
        const char* first;
        const char* second;
        int sign;
    };
    const Case cases[] = {
        {"Left", "Left", 0}, {"Left", "left", -1}, {"Lef", "Left", -1},
        {"\xE9", "e", 1},    {"", "", 0},          {"a", "", 1},
    };
    for (const Case& c : cases) {
        const int result = _mbscmp(c.first, c.second);
        // Only the sign is compared, reduced to -1, 0 or 1, so the size of a nonzero result is
        // left open.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.first << " / " << c.second;
    }
    EXPECT_EQ(_mbscmp(nullptr, "a"), _NLSCMPERROR);
    EXPECT_EQ(_mbscmp("a", nullptr), _NLSCMPERROR);
}

} // namespace
