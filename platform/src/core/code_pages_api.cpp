/*
 * Serves the platform's code page calls on top of pn::cp, which knows the characters; what is
 * added here is the handling of nulls, counts, flags and buffer sizes. CP_ACP is turned into the
 * page in force before a query or conversion, while the calls that step through or change the case
 * of a string use that page directly. Both conversions build their whole result first and then
 * pass it to one helper, so a refused input or a short buffer leaves the output untouched.
 */
#include <platform/code_pages.h>

#include <cstring>
#include <string>

#include "core/code_page.h"

namespace {

unsigned resolved(UINT code_page) {
    return code_page == CP_ACP ? pn::cp::state().number : code_page;
}

// A negative count means text ending in zero, and the terminator is counted and converted too:
// "ab" with -1 measures 3.
size_t measured(LPCSTR text, int count) {
    return count < 0 ? std::strlen(text) + 1 : static_cast<size_t>(count);
}

size_t measured(LPCWSTR text, int count) {
    if (count >= 0)
        return static_cast<size_t>(count);
    size_t length = 0;
    while (text[length])
        ++length;
    return length + 1;
}

void append_utf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    // Worked through for U+1F600: less 0x10000 it is 0xF600, whose upper ten bits 0x3D give 0xD83D
    // and lower ten bits 0x200 give 0xDE00.
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
}

// Hands `result` out as the calls do: its size when `out_size` is 0, else
// copied when it fits, else failure.
template <typename Unit> int hand_out(const std::basic_string<Unit>& result, Unit* out, int out_size) {
    if (out_size < 0)
        return 0;
    if (out_size == 0)
        return static_cast<int>(result.size());
    // A result that fills the buffer exactly is accepted, and no terminator is added: the output
    // ends in zero only if the converted input did.
    if (!out || result.size() > static_cast<size_t>(out_size))
        return 0;
    std::memcpy(out, result.data(), result.size() * sizeof(Unit));
    return static_cast<int>(result.size());
}

} // namespace

UINT GetACP() {
    return pn::cp::state().number;
}

BOOL IsValidCodePage(UINT code_page) {
    return pn::cp::supported(code_page) ? TRUE : FALSE;
}

BOOL GetCPInfo(UINT code_page, LPCPINFO info) {
    const unsigned number = resolved(code_page);
    if (!info || !pn::cp::supported(number))
        return FALSE;
    *info = CPINFO{};
    info->DefaultChar[0] = '?';
    if (number == pn::cp::kUtf8) {
        info->MaxCharSize = 4;
        return TRUE;
    }
    info->MaxCharSize = 1;
    size_t pair = 0;
    // Folds neighbouring lead bytes into first-and-last pairs: leads 0x81 to 0x9F and 0xE0 to 0xFC
    // would give 81 9F E0 FC. The bound keeps room for both halves of a pair.
    for (unsigned byte = 0x80; byte < 0x100 && pair + 1 < MAX_LEADBYTES; ++byte) {
        if (!IsDBCSLeadByteEx(number, static_cast<BYTE>(byte)))
            continue;
        unsigned last = byte;
        while (last + 1 < 0x100 && IsDBCSLeadByteEx(number, static_cast<BYTE>(last + 1)))
            ++last;
        info->LeadByte[pair++] = static_cast<BYTE>(byte);
        info->LeadByte[pair++] = static_cast<BYTE>(last);
        info->MaxCharSize = 2;
        // The loop's own increment then goes on just past this run.
        byte = last;
    }
    return TRUE;
}

BOOL IsDBCSLeadByteEx(UINT code_page, BYTE byte) {
    const unsigned number = resolved(code_page);
    // The page in force has its lead bytes in a table, so only other pages pay for a trial read.
    if (number == pn::cp::state().number)
        return pn::cp::state().kind == pn::cp::Kind::DoubleByte && pn::cp::state().lead[byte];
    // Another page: a lead byte is one that reads as the start of two bytes.
    const char pair[2] = {static_cast<char>(byte), '\x40'};
    return pn::cp::supported(number) && number != pn::cp::kUtf8 && pn::cp::read(number, pair, 2).length == 2;
}

BOOL IsDBCSLeadByte(BYTE byte) {
    return IsDBCSLeadByteEx(CP_ACP, byte);
}

LPSTR CharNextA(LPCSTR text) {
    if (!text)
        return nullptr;
    // At the terminator the pointer stays put, so a walk cannot step past the end; it also keeps
    // the count passed to read above 0.
    if (!*text)
        return const_cast<LPSTR>(text);
    // A sequence never runs past the terminating zero: reading stops at it.
    const size_t available = strnlen(text, 4);
    return const_cast<LPSTR>(text + pn::cp::read(text, available).length);
}

LPSTR CharPrevA(LPCSTR start, LPCSTR current) {
    if (!start || !current || current <= start)
        return const_cast<LPSTR>(start);
    const size_t offset = static_cast<size_t>(current - start);
    // Only the bytes before `current` are handed over. The scan begins at `start`, which must
    // therefore itself be the beginning of a character.
    return const_cast<LPSTR>(start + pn::cp::previous(start, offset, offset));
}

DWORD CharUpperBuffA(LPSTR text, DWORD length) {
    if (!text)
        return 0;
    pn::cp::to_upper(text, length);
    return length;
}

DWORD CharLowerBuffA(LPSTR text, DWORD length) {
    if (!text)
        return 0;
    pn::cp::to_lower(text, length);
    return length;
}

LPSTR CharUpperA(LPSTR text) {
    // A pointer below 0x10000 carries one character in its low word.
    if (reinterpret_cast<uintptr_t>(text) < 0x10000) {
        char c = static_cast<char>(reinterpret_cast<uintptr_t>(text));
        pn::cp::to_upper(&c, 1);
        // Going through uint8_t keeps a byte such as 0xE1 from being sign-extended into a large
        // pointer value.
        return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<uint8_t>(c)));
    }
    pn::cp::to_upper(text, std::strlen(text));
    return text;
}

LPSTR CharLowerA(LPSTR text) {
    if (reinterpret_cast<uintptr_t>(text) < 0x10000) {
        char c = static_cast<char>(reinterpret_cast<uintptr_t>(text));
        pn::cp::to_lower(&c, 1);
        return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<uint8_t>(c)));
    }
    pn::cp::to_lower(text, std::strlen(text));
    return text;
}

// A null string compares as an empty one. Folding to lower case decides where the signs between
// 'Z' and 'a' sort: '_' (0x5F) comes before 'a' (0x61), but would follow 'A' (0x41).
int lstrcmpiA(LPCSTR left, LPCSTR right) {
    const std::string a = pn::cp::folded(left ? left : "", pn::cp::FoldTo::Lower);
    const std::string b = pn::cp::folded(right ? right : "", pn::cp::FoldTo::Lower);
    const int order = std::strcmp(a.c_str(), b.c_str());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int count, LPWSTR out, int out_size) {
    const unsigned number = resolved(code_page);
    if (!text || !pn::cp::supported(number) || count == 0 || count < -1)
        return 0;
    const size_t size = measured(text, count);
    std::u16string result;
    // Enough for any input, as no character yields more UTF-16 units than it has bytes: four UTF-8
    // bytes make at most two.
    result.reserve(size);
    for (size_t offset = 0; offset < size;) {
        const pn::cp::Character read = pn::cp::read(number, text + offset, size - offset);
        char32_t c = read.character;
        // A decoded 0 means either a real zero byte or bytes that stand for nothing; the source
        // byte tells them apart.
        if (c == 0 && text[offset] != '\0') {
            if (flags & MB_ERR_INVALID_CHARS)
                return 0;
            c = 0xFFFD;
        }
        append_utf16(result, c);
        offset += read.length;
    }
    return hand_out(result, out, out_size);
}

int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR text, int count, LPSTR out, int out_size,
                        LPCSTR default_char, LPBOOL used_default) {
    const unsigned number = resolved(code_page);
    if (!text || !pn::cp::supported(number) || count == 0 || count < -1)
        return 0;
    // The UTF-8 page takes neither a default character nor a report of one.
    if (number == pn::cp::kUtf8 && (default_char || used_default))
        return 0;
    // Only the first byte of the default is used, so it cannot be a double-byte character; an
    // empty string counts as none.
    const std::string fallback = default_char && *default_char ? std::string(default_char, 1) : "?";
    const size_t size = measured(text, count);
    std::string result;
    result.reserve(size);
    bool defaulted = false;
    for (size_t index = 0; index < size; ++index) {
        char32_t c = text[index];
        // Joins a surrogate pair and steps over its second unit: D83D DE00 gives 0x10000 + 0xF400
        // + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && index + 1 < size && text[index + 1] >= 0xDC00 &&
            text[index + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++index] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF) {
            // Half of a pair stands for no character.
            if (number == pn::cp::kUtf8 && (flags & WC_ERR_INVALID_CHARS))
                return 0;
            // On a page that has no bytes for U+FFFD this ends in the default character below and
            // is reported as such.
            c = 0xFFFD;
        }
        std::optional<std::string> bytes = pn::cp::encode(number, c);
        if (!bytes) {
            if (number == pn::cp::kUtf8 && (flags & WC_ERR_INVALID_CHARS))
                return 0;
            defaulted = true;
            bytes = fallback;
        }
        result += *bytes;
    }
    // Written before the size is judged, so a call that only asks for the size learns of it as
    // well.
    if (used_default)
        *used_default = defaulted ? TRUE : FALSE;
    return hand_out(result, out, out_size);
}

// A page accepted here governs later CP_ACP calls and the character and case calls; a refused one
// leaves the old page in force.
BOOL PnSetCodePage(UINT code_page) {
    return pn::cp::set(code_page) ? TRUE : FALSE;
}
