// CString: bytes and their length in a std::string, so that no member depends on
// a terminating zero and none reads beyond the bytes held. It lives with the
// framework because a string made from a resource id reads the string table.
#include <platform/afx_types.h>
#include <platform/resources.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/code_page.h"

namespace {

// A fixed set, independent of the locale. Bytes from 0x80 up are never blank, and no negative char
// reaches a ctype function.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The length must not be negative, as std::clamp needs its bounds in order. With length 5, index 9
// becomes 5 and -2 becomes 0.
int clamp_index(int index, int length) {
    return std::clamp(index, 0, length);
}

enum class Letters : uint8_t { Exact, AnyCase };

// Returns -1, 0 or 1, with a null text taken as empty. The held side counts by its length and the
// given side ends at its first zero, so a held string with a zero byte inside is compared beyond
// that zero.
int compare_bytes(const std::string& held, LPCSTR given, Letters letters) {
    const bool fold = letters == Letters::AnyCase;
    if (!given)
        given = "";
    // Folding reads whole characters, so a trail byte is never taken for a letter.
    const std::string folded_held = fold ? pn::cp::folded(held, pn::cp::FoldTo::Lower) : std::string();
    // The view and the pointer below borrow from the folded strings, which therefore stay named
    // locals until the comparison is done.
    const std::string_view bytes = fold ? std::string_view(folded_held) : std::string_view(held);
    const std::string folded_text = fold ? pn::cp::folded(given, pn::cp::FoldTo::Lower) : std::string();
    LPCSTR text = fold ? folded_text.c_str() : given;
    const size_t text_length = std::strlen(text);
    const size_t common = std::min(bytes.size(), text_length);
    for (size_t i = 0; i < common; ++i) {
        // Compared as unsigned, so 0xE9 sorts after 'z' even where char is signed.
        unsigned char a = static_cast<unsigned char>(bytes[i]);
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    // The common part is equal, so the shorter one sorts first: "ab" before "abc".
    if (bytes.size() == text_length)
        return 0;
    return bytes.size() < text_length ? -1 : 1;
}

} // namespace

// A resource id arrives as a small number in the pointer, so it must be recognised before anything
// reads it as text. Null, or an id that fails to load, gives an empty string.
CString::CString(LPCSTR text) {
    if (text && IS_INTRESOURCE(text)) {
        LoadString(static_cast<UINT>(reinterpret_cast<uintptr_t>(text)));
        return;
    }
    if (text)
        m_bytes = text;
}

// The old text goes first, so a failed load leaves the string empty, not unchanged.
BOOL CString::LoadString(UINT id) {
    m_bytes.clear();
    // The form without a buffer hands out the whole string and its length, so
    // nothing is cut at any buffer size.
    LPCSTR text = nullptr;
    // String resources are stored in blocks of 16 numbered from 1: id 100 is in block (100 >> 4) +
    // 1 = 7. With a buffer size of 0 the call stores a pointer into text, hence the cast of its
    // address.
    const int length = LoadStringA(AfxFindResourceHandle(MAKEINTRESOURCEA((id >> 4) + 1), RT_STRING), id,
                                   reinterpret_cast<LPSTR>(&text), 0);
    if (length <= 0 || !text)
        return FALSE;
    // The length is needed here, because strings in a resource block are not zero-terminated.
    m_bytes.assign(text, static_cast<size_t>(length));
    return TRUE;
}

// Takes exactly length bytes, zeros included, so that many must be readable. A null text or a
// length of 0 or less gives an empty string.
CString::CString(LPCSTR text, int length) {
    if (text && length > 0)
        m_bytes.assign(text, static_cast<size_t>(length));
}

CString::CString(char character, int repeat) {
    if (repeat > 0)
        m_bytes.assign(static_cast<size_t>(repeat), character);
}

CString& CString::operator=(LPCSTR text) {
    // The text may point into this string itself, or name a resource.
    CString copy(text);
    // The old bytes leave with the copy on return, after the given text has been read.
    m_bytes.swap(copy.m_bytes);
    return *this;
}

CString& CString::operator=(char character) {
    m_bytes.assign(1, character);
    return *this;
}

// The index equal to the length also gives zero, so a scan up to a terminator ends properly.
char CString::GetAt(int index) const noexcept {
    if (index < 0 || index >= GetLength())
        return '\0';
    return m_bytes[static_cast<size_t>(index)];
}

// An index outside the text is ignored; this never lengthens the string.
void CString::SetAt(int index, char character) noexcept {
    if (index >= 0 && index < GetLength())
        m_bytes[static_cast<size_t>(index)] = character;
}

// Keeps the present text and pads with zeros: with 5 bytes held, GetBuffer(10) leaves 11 and
// GetBuffer(0) leaves 6. The padding counts as held bytes until ReleaseBuffer cuts it, so call
// that before using the string again. The pointer holds only until the string next changes.
LPSTR CString::GetBuffer(int min_length) {
    // One byte more than asked for, so that a caller writing its terminating zero at
    // [min_length] stays inside the bytes held.
    const size_t wanted = static_cast<size_t>(std::max(min_length, 0));
    m_bytes.resize(std::max(wanted, m_bytes.size()) + 1, '\0');
    return m_bytes.data();
}

// Cuts the padding at once, so exactly length bytes are held and no ReleaseBuffer is needed to set
// the length.
LPSTR CString::GetBufferSetLength(int length) {
    GetBuffer(length);
    m_bytes.resize(static_cast<size_t>(std::max(length, 0)));
    return m_bytes.data();
}

// A negative length means up to the first zero, searched only within the bytes held. A larger
// length than is held is cut to that: this can shorten the string but not extend it.
void CString::ReleaseBuffer(int new_length) {
    if (new_length < 0)
        new_length = static_cast<int>(strnlen(m_bytes.data(), m_bytes.size()));
    m_bytes.resize(std::min(static_cast<size_t>(new_length), m_bytes.size()));
}

CString& CString::operator+=(LPCSTR text) {
    if (text)
        m_bytes += text;
    return *this;
}

// Joins by length, so zero bytes inside either side survive.
CString operator+(const CString& a, const CString& b) {
    return CString(a.m_bytes + b.m_bytes);
}

CString operator+(const CString& a, LPCSTR b) {
    CString result(a);
    result += b;
    return result;
}

// The left text goes through the LPCSTR constructor, so a resource id there is loaded and null
// counts as empty.
CString operator+(LPCSTR a, const CString& b) {
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, char b) {
    return CString(a.m_bytes + b);
}

CString operator+(char a, const CString& b) {
    return CString(a + b.m_bytes);
}

int CString::Compare(LPCSTR text) const noexcept {
    return compare_bytes(m_bytes, text, Letters::Exact);
}

int CString::CompareNoCase(LPCSTR text) const noexcept {
    return compare_bytes(m_bytes, text, Letters::AnyCase);
}

CString CString::Left(int count) const {
    return CString(m_bytes.substr(0, static_cast<size_t>(clamp_index(count, GetLength()))));
}

CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}

// The start is clamped first, so the remainder that bounds the count is never negative. In
// "abcdef", Mid(4, 10) starts at 4, has 2 bytes left and gives "ef".
CString CString::Mid(int first, int count) const {
    const int start = clamp_index(first, GetLength());
    const int length = clamp_index(count, GetLength() - start);
    return CString(m_bytes.substr(static_cast<size_t>(start), static_cast<size_t>(length)));
}

CString CString::Right(int count) const {
    const int length = clamp_index(count, GetLength());
    return CString(m_bytes.substr(static_cast<size_t>(GetLength() - length)));
}

int CString::Find(char character, int start) const noexcept {
    if (start < 0 || start >= GetLength())
        return -1;
    const size_t found = m_bytes.find(character, static_cast<size_t>(start));
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

// Unlike the search for a character, a start equal to the length is allowed; only an empty text is
// found there.
int CString::Find(LPCSTR text, int start) const noexcept {
    if (!text || start < 0 || start > GetLength())
        return -1;
    const size_t found = m_bytes.find(text, static_cast<size_t>(start));
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

int CString::ReverseFind(char character) const noexcept {
    const size_t found = m_bytes.rfind(character);
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

int CString::FindOneOf(LPCSTR characters) const noexcept {
    if (!characters || !*characters)
        return -1;
    const size_t found = m_bytes.find_first_of(characters);
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

void CString::Format(LPCSTR format, ...) {
    va_list arguments;
    va_start(arguments, format);
    FormatV(format, arguments);
    va_end(arguments);
}

// A null format, a formatting error or an empty result leaves the string empty.
void CString::FormatV(LPCSTR format, va_list arguments) {
    m_bytes.clear();
    if (!format)
        return;
    // A va_list can be walked only once, so the measuring pass uses a copy and leaves the original
    // for the writing pass.
    va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length <= 0)
        return;
    // One byte more for the zero that vsnprintf writes, then cut off again: "%d" with 42 measures
    // 2, is written into 3 and ends as 2.
    m_bytes.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(m_bytes.data(), m_bytes.size(), format, arguments);
    m_bytes.resize(static_cast<size_t>(length));
}

// Formats into a separate string, so the held text stays intact while the arguments are read and
// may itself be one of them.
void CString::AppendFormat(LPCSTR format, ...) {
    CString appended;
    va_list arguments;
    va_start(arguments, format);
    appended.FormatV(format, arguments);
    va_end(arguments);
    m_bytes += appended.m_bytes;
}

CString& CString::TrimLeft() {
    const auto first = std::find_if_not(m_bytes.begin(), m_bytes.end(), is_space);
    m_bytes.erase(m_bytes.begin(), first);
    return *this;
}

// When every byte matches, the search gives npos, which the minimum turns into the whole size, so
// the string becomes empty.
CString& CString::TrimLeft(char character) {
    m_bytes.erase(0, std::min(m_bytes.find_first_not_of(character), m_bytes.size()));
    return *this;
}

CString& CString::TrimLeft(LPCSTR characters) {
    if (characters && *characters)
        m_bytes.erase(0, std::min(m_bytes.find_first_not_of(characters), m_bytes.size()));
    return *this;
}

CString& CString::TrimRight() {
    const auto last = std::find_if_not(m_bytes.rbegin(), m_bytes.rend(), is_space);
    // base() is the position just after the last byte that is not blank. In an all-blank string it
    // is the beginning, so everything goes.
    m_bytes.erase(last.base(), m_bytes.end());
    return *this;
}

CString& CString::TrimRight(char character) {
    const size_t last = m_bytes.find_last_not_of(character);
    // "abxx" trimmed of 'x' finds its last other byte at 1 and keeps 2; with no other byte nothing
    // is kept.
    m_bytes.resize(last == std::string::npos ? 0 : last + 1);
    return *this;
}

// A null or empty set trims nothing, as in TrimLeft.
CString& CString::TrimRight(LPCSTR characters) {
    if (!characters || !*characters)
        return *this;
    const size_t last = m_bytes.find_last_not_of(characters);
    m_bytes.resize(last == std::string::npos ? 0 : last + 1);
    return *this;
}

CString& CString::MakeUpper() {
    pn::cp::to_upper(m_bytes.data(), m_bytes.size());
    return *this;
}

CString& CString::MakeLower() {
    pn::cp::to_lower(m_bytes.data(), m_bytes.size());
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_bytes.begin(), m_bytes.end());
    return *this;
}

int CString::Replace(char old_character, char new_character) {
    int count = 0;
    for (char& c : m_bytes)
        if (c == old_character)
            c = new_character, ++count;
    return count;
}

// Builds the result aside and resumes after each match, so inserted text is not searched again: in
// "aaa", replacing "aa" by "a" matches once and gives "aa". A null new_text deletes the matches.
int CString::Replace(LPCSTR old_text, LPCSTR new_text) {
    if (!old_text || !*old_text)
        return 0;
    const std::string from(old_text);
    const std::string to(new_text ? new_text : "");
    std::string result;
    int count = 0;
    size_t position = 0;
    for (size_t found; (found = m_bytes.find(from, position)) != std::string::npos;
         position = found + from.size()) {
        result.append(m_bytes, position, found - position);
        result += to;
        ++count;
    }
    if (count == 0)
        return 0;
    // The tail after the last match; without it everything behind that match would be lost.
    result.append(m_bytes, position, std::string::npos);
    m_bytes.swap(result);
    return count;
}

int CString::Remove(char character) {
    const size_t before = m_bytes.size();
    std::erase(m_bytes, character);
    return static_cast<int>(before - m_bytes.size());
}

// A negative index inserts at the front, one past the end appends. Returns the new length.
int CString::Insert(int index, char character) {
    m_bytes.insert(static_cast<size_t>(clamp_index(index, GetLength())), 1, character);
    return GetLength();
}

int CString::Insert(int index, LPCSTR text) {
    if (text)
        m_bytes.insert(static_cast<size_t>(clamp_index(index, GetLength())), text);
    return GetLength();
}

// Deletes only what is there: Delete(4, 10) on "abcdef" removes 2 bytes and returns 4. A negative
// count removes nothing.
int CString::Delete(int index, int count) {
    const int start = clamp_index(index, GetLength());
    const int length = clamp_index(count, GetLength() - start);
    m_bytes.erase(static_cast<size_t>(start), static_cast<size_t>(length));
    return GetLength();
}
