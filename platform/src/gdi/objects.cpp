// Drawing objects: creation, stock objects, deletion and the records that
// GetObjectA hands out.
#include "gdi/objects.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <platform/gdi.h>

#include "core/handle_table.h"
#include "gdi/dc.h"
#include "raster/operations.h"
#include "raster/pixel_memory.h"

namespace pn::gdi {

// Builds a device bitmap in three steps that can each fail: pixel memory, the Bitmap around it,
// the handle. A failing step gives back what the earlier ones took and returns null, so the caller
// never has to clean up.
HBITMAP create_bitmap(int width, int height, PixelFormat format, raster::PixelContents contents) {
    if (width <= 0 || height <= 0)
        return nullptr;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Dividing the product again catches one that wrapped. With a 32-bit size_t, 65536 by 65536
    // gives a count of 0, and 0 / 65536 is not 65536. The test above has ruled out a width of 0,
    // so the division is defined.
    if (count / static_cast<size_t>(width) != static_cast<size_t>(height) || count > raster::kMaxPixelCount)
        return nullptr;
    uint32_t* pixels = raster::acquire_pixels(count, contents);
    if (!pixels)
        return nullptr;
    // The last value is the stride, equal to the width: rows follow each other without gaps, which
    // bitmap_of relies on when it copies a whole image in one go.
    auto* bitmap = new (std::nothrow) Bitmap(raster::Surface{pixels, width, height, width});
    if (!bitmap) {
        // No Bitmap holds the pixels yet, so they are released by hand, with the same count they
        // were acquired with.
        raster::release_pixels(pixels, count);
        return nullptr;
    }
    bitmap->format = format;
    const uintptr_t handle = handles().add(ObjectKind::Bitmap, bitmap);
    if (handle == 0) {
        delete bitmap;
        return nullptr;
    }
    return make_handle<HBITMAP>(handle);
}

namespace {

// Takes ownership of the object: it ends up in the handle table or is deleted here. A null object
// passes through as 0, which lets callers put a non-throwing new straight into the call. It is a
// template so that the delete sees the real type.
template <typename T>
uintptr_t add_object(ObjectKind kind, T* object, Lifetime lifetime = Lifetime::Counted) {
    if (!object)
        return 0;
    const uintptr_t handle = handles().add(kind, object, lifetime);
    if (handle == 0)
        delete object;
    return handle;
}

// The one changeable copy, created on first use, so that the stock fonts can read it whatever
// order statics are set up in.
ScreenCaps& mutable_screen_caps() {
    static ScreenCaps caps;
    return caps;
}

// The stock fonts, as records. The two the dialogs use are 8-point "MS Sans
// Serif" at the screen's dots per inch, so they follow set_screen_caps.
struct StockFontEntry {
    // The stock number, which is also the position in both StockObjects arrays.
    int index;
    const char* face;
    int points; // 0: a cell height in pixels given by `pixels`
    int pixels;
    LONG weight;
    BYTE charset;
    BYTE pitch_and_family;
};

// The order of the rows is free, since each is placed by its index, but an index may appear only
// once and must stay below kStockCount.
constexpr StockFontEntry kStockFontEntries[] = {
    {OEM_FIXED_FONT, "Terminal", 0, 12, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN},
    {ANSI_FIXED_FONT, "Courier", 0, 13, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN},
    {ANSI_VAR_FONT, "MS Sans Serif", 0, 13, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {SYSTEM_FONT, "MS Sans Serif", 8, 0, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {DEVICE_DEFAULT_FONT, "MS Sans Serif", 8, 0, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {SYSTEM_FIXED_FONT, "Courier", 0, 15, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN},
    {DEFAULT_GUI_FONT, "MS Sans Serif", 8, 0, FW_NORMAL, DEFAULT_CHARSET, VARIABLE_PITCH | FF_SWISS},
};

// A negative lfHeight asks for a character height and a positive one for a cell height, hence the
// minus sign on the branch for points only. Adding 36, half of 72, does the rounding: at 120 dots
// per inch, 8 points give (960 + 36) / 72 = 13, stored as -13.
LOGFONTA stock_font_record(const StockFontEntry& entry) {
    LOGFONTA record{};
    // Points to pixels, rounded: 8 points are 11 pixels at 96 dots per inch.
    record.lfHeight =
        entry.points ? -((entry.points * mutable_screen_caps().dots_per_inch_y + 36) / 72) : entry.pixels;
    record.lfWeight = entry.weight;
    record.lfCharSet = entry.charset;
    record.lfPitchAndFamily = entry.pitch_and_family;
    // Copies at most LF_FACESIZE - 1 characters; the last byte keeps the zero from the
    // initialiser, so the name is always terminated.
    std::strncpy(record.lfFaceName, entry.face, LF_FACESIZE - 1);
    return record;
}

// One slot for each number up to the highest one filled below. A number in between that the
// constructor doesn't fill stays null, and stock_object returns that null.
constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

struct StockObjects {
    HGDIOBJ objects[kStockCount] = {};
    // The same fonts as in `objects`, kept as typed pointers so that refresh_fonts can rewrite
    // their records without going through the handle table.
    Font* fonts[kStockCount] = {};

    // The body can call add() although `records` is declared further down: default member
    // initialisers run before the constructor's body, so the slots are already null.
    StockObjects() {
        // Indexed directly by stock number, which works because WHITE_BRUSH is 0 and the numbers
        // run on without a gap to BLACK_BRUSH. The colours must stay in that order.
        const COLORREF brush_colours[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                          RGB(64, 64, 64), RGB(0, 0, 0)};
        for (int index = WHITE_BRUSH; index <= BLACK_BRUSH; ++index)
            objects[index] =
                add(ObjectKind::Brush, new Brush{BS_SOLID, brush_colours[index], {}, 0, 0, 0, {}});
        objects[NULL_BRUSH] = add(ObjectKind::Brush, new Brush{BS_NULL, 0, {}, 0, 0, 0, {}});
        objects[WHITE_PEN] = add(ObjectKind::Pen, new Pen{PS_SOLID, 0, RGB(255, 255, 255)});
        objects[BLACK_PEN] = add(ObjectKind::Pen, new Pen{PS_SOLID, 0, RGB(0, 0, 0)});
        objects[NULL_PEN] = add(ObjectKind::Pen, new Pen{PS_NULL, 0, 0});
        for (const StockFontEntry& entry : kStockFontEntries) {
            fonts[entry.index] = new Font{stock_font_record(entry)};
            objects[entry.index] = add(ObjectKind::Font, fonts[entry.index]);
        }
    }

    // The records stay reachable from here as well as from the handle table,
    // which goes away at exit before the leak checker looks.
    void* records[kStockCount] = {};

    // Registers the object as permanent, which is what makes DeleteObject leave it alone, and
    // notes it in the first free slot of `records`. There are enough slots because each object
    // made above has a stock number of its own.
    template <typename T> HGDIOBJ add(ObjectKind kind, T* object) {
        const HGDIOBJ handle = reinterpret_cast<HGDIOBJ>(add_object(kind, object, Lifetime::Permanent));
        for (void*& slot : records)
            if (!slot) {
                slot = object;
                break;
            }
        return handle;
    }

    // Rewrites the records in place, so font handles already given out stay the same and show the
    // new size. Entries with a pixel height come out unchanged.
    void refresh_fonts() {
        for (const StockFontEntry& entry : kStockFontEntries)
            fonts[entry.index]->record = stock_font_record(entry);
    }
};

// The objects are built at the first call, from the screen caps of that moment. Nothing the
// constructor runs may call stock() again, as the static would still be under construction.
StockObjects& stock() {
    // Never destroyed: stock handles stay valid for anything that runs at exit.
    static StockObjects* objects = new StockObjects;
    return *objects;
}

SystemColourSource& colour_source() {
    static SystemColourSource source = nullptr;
    return source;
}

ReleaseListener& release_listener() {
    static ReleaseListener listener = nullptr;
    return listener;
}

} // namespace

HGDIOBJ stock_object(int index) {
    if (index < 0 || index >= kStockCount)
        return nullptr;
    return stock().objects[index];
}

// A value of zero or less leaves that setting as it was, so (0, 0, 120) changes the vertical
// resolution alone. The fonts are refreshed last because their heights are worked out from
// dots_per_inch_y.
void set_screen_caps(int bits_per_pixel, int dots_per_inch_x, int dots_per_inch_y) {
    ScreenCaps& caps = mutable_screen_caps();
    if (bits_per_pixel > 0)
        caps.bits_per_pixel = bits_per_pixel;
    if (dots_per_inch_x > 0)
        caps.dots_per_inch_x = dots_per_inch_x;
    if (dots_per_inch_y > 0)
        caps.dots_per_inch_y = dots_per_inch_y;
    stock().refresh_fonts();
}

namespace {
bool g_density_aware = false;
}

bool density_aware() {
    return g_density_aware;
}

void set_density_aware(bool aware) {
    g_density_aware = aware;
}

// The stock fonts need no refresh here: their heights depend on the dots per inch, not on this
// scale.
void set_window_scale(Scale scale) {
    mutable_screen_caps().window_scale = scale;
}

// Both sizes change or neither does: a zero or negative value on one side leaves the old pair in
// place.
void set_screen_size(int width, int height) {
    if (width > 0 && height > 0) {
        mutable_screen_caps().width = width;
        mutable_screen_caps().height = height;
    }
}

// A reference to the live values, so later set_ calls show through it; copy the struct to keep a
// snapshot.
const ScreenCaps& screen_caps() {
    return mutable_screen_caps();
}

// Replaces the earlier source. Null brings back the built-in colours of system_colour.
void set_system_colour_source(SystemColourSource source) {
    colour_source() = source;
}

// A source, once set, answers for every index, and the table below is then not consulted at all.
// Without one, an index that isn't listed is black.
COLORREF system_colour(int index) {
    if (colour_source())
        return colour_source()(index);
    switch (index) {
    case COLOR_WINDOW:
    case COLOR_3DHILIGHT:
        return RGB(255, 255, 255);
    case COLOR_3DFACE:
    case COLOR_3DLIGHT:
        return RGB(192, 192, 192);
    case COLOR_3DSHADOW:
    case COLOR_GRAYTEXT:
        return RGB(128, 128, 128);
    case COLOR_HIGHLIGHT:
        return RGB(0, 0, 128);
    case COLOR_HIGHLIGHTTEXT:
        return RGB(255, 255, 255);
    default:
        return RGB(0, 0, 0);
    }
}

void set_release_listener(ReleaseListener listener) {
    release_listener() = listener;
}

// Has to be called while the handle is still in the table, so that the listener can look the
// object up; the callers here remove and delete only afterwards.
void notify_release(void* handle) {
    if (release_listener())
        release_listener()(handle);
}

} // namespace pn::gdi

using namespace pn;
using namespace pn::gdi;

HGDIOBJ GetStockObject(int index) {
    return stock_object(index);
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    // The mask drops the top byte, which in a COLORREF holds a palette flag and not colour:
    // 0x02112233 is stored as 0x00112233.
    return make_handle<HBRUSH>(add_object(
        ObjectKind::Brush, new (std::nothrow) Brush{BS_SOLID, colour & 0x00FFFFFF, {}, 0, 0, 0, {}}));
}

// The brush gets its own copy of the pixels, so the bitmap can be changed or deleted afterwards
// without affecting it. Each row holds the tile several times side by side.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    const Bitmap* source = bitmap_from_handle(bitmap);
    if (!source)
        return nullptr;
    auto* brush = new (std::nothrow) Brush;
    if (!brush)
        return nullptr;
    brush->style = BS_PATTERN;
    // The tile is the bitmap's logical pixels: a scaled bitmap gives the first
    // device pixel of each.
    const int width = source->logical_width();
    const int height = source->logical_height();
    // Rows of about 512 pixels or more, as long as the widened tile still fits
    // the second-level cache: a full-screen fill reads it once per row.
    int repeats = std::max(1, (512 + width - 1) / width);
    // An 8 by 8 tile starts at 64 copies, 16 KB in all, and keeps them. An 8 by 200 one would need
    // 400 KB and goes down to 30 copies, 192000 bytes. One copy always stays, however large the
    // tile.
    while (repeats > 1 &&
           static_cast<size_t>(width) * height * repeats * sizeof(uint32_t) > (size_t{192} << 10))
        --repeats;
    // The size of one tile, while the stride counts the widened row; a reader must step rows by
    // the stride but repeat the pattern by this width and height.
    brush->pattern_width = width;
    brush->pattern_height = height;
    brush->pattern_stride = width * repeats;
    try {
        brush->pattern.resize(static_cast<size_t>(brush->pattern_stride) * height);
    } catch (const std::bad_alloc&) {
        // The brush isn't in the handle table yet, so it is still this function's to delete.
        delete brush;
        return nullptr;
    }
    const Scale scale = source->scale;
    for (int y = 0; y < height; ++y) {
        if (scale.identity()) {
            for (int copy = 0; copy < repeats; ++copy)
                std::memcpy(brush->pattern.data() + static_cast<size_t>(y) * brush->pattern_stride +
                                static_cast<size_t>(copy) * width,
                            source->pixels().writable().row(y),
                            static_cast<size_t>(width) * sizeof(uint32_t));
            continue;
        }
        uint32_t* row = brush->pattern.data() + static_cast<size_t>(y) * brush->pattern_stride;
        // The phase is added to the logical coordinate before it is mapped to a device pixel, here
        // for the row and below for each column.
        const uint32_t* from = source->pixels().writable().row(scale.edge(int64_t{y} + source->phase.y));
        for (int x = 0; x < width; ++x)
            row[x] = from[scale.edge(int64_t{x} + source->phase.x)];
        // Starts at 1 because the loop above has just written copy 0, which serves as the source
        // for the others.
        for (int copy = 1; copy < repeats; ++copy)
            std::memcpy(row + static_cast<size_t>(copy) * width, row,
                        static_cast<size_t>(width) * sizeof(uint32_t));
    }
    return make_handle<HBRUSH>(add_object(ObjectKind::Brush, brush));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush)
        return nullptr;
    switch (brush->lbStyle) {
    case BS_SOLID:
    // A hatched brush becomes a solid one in its own colour; lbHatch is not read, and GetObjectA
    // reports BS_SOLID for it.
    case BS_HATCHED:
        return CreateSolidBrush(brush->lbColor);
    case BS_NULL:
        return make_handle<HBRUSH>(
            add_object(ObjectKind::Brush, new (std::nothrow) Brush{BS_NULL, 0, {}, 0, 0, 0, {}}));
    case BS_PATTERN:
        // For this style lbHatch carries a bitmap handle instead of a hatch number.
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    default:
        return nullptr;
    }
}

// A style outside the range gives null, while a negative width is merely raised to 0.
HPEN CreatePen(int style, int width, COLORREF colour) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return nullptr;
    return make_handle<HPEN>(
        add_object(ObjectKind::Pen, new (std::nothrow) Pen{static_cast<UINT>(style), std::max(width, 0),
                                                           colour & 0x00FFFFFF}));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen)
        return nullptr;
    // Only the x of the width point counts. A style too large for an int turns negative in the
    // cast and is refused by the range test in CreatePen.
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
    if (!font)
        return nullptr;
    auto* object = new (std::nothrow) Font{*font};
    if (!object)
        return nullptr;
    // A face name without its terminator must not run into what follows it.
    object->record.lfFaceName[LF_FACESIZE - 1] = '\0';
    return make_handle<HFONT>(add_object(ObjectKind::Font, object));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision,
                  DWORD quality, DWORD pitch_and_family, LPCSTR face) {
    LOGFONTA record{};
    record.lfHeight = height;
    record.lfWidth = width;
    record.lfEscapement = escapement;
    record.lfOrientation = orientation;
    record.lfWeight = weight;
    record.lfItalic = static_cast<BYTE>(italic);
    record.lfUnderline = static_cast<BYTE>(underline);
    record.lfStrikeOut = static_cast<BYTE>(strike_out);
    record.lfCharSet = static_cast<BYTE>(charset);
    record.lfOutPrecision = static_cast<BYTE>(out_precision);
    record.lfClipPrecision = static_cast<BYTE>(clip_precision);
    record.lfQuality = static_cast<BYTE>(quality);
    record.lfPitchAndFamily = static_cast<BYTE>(pitch_and_family);
    // Without a face the name stays empty, from the zeroed record.
    if (face)
        std::strncpy(record.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&record);
}

// Permanent objects are sorted out before the switch, so no case has to think of them. Contexts
// and icons reach the default and give FALSE: this function doesn't delete them.
BOOL DeleteObject(HGDIOBJ object) {
    const uintptr_t handle = raw_handle(object);
    const ObjectKind kind = handles().kind_of(handle);
    if (kind == ObjectKind::None)
        return FALSE;
    if (handles().is_permanent(handle))
        return TRUE; // deleting a stock object is allowed and does nothing
    switch (kind) {
    case ObjectKind::Bitmap: {
        // The pixels of a selected bitmap are the surface of its context: it goes
        // only once it is selected out.
        const Bitmap* bitmap = bitmap_from_handle(static_cast<HBITMAP>(object));
        // The noted context may have gone since, so its handle is looked up again; a bitmap whose
        // context no longer exists can be deleted.
        if (bitmap->selected_into && dc_from_handle(bitmap->selected_into))
            return FALSE;
        notify_release(object);
        // Taking the object out of the table hands it back untyped, and the cast restores the type
        // that delete needs. The same holds for the cases below.
        delete static_cast<Bitmap*>(handles().remove(handle, kind));
        return TRUE;
    }
    case ObjectKind::Brush:
        notify_release(object);
        delete static_cast<Brush*>(handles().remove(handle, kind));
        return TRUE;
    case ObjectKind::Pen:
        notify_release(object);
        delete static_cast<Pen*>(handles().remove(handle, kind));
        return TRUE;
    case ObjectKind::Font:
        notify_release(object);
        delete static_cast<Font*>(handles().remove(handle, kind));
        // Stock fonts returned further up, so only fonts really deleted are counted.
        ++fonts_deleted;
        return TRUE;
    default:
        return FALSE;
    }
}

DWORD GetObjectType(HGDIOBJ object) {
    const uintptr_t handle = raw_handle(object);
    switch (handles().kind_of(handle)) {
    case ObjectKind::Pen:
        return OBJ_PEN;
    case ObjectKind::Brush:
        return OBJ_BRUSH;
    case ObjectKind::Font:
        return OBJ_FONT;
    case ObjectKind::Bitmap:
        return OBJ_BITMAP;
    case ObjectKind::DC: {
        const DeviceContext* dc = dc_from_handle(static_cast<HDC>(object));
        return dc->type == ContextType::Memory ? OBJ_MEMDC : OBJ_DC;
    }
    default:
        return 0;
    }
}

// A null buffer asks for the size needed, whatever `size` says. Bitmaps, pens and brushes are
// copied whole or not at all; a font record may be cut short.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
    const uintptr_t handle = raw_handle(object);
    switch (handles().kind_of(handle)) {
    case ObjectKind::Bitmap: {
        if (!buffer)
            return sizeof(BITMAP);
        if (size < static_cast<int>(sizeof(BITMAP)))
            return 0;
        const Bitmap* bitmap = bitmap_from_handle(static_cast<HBITMAP>(object));
        BITMAP record{};
        record.bmType = 0;
        record.bmWidth = bitmap->logical_width();
        record.bmHeight = bitmap->logical_height();
        const int bits = bitmap->format == PixelFormat::Monochrome ? 1 : 32;
        // Monochrome rows are padded to whole 16-bit words: 16 pixels take 2 bytes and 17 take
        // ((17 + 15) / 16) * 2 = 4. Colour rows take 4 bytes a pixel, so 17 pixels are 68 bytes.
        record.bmWidthBytes = bits == 1 ? ((record.bmWidth + 15) / 16) * 2 : record.bmWidth * 4;
        record.bmPlanes = 1;
        record.bmBitsPixel = static_cast<WORD>(bits);
        record.bmBits = nullptr; // device-dependent bitmaps show no bits
        // Filled in locally and then copied as bytes, so the caller's buffer needs no particular
        // alignment.
        std::memcpy(buffer, &record, sizeof record);
        return sizeof(BITMAP);
    }
    case ObjectKind::Font: {
        const LOGFONTA* record = font_record(static_cast<HFONT>(object));
        if (!buffer)
            return sizeof(LOGFONTA);
        if (size <= 0)
            return 0;
        // A caller passing 28 gets all the fields before the face name, and the return value tells
        // how much was written.
        const int copied = std::min<int>(size, sizeof(LOGFONTA));
        std::memcpy(buffer, record, static_cast<size_t>(copied));
        return copied;
    }
    case ObjectKind::Pen: {
        if (!buffer)
            return sizeof(LOGPEN);
        if (size < static_cast<int>(sizeof(LOGPEN)))
            return 0;
        const Pen* pen = pen_from_handle(static_cast<HPEN>(object));
        // The width goes into x with y at 0, the form CreatePenIndirect reads back.
        const LOGPEN record{pen->style, POINT{pen->width, 0}, pen->colour};
        std::memcpy(buffer, &record, sizeof record);
        return sizeof(LOGPEN);
    }
    case ObjectKind::Brush: {
        if (!buffer)
            return sizeof(LOGBRUSH);
        if (size < static_cast<int>(sizeof(LOGBRUSH)))
            return 0;
        const Brush* brush = brush_from_handle(static_cast<HBRUSH>(object));
        // The last field is 0 for a pattern brush too, as the brush keeps copied pixels and no
        // bitmap handle.
        const LOGBRUSH record{brush->style, brush->colour, 0};
        std::memcpy(buffer, &record, sizeof record);
        return sizeof(LOGBRUSH);
    }
    default:
        return 0;
    }
}
