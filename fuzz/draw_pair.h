// Two memory contexts drawn with the same calls: one on a bitmap that may hold
// fills back and write them out later, with the processor's vector kernels; one
// on a bitmap whose every held pixel is written out after each call, so that it
// never holds anything from one call to the next, with the plain loops.
// Whatever the calls, both must read back the same and end with the same
// pixels; any difference is a fault of a path that holds or of a kernel. Text
// may also take different ways on the two sides that must draw alike: the
// short way of plain text against the whole way, a character a call against
// one call.
#pragma once

#include <platform/gdi.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

class DrawPair {
public:
    // The pens, brushes, fonts and icons every input shares, made once: before
    // the first input counts the drawing objects alive.
    static void make_shared_objects();

    // The bitmaps' size, format and density come from the first bytes of `data`.
    explicit DrawPair(FuzzedDataProvider& data);
    ~DrawPair();
    DrawPair(const DrawPair&) = delete;
    DrawPair& operator=(const DrawPair&) = delete;

    // Draws the next call `data` describes on both; false, with `why` set, when
    // what the two read back differs.
    bool draw_next(FuzzedDataProvider& data, std::string& why);
    // Copies both out to windows, then reads both bitmaps whole; false, with
    // `why` set, at the first pixel apart.
    bool agree(std::string& why);

private:
    struct Side {
        HDC dc = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ old_bitmap = nullptr;
        bool plain = false;
    };
    // What a call read back on one side, to be compared with the other's.
    using Seen = std::vector<uint32_t>;

    Seen copied_out(const Side& side, const RECT& from) const;
    Seen pixels(const Side& side) const;
    void let_go(const Side& side) const;
    void remember(const RECT& fill);

    Side m_sides[2];
    int m_dots = 96;
    // Logical size, which the calls draw within and a little past.
    int m_width = 0;
    int m_height = 0;
    // The last fill's rectangle, which the next one-pixel fills may continue.
    RECT m_last{0, 0, 0, 0};
};

} // namespace fuzz
