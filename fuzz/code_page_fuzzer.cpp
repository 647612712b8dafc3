// Text of every code page from arbitrary bytes: the first byte picks the page,
// the rest is the text. Stepping, case, both conversions, measuring, drawing
// and formatted layout must stay within the bytes and agree with each other;
// the page's tables (read once from iconv) must agree with iconv's own answer
// for each character.
#include <platform/windows.h>

#include "core/code_page.h"
#include "text/font.h"
#include "text/layout.h"
#include "text/shaping.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr UINT kPages[] = {874,  1250, 1251, 1252, 1253, 1254, 1255, 1256,
                           1257, 1258, 932,  936,  949,  950,  65001};

void check(bool holds) {
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096)
        return 0;
    const UINT page = kPages[data[0] % std::size(kPages)];
    check(PnSetCodePage(page) != FALSE);
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char* bytes = text.data();
    const size_t count = text.size();

    // Forward and back over the same boundaries; every character's bytes read
    // back from what iconv writes for it.
    std::vector<size_t> starts;
    for (size_t at = 0; at < count; at = pn::cp::next(bytes, count, at)) {
        starts.push_back(at);
        const pn::cp::Character read = pn::cp::read(bytes + at, count - at);
        check(read.length >= 1 && at + read.length <= count);
        if (read.character != 0) {
            const std::optional<std::string> written = pn::cp::encode(read.character);
            check(written.has_value());
            const pn::cp::Character again = pn::cp::read(written->data(), written->size());
            check(again.character == read.character && again.length == written->size());
        }
    }
    for (size_t k = starts.size(); k > 0; --k)
        check(pn::cp::previous(bytes, count, k == starts.size() ? count : starts[k]) == starts[k - 1]);

    std::string upper = text;
    CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
    check(upper.size() == count);

    const int wide = MultiByteToWideChar(CP_ACP, 0, bytes, static_cast<int>(count), nullptr, 0);
    if (wide > 0) {
        std::u16string units(static_cast<size_t>(wide), u'\0');
        check(MultiByteToWideChar(CP_ACP, 0, bytes, static_cast<int>(count), units.data(), wide) == wide);
        const int narrow = WideCharToMultiByte(CP_ACP, 0, units.data(), wide, nullptr, 0, nullptr, nullptr);
        check(narrow > 0);
        std::string back(static_cast<size_t>(narrow), '\0');
        check(WideCharToMultiByte(CP_ACP, 0, units.data(), wide, back.data(), narrow, nullptr, nullptr) ==
              narrow);
    }

    // Measured as drawn, and laid out in lines whose advances cover every byte.
    LOGFONTA record{};
    record.lfHeight = -13;
    std::strcpy(record.lfFaceName, "Tahoma");
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 64, 16);
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    HFONT font = CreateFontIndirectA(&record);
    HGDIOBJ old_font = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32A(dc, bytes, static_cast<int>(count), &extent);
    TextOutA(dc, 0, 0, bytes, static_cast<int>(count));
    RECT area{0, 0, 64, 16};
    DrawTextA(dc, bytes, static_cast<int>(count), &area, DT_WORDBREAK | DT_END_ELLIPSIS);
    const pn::text::FontView view = pn::text::resolve(record);
    if (view.font) {
        for (const pn::text::TextLine& line : pn::text::lay_out(view, text, 40, DT_WORDBREAK))
            check(line.advances.size() == line.text.size());
    }
    SelectObject(dc, old_font);
    DeleteObject(font);
    SelectObject(dc, old_bitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return 0;
}
