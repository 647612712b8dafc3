// The colour dialog's controls. The field's spectrum is drawn once into a
// bitmap that the control keeps while it lives; everything else is a handful of
// rectangles per paint. Values live in the dialog; a control changes them only
// in answer to the user and then tells the dialog.
#include "controls/colour_dialog_controls.h"

#include <platform/windows.h>

#include <algorithm>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "gdi/dib.h"

namespace pn::controls {

namespace {

constexpr int kFieldKeyStep = 4; // hue or saturation units per arrow key
constexpr int kBarKeyStep = 4;   // luminance units per arrow key
constexpr int kBarPageStep = 24;
constexpr int kRampWidth = 10; // the luminance bar's ramp; its arrow goes to the right
// Leaves three pixels round a swatch: the focus rectangle runs on the outermost, the selection
// mark on the next, and the third stays clear.
constexpr int kSwatchInset = 3;

// Sent in the form of a standard control notification, id in the low word and code in the high
// word. SendMessageA returns only after the dialog has handled it, so the model must hold the new
// value before this is called.
void notify(HWND window) {
    SendMessageA(GetParent(window), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(window)), kColourChanged),
                 reinterpret_cast<LPARAM>(window));
}

// The pointer belongs to the dialog and is null until WM_INITDIALOG sets it, so callers test it.
// Nothing checks the type: the grids carry a ColourGridModel, the field, bar and sample a
// ColourPickModel.
template <typename Model> Model* model_of(HWND window) {
    return reinterpret_cast<Model*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// FillRect leaves out the right and bottom edges, so a rectangle from y to y + 1 is one row. The
// brush lives for this one call, which keeps the many fills of a paint from piling up objects.
void fill(HDC dc, RECT rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

bool has_focus(HWND window) {
    return GetFocus() == window;
}

RECT client_of(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client;
}

// The field and the bar are picked the same way: they want the arrow keys,
// repaint when focus comes or goes (`erase` as InvalidateRect takes it), take
// focus and the mouse on a press, and pick the point under the mouse until
// it is let go. True, with `result` set, when `message` was one of these.
template <typename Pick>
bool answer_picking_message(HWND window, UINT message, LPARAM lparam, BOOL erase, Pick&& pick,
                            LRESULT& result) {
    switch (message) {
    case WM_GETDLGCODE:
        result = DLGC_WANTARROWS;
        return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(window, nullptr, erase);
        result = 0;
        return true;
    case WM_LBUTTONDOWN:
        SetFocus(window);
        // Capture keeps the moves coming when the pointer leaves the control during a drag. Such
        // points may be negative or too large; field_value_at and luminance_at clamp them to the
        // nearest edge.
        SetCapture(window);
        [[fallthrough]];
    case WM_MOUSEMOVE:
        // A press picks at once; a move picks only during a drag, so passing over the control
        // changes nothing.
        if (message == WM_LBUTTONDOWN || GetCapture() == window)
            pick(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
        result = 0;
        return true;
    case WM_LBUTTONUP:
        if (GetCapture() == window)
            ReleaseCapture();
        result = 0;
        return true;
    default:
        return false;
    }
}

// ---- the swatch grid ----

std::string swatch_name(const ColourGridModel& model, int index) {
    if (model.custom)
        return "custom colour " + std::to_string(index + 1);
    const COLORREF colour = model.colours ? model.colours[index] : 0;
    return "red " + std::to_string(GetRValue(colour)) + " green " + std::to_string(GetGValue(colour)) +
           " blue " + std::to_string(GetBValue(colour));
}

// The selected swatch is where the keys act: a reader hears it as the focus
// while the grid has it.
void announce_selected(HWND window, const ColourGridModel& model) {
    if (model.selected < 0)
        return;
    if (has_focus(window))
        NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CLIENT, model.selected + 1);
    NotifyWinEvent(EVENT_OBJECT_SELECTION, window, OBJID_CLIENT, model.selected + 1);
}

void grid_select(HWND window, ColourGridModel& model, int index) {
    const int count = model.columns * model.rows;
    if (index < 0 || index >= count)
        return;
    const bool moved = model.selected != index;
    model.selected = index;
    InvalidateRect(window, nullptr, TRUE);
    if (moved)
        announce_selected(window, model);
    notify(window);
}

LRESULT CALLBACK grid_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    ColourGridModel* model = model_of<ColourGridModel>(window);
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
        InvalidateRect(window, nullptr, TRUE);
        if (model != nullptr)
            announce_selected(window, *model);
        return 0;
    case WM_KILLFOCUS:
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case LB_GETCOUNT:
        return model != nullptr ? model->columns * model->rows : 0;
    case LB_GETCURSEL:
        return model != nullptr && model->selected >= 0 ? model->selected : LB_ERR;
    case LB_GETTEXTLEN:
    case LB_GETTEXT: {
        const int index = static_cast<int>(wparam);
        if (model == nullptr || index < 0 || index >= model->columns * model->rows)
            return LB_ERR;
        const std::string name = swatch_name(*model, index);
        if (message == LB_GETTEXT && lparam != 0) {
            char* buffer = reinterpret_cast<char*>(lparam);
            name.copy(buffer, name.size());
            buffer[name.size()] = '\0';
        }
        return static_cast<LRESULT>(name.size());
    }
    case LB_GETITEMRECT: {
        const int index = static_cast<int>(wparam);
        if (model == nullptr || lparam == 0 || index < 0 || index >= model->columns * model->rows)
            return LB_ERR;
        *reinterpret_cast<RECT*>(lparam) =
            colour_grid_cell(client_of(window), model->columns, model->rows, index);
        return TRUE;
    }
    case WM_LBUTTONDOWN: {
        SetFocus(window);
        if (model == nullptr)
            return 0;
        const RECT client = client_of(window);
        const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        for (int i = 0; i < model->columns * model->rows; ++i) {
            const RECT cell = colour_grid_cell(client, model->columns, model->rows, i);
            if (at.x >= cell.left && at.x < cell.right && at.y >= cell.top && at.y < cell.bottom)
                grid_select(window, *model, i);
        }
        return 0;
    }
    case WM_KEYDOWN: {
        if (model == nullptr)
            return 0;
        const int count = model->columns * model->rows;
        int at = model->selected < 0 ? 0 : model->selected;
        switch (wparam) {
        case VK_LEFT:
            at = (at + count - 1) % count;
            break;
        case VK_RIGHT:
            at = (at + 1) % count;
            break;
        case VK_UP:
            at = (at + count - model->columns) % count;
            break;
        case VK_DOWN:
            at = (at + model->columns) % count;
            break;
        case VK_SPACE:
            break;
        default:
            return DefWindowProcA(window, message, wparam, lparam);
        }
        grid_select(window, *model, at);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (dc != nullptr && model != nullptr && model->colours != nullptr) {
            const RECT client = client_of(window);
            for (int i = 0; i < model->columns * model->rows; ++i) {
                RECT cell = colour_grid_cell(client, model->columns, model->rows, i);
                RECT swatch{cell.left + kSwatchInset, cell.top + kSwatchInset, cell.right - kSwatchInset,
                            cell.bottom - kSwatchInset};
                DrawEdge(dc, &swatch, EDGE_SUNKEN, BF_RECT);
                RECT inside{swatch.left + 2, swatch.top + 2, swatch.right - 2, swatch.bottom - 2};
                fill(dc, inside, model->colours[i]);
                if (i == model->selected) {
                    RECT mark{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
                    FrameRect(dc, &mark, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
                    if (has_focus(window)) {
                        RECT focus{cell.left, cell.top, cell.right, cell.bottom};
                        DrawFocusRect(dc, &focus);
                    }
                }
            }
        }
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

// ---- the hue and saturation field ----

struct FieldBitmaps {
    std::unordered_map<uintptr_t, HBITMAP> spectra; // per field window, made at first paint
};

// Allocated once and not destroyed at exit, so a window that goes late can still find its entry.
// The map owns the bitmaps; WM_DESTROY deletes them one by one.
FieldBitmaps& field_bitmaps() {
    static auto* bitmaps = new FieldBitmaps;
    return *bitmaps;
}

// The spectrum's pixels for the last size asked for: every colour dialog shows
// the same field, and working out an HLS colour per pixel is most of the cost
// of opening one. Plain memory, not a drawing object, so nothing shows as left
// behind once the dialogs are gone.
struct SpectrumPixels {
    // A size of 0 by 0 stands for "nothing cached"; make_spectrum turns such sizes away before
    // they get here.
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bits;
};

const std::vector<uint8_t>& spectrum_pixels(int width, int height) {
    static auto* cached = new SpectrumPixels;
    if (cached->width == width && cached->height == height)
        return cached->bits;
    cached->width = cached->height = 0;
    try {
        cached->bits.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    } catch (const std::bad_alloc&) {
        cached->bits = {};
        return cached->bits;
    }
    const RECT client{0, 0, width, height};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF colour = rgb_from_hls(field_value_at(client, POINT{x, y}, kHlsMax / 2));
            uint8_t* pixel =
                &cached->bits[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                              4];
            pixel[0] = GetBValue(colour);
            pixel[1] = GetGValue(colour);
            pixel[2] = GetRValue(colour);
        }
    }
    cached->width = width;
    cached->height = height;
    return cached->bits;
}

HBITMAP make_spectrum(int width, int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    const std::vector<uint8_t>& bits = spectrum_pixels(width, height);
    if (bits.empty())
        return nullptr;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = -height; // rows from the top
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    // No colour table is passed, as 32-bit pixels hold their colours directly.
    return gdi::create_bitmap_from_dib(header, nullptr, 0, bits.data(), bits.size());
}

// The way in for mouse and keys alike. Values stop at the ends and do not wrap: hue 2 less a key
// step of 4 becomes 0. If clamping leaves the value unchanged, nothing is repainted or sent, so
// holding a key at the edge is quiet. The model is complete before notify, because the dialog
// reads it during that call.
void field_set(HWND window, ColourPickModel& model, Hls value) {
    value.hue = std::clamp(value.hue, 0, kHlsMax - 1);
    value.saturation = std::clamp(value.saturation, 0, kHlsMax);
    if (value == model.hls)
        return;
    model.hls = value;
    model.colour = rgb_from_hls(value);
    InvalidateRect(window, nullptr, FALSE);
    notify(window);
}

LRESULT CALLBACK field_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    ColourPickModel* model = model_of<ColourPickModel>(window);
    const auto pick = [&](POINT at) {
        // The field chooses hue and saturation only; the current luminance is passed through, so a
        // pick does not disturb the bar.
        if (model != nullptr)
            field_set(window, *model, field_value_at(client_of(window), at, model->hls.luminance));
    };
    if (LRESULT answer = 0; answer_picking_message(window, message, lparam, FALSE, pick, answer))
        return answer;
    switch (message) {
    case WM_KEYDOWN: {
        if (model == nullptr)
            return 0;
        Hls value = model->hls;
        switch (wparam) {
        case VK_LEFT:
            value.hue -= kFieldKeyStep;
            break;
        case VK_RIGHT:
            value.hue += kFieldKeyStep;
            break;
        // Up adds saturation because the top row of the field stands for the full value.
        case VK_UP:
            value.saturation += kFieldKeyStep;
            break;
        case VK_DOWN:
            value.saturation -= kFieldKeyStep;
            break;
        default:
            return DefWindowProcA(window, message, wparam, lparam);
        }
        field_set(window, *model, value);
        return 0;
    }
    // The spectrum covers the whole client area, so erasing first would only make the cross
    // flicker while it is dragged.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        const RECT client = client_of(window);
        if (dc != nullptr) {
            // Looking the window up creates an empty entry at the first paint; if the bitmap
            // cannot be made the entry stays null and the next paint tries again. The bitmap keeps
            // the size of the client area at that moment, so the field must be placed before it
            // paints, as WM_INITDIALOG does.
            HBITMAP& spectrum = field_bitmaps().spectra[reinterpret_cast<uintptr_t>(window)];
            if (spectrum == nullptr)
                spectrum = make_spectrum(client.right, client.bottom);
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old_bitmap = SelectObject(memory, spectrum);
            BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
            // The spectrum outlives this DC. It is taken out again so that the next paint can
            // select it and WM_DESTROY can delete it.
            SelectObject(memory, old_bitmap);
            DeleteDC(memory);
            if (model != nullptr) {
                // The cross: four black arms with a gap round the chosen point.
                const POINT at = field_point_of(client, model->hls);
                const COLORREF black = RGB(0, 0, 0);
                // Right and bottom are exclusive, so each arm is 6 pixels long and 3 thick: the
                // left one covers x - 8 to x - 3, the right one x + 3 to x + 8. The 5 pixels
                // between them show the chosen colour's surroundings.
                fill(dc, RECT{at.x - 8, at.y - 1, at.x - 2, at.y + 2}, black);
                fill(dc, RECT{at.x + 3, at.y - 1, at.x + 9, at.y + 2}, black);
                fill(dc, RECT{at.x - 1, at.y - 8, at.x + 2, at.y - 2}, black);
                fill(dc, RECT{at.x - 1, at.y + 3, at.x + 2, at.y + 9}, black);
            }
            if (has_focus(window)) {
                RECT focus{1, 1, client.right - 1, client.bottom - 1};
                DrawFocusRect(dc, &focus);
            }
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY: {
        auto& spectra = field_bitmaps().spectra;
        auto it = spectra.find(reinterpret_cast<uintptr_t>(window));
        // A field that was never painted has no entry.
        if (it != spectra.end()) {
            if (it->second != nullptr)
                DeleteObject(it->second);
            spectra.erase(it);
        }
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

// ---- the luminance bar ----

void bar_set(HWND window, ColourPickModel& model, int luminance) {
    // Only luminance changes here. At 0 or kHlsMax the colour turns black or white, but hue and
    // saturation stay in the model, so moving back along the bar restores the earlier tint.
    luminance = std::clamp(luminance, 0, kHlsMax);
    if (luminance == model.hls.luminance)
        return;
    model.hls.luminance = luminance;
    model.colour = rgb_from_hls(model.hls);
    // Erased, unlike the field: painting does not cover the area beside the ramp, and the old
    // arrow would remain there.
    InvalidateRect(window, nullptr, TRUE);
    notify(window);
}

LRESULT CALLBACK bar_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    ColourPickModel* model = model_of<ColourPickModel>(window);
    const auto pick = [&](POINT at) {
        if (model != nullptr)
            bar_set(window, *model, luminance_at(client_of(window), at.y));
    };
    if (LRESULT answer = 0; answer_picking_message(window, message, lparam, TRUE, pick, answer))
        return answer;
    switch (message) {
    case WM_KEYDOWN: {
        if (model == nullptr)
            return 0;
        int luminance = model->hls.luminance;
        switch (wparam) {
        case VK_UP:
            luminance += kBarKeyStep;
            break;
        case VK_DOWN:
            luminance -= kBarKeyStep;
            break;
        case VK_PRIOR:
            luminance += kBarPageStep;
            break;
        case VK_NEXT:
            luminance -= kBarPageStep;
            break;
        case VK_HOME:
            luminance = kHlsMax;
            break;
        case VK_END:
            luminance = 0;
            break;
        default:
            return DefWindowProcA(window, message, wparam, lparam);
        }
        bar_set(window, *model, luminance);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        const RECT client = client_of(window);
        if (dc != nullptr && model != nullptr) {
            // One fill per pixel row, using luminance_at as picking does, so a click gives the
            // colour shown at that height. Hue and saturation are the current ones, which is why
            // the bar is repainted when they change.
            for (int y = 0; y < client.bottom; ++y) {
                Hls at = model->hls;
                at.luminance = luminance_at(client, y);
                fill(dc, RECT{0, y, std::min<LONG>(kRampWidth, client.right), y + 1}, rgb_from_hls(at));
            }
            // The arrow: a black triangle pointing left at the current luminance.
            const int y = static_cast<int>((kHlsMax - model->hls.luminance) * (client.bottom - 1) / kHlsMax);
            // Column 0 is the tip, one pixel high at x 12; each further column grows by a pixel
            // above and below, up to 11 pixels at x 17. At either end of the bar half of the
            // triangle falls outside the window and is clipped.
            for (int column = 0; column < 6; ++column)
                fill(dc, RECT{kRampWidth + 2 + column, y - column, kRampWidth + 3 + column, y + column + 1},
                     RGB(0, 0, 0));
            if (has_focus(window)) {
                RECT focus{kRampWidth + 1, 0, client.right, client.bottom};
                DrawFocusRect(dc, &focus);
            }
        }
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

// ---- the sample ----

LRESULT CALLBACK sample_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The sample takes no input; it shows the dialog's shared pick and is repainted when
    // show_colour invalidates it.
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        ColourPickModel* model = model_of<ColourPickModel>(window);
        if (dc != nullptr && model != nullptr) {
            RECT client = client_of(window);
            fill(dc, client, model->colour);
            FrameRect(dc, &client, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// The background brush is what clears the grids and the bar before they repaint. It is a system
// brush and must not be deleted.
void register_one(const char* name, WNDPROC procedure) {
    WNDCLASSA window_class{};
    window_class.style = CS_GLOBALCLASS;
    window_class.lpfnWndProc = procedure;
    window_class.lpszClassName = name;
    window_class.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
    RegisterClassA(&window_class);
}

} // namespace

// Must run before a dialog is created from the template, which names these classes. Later calls do
// nothing.
void register_colour_dialog_classes() {
    static bool registered = false;
    if (registered)
        return;
    register_one(kColourGridClass, grid_procedure);
    register_one(kColourFieldClass, field_procedure);
    register_one(kLuminanceBarClass, bar_procedure);
    register_one(kColourSampleClass, sample_procedure);
    registered = true;
}

void colour_grid_changed(HWND grid) {
    InvalidateRect(grid, nullptr, TRUE);
    const auto* model = model_of<ColourGridModel>(grid);
    NotifyWinEvent(EVENT_OBJECT_SELECTION, grid, OBJID_CLIENT,
                   model != nullptr && model->selected >= 0 ? model->selected + 1 : CHILDID_SELF);
}

// Multiplying before dividing spreads the leftover pixels over the cells and makes neighbours
// share an edge. With 8 columns in 100 pixels, cell 0 spans 0 to 12, cell 1 spans 12 to 25 and
// cell 7 ends exactly at 100.
RECT colour_grid_cell(const RECT& client, int columns, int rows, int index) {
    const int width = client.right - client.left, height = client.bottom - client.top;
    const int column = index % columns, row = index / columns;
    return RECT{client.left + column * width / columns, client.top + row * height / rows,
                client.left + (column + 1) * width / columns, client.top + (row + 1) * height / rows};
}

// Maps the first and last pixel to the ends of each range: the left column is hue 0 and the right
// one kHlsMax - 1, the top row is full saturation and the bottom row 0. Taking at least 2 for each
// side keeps the divisors from being zero.
Hls field_value_at(const RECT& client, POINT point, int luminance) {
    const int width = std::max<int>(client.right - client.left, 2);
    const int height = std::max<int>(client.bottom - client.top, 2);
    const int x = std::clamp<int>(point.x - client.left, 0, width - 1);
    const int y = std::clamp<int>(point.y - client.top, 0, height - 1);
    Hls value;
    value.hue = x * (kHlsMax - 1) / (width - 1);
    value.saturation = (height - 1 - y) * kHlsMax / (height - 1);
    value.luminance = luminance;
    return value;
}

// The reverse of field_value_at. Half the divisor is added so that the division rounds to the
// nearest pixel; hue kHlsMax - 1 still lands on the last column, as the added half is less than
// one whole step.
POINT field_point_of(const RECT& client, const Hls& hls) {
    const int width = std::max<int>(client.right - client.left, 2);
    const int height = std::max<int>(client.bottom - client.top, 2);
    const int hue = std::clamp(hls.hue, 0, kHlsMax - 1);
    const int saturation = std::clamp(hls.saturation, 0, kHlsMax);
    return POINT{client.left + (hue * (width - 1) + (kHlsMax - 1) / 2) / (kHlsMax - 1),
                 client.top + (height - 1) - (saturation * (height - 1) + kHlsMax / 2) / kHlsMax};
}

// The top row gives kHlsMax and the bottom row 0: in a bar 174 pixels high those are rows 0 and
// 173. A y beyond either end counts as that end.
int luminance_at(const RECT& client, int y) {
    const int height = std::max<int>(client.bottom - client.top, 2);
    const int row = std::clamp<int>(y - client.top, 0, height - 1);
    return (height - 1 - row) * kHlsMax / (height - 1);
}

} // namespace pn::controls
