// The colour dialog (ChooseColorA). The current colour lives here in both its
// forms; whatever the user touches (a swatch, the field, the bar, one of the six
// edits) changes it, and every other view is brought in line under a guard so
// that the edits' own change notifications do not feed back. The dialog works
// on copies: the caller's record and custom colours change only on OK.
#include <platform/windows.h>

#include <algorithm>
#include <array>
#include <string>

#include "controls/colour_dialog_controls.h"
#include "controls/control_common.h"
#include "controls/colour_dialog_model.h"
#include "controls/dialog_manager.h"
#include "gdi/objects.h"

namespace pn::controls {

namespace {

// The numbers matter beyond being distinct. WM_COMMAND recognises an edit by the range kHueEdit to
// kBlueEdit, so those six ids must stay consecutive, and the edits' labels take kFirstEditLabel
// plus 0 to 5, that is 740 to 745, ending just before kSampleLabel at 746.
enum ColourDialogId : int {
    kBasicLabel = 720,
    kBasicGrid = 721,
    kCustomLabel = 722,
    kCustomGrid = 723,
    kDefineButton = 719,
    kField = 710,
    kBar = 711,
    kSample = 709,
    kSampleLabel = 746,
    kAddButton = 712,
    kHueEdit = 730,
    kSatEdit = 731,
    kLumEdit = 732,
    kRedEdit = 733,
    kGreenEdit = 734,
    kBlueEdit = 735,
    kFirstEditLabel = 740,
};

struct EditField {
    int id;
    const char* label;
    int maximum;
};

// The order is shared with other code: show_colour lists its values in this order, and the
// template gives entry i the label id kFirstEditLabel + i. Reordering this table alone would put
// numbers into the wrong edits. Hue stops at kHlsMax - 1, the same limit that field_set clamps to.
constexpr EditField kEdits[] = {
    {kHueEdit, "Hu&e:", kHlsMax - 1}, {kSatEdit, "&Sat:", kHlsMax}, {kLumEdit, "&Lum:", kHlsMax},
    {kRedEdit, "&Red:", 255},         {kGreenEdit, "&Green:", 255}, {kBlueEdit, "Bl&ue:", 255},
};

// Pixel layout of the client area. The left part is always shown; the right
// part (the custom colour definition) only when the dialog is fully open.
constexpr int kLeftWidth = 222;
constexpr int kFullWidth = 458;
constexpr int kClientHeight = 290;

// The box holds edges, not a size. Each edge is scaled first and the width taken afterwards, so
// two controls given the same edge still line up at any density.
struct Placement {
    int id;
    RECT box; // x, y, right, bottom
};

// A control in the template needs an entry here: item() sets no position, and show_full walks this
// same table to find what to show or hide.
constexpr Placement kPlacements[] = {
    {kBasicLabel, {8, 6, 214, 19}},       {kBasicGrid, {6, 20, 214, 152}},
    {kCustomLabel, {8, 158, 214, 171}},   {kCustomGrid, {6, 172, 214, 216}},
    {kDefineButton, {6, 224, 214, 247}},  {IDOK, {6, 258, 72, 281}},
    {IDCANCEL, {78, 258, 144, 281}},      {kField, {230, 8, 414, 182}},
    {kBar, {420, 8, 450, 182}},           {kSample, {230, 190, 290, 230}},
    {kSampleLabel, {230, 233, 290, 246}}, {kFirstEditLabel + 0, {296, 193, 330, 206}},
    {kHueEdit, {332, 190, 368, 210}},     {kFirstEditLabel + 1, {296, 215, 330, 228}},
    {kSatEdit, {332, 212, 368, 232}},     {kFirstEditLabel + 2, {296, 237, 330, 250}},
    {kLumEdit, {332, 234, 368, 254}},     {kFirstEditLabel + 3, {374, 193, 412, 206}},
    {kRedEdit, {414, 190, 450, 210}},     {kFirstEditLabel + 4, {374, 215, 412, 228}},
    {kGreenEdit, {414, 212, 450, 232}},   {kFirstEditLabel + 5, {374, 237, 412, 250}},
    {kBlueEdit, {414, 234, 450, 254}},    {kAddButton, {230, 258, 450, 281}},
};

// An id that is not listed counts as the right part, so a new control on the left must be added to
// the cases, or show_full hides it while the dialog is only partly open.
bool in_right_part(int id) {
    switch (id) {
    case kBasicLabel:
    case kBasicGrid:
    case kCustomLabel:
    case kCustomGrid:
    case kDefineButton:
    case IDOK:
    case IDCANCEL:
        return false;
    default:
        return true;
    }
}

// The controls keep raw pointers to basic, customs and pick in their GWLP_USERDATA, and
// customs.colours points into custom. The object must therefore stay at one address for as long as
// the windows use it; ChooseColorA holds it on its stack across run_modal.
struct ColourDialog {
    CHOOSECOLORA* record = nullptr;
    std::array<COLORREF, 16> custom{};
    ColourGridModel basic;
    ColourGridModel customs;
    ColourPickModel pick;
    bool updating = false;
    bool full_open = false;
};

// Gives null until WM_INITDIALOG has stored the pointer, which is why WM_COMMAND tests for it.
ColourDialog* dialog_of(HWND dialog) {
    return reinterpret_cast<ColourDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The first match wins when a colour occurs twice; -1, for no match, doubles as the grid's
// "nothing selected".
int index_of(const COLORREF* colours, int count, COLORREF colour) {
    for (int i = 0; i < count; ++i) {
        if (colours[i] == colour)
            return i;
    }
    return -1;
}

// Shows the current colour everywhere but in `source`, the view the user just
// changed (its text is the user's and stays as typed).
void show_colour(HWND dialog, ColourDialog& state, int source) {
    state.updating = true;
    const int values[] = {state.pick.hls.hue,           state.pick.hls.saturation,
                          state.pick.hls.luminance,     GetRValue(state.pick.colour),
                          GetGValue(state.pick.colour), GetBValue(state.pick.colour)};
    for (size_t i = 0; i < std::size(kEdits); ++i) {
        if (kEdits[i].id != source)
            SetDlgItemInt(dialog, kEdits[i].id, static_cast<UINT>(values[i]), FALSE);
    }
    state.updating = false;
    const int basic = index_of(kBasicColours, 48, state.pick.colour);
    if (basic != state.basic.selected && source != kBasicGrid) {
        state.basic.selected = basic;
        colour_grid_changed(GetDlgItem(dialog, kBasicGrid));
    }
    for (int id : {kField, kBar, kSample}) {
        if (id != source)
            InvalidateRect(GetDlgItem(dialog, id), nullptr, TRUE);
    }
}

// For colours that arrive as RGB only; the HLS form is derived from them. The top byte is dropped
// because index_of compares whole values: 0x02FF0000 becomes 0x00FF0000 and can then match a
// swatch. A source of 0 names no control, so every view is refreshed.
void set_colour(HWND dialog, ColourDialog& state, COLORREF colour, int source) {
    state.pick.colour = colour & 0x00FFFFFF;
    state.pick.hls = hls_from_rgb(state.pick.colour);
    show_colour(dialog, state, source);
}

// An edit's number, held to its range. A number past the range is written back
// as the largest allowed, with the caret at its end.
int read_edit(HWND dialog, ColourDialog& state, const EditField& field) {
    BOOL translated = FALSE;
    UINT value = GetDlgItemInt(dialog, field.id, &translated, FALSE);
    // An empty edit counts as 0 but is not rewritten, so the user can clear it and go on typing.
    if (!translated)
        return 0;
    // With 300 in the red edit, 255 is written back and returned. The write sends EN_CHANGE too,
    // hence the guard. Clearing the flag afterwards is right because this runs only from
    // on_edit_changed, which is not called while the flag is up.
    if (value > static_cast<UINT>(field.maximum)) {
        state.updating = true;
        SetDlgItemInt(dialog, field.id, static_cast<UINT>(field.maximum), FALSE);
        SendDlgItemMessageA(dialog, field.id, EM_SETSEL, 3, 3);
        state.updating = false;
        return field.maximum;
    }
    return static_cast<int>(value);
}

// One edit changed, but the colour needs all three numbers of its group, so the other two are read
// back from their edits, where show_colour last wrote them. The group that was typed in decides
// which form is taken as given and which is derived.
void on_edit_changed(HWND dialog, ColourDialog& state, int id) {
    auto value_of = [&](int edit_id) {
        for (const EditField& field : kEdits) {
            if (field.id == edit_id)
                return read_edit(dialog, state, field);
        }
        return 0;
    };
    if (id == kRedEdit || id == kGreenEdit || id == kBlueEdit) {
        // RGB keeps only the low byte of each part, so the limit in read_edit matters: an
        // unchecked 300 would turn into 44.
        const COLORREF colour = RGB(value_of(kRedEdit), value_of(kGreenEdit), value_of(kBlueEdit));
        state.pick.colour = colour;
        state.pick.hls = hls_from_rgb(colour);
    } else {
        // The initialiser order is hue, luminance, saturation, which differs from the order of the
        // edits on screen. The typed HLS values are kept as they are rather than worked back from
        // the colour, so rounding does not shift the two neighbouring edits.
        state.pick.hls = Hls{value_of(kHueEdit), value_of(kLumEdit), value_of(kSatEdit)};
        state.pick.colour = rgb_from_hls(state.pick.hls);
    }
    show_colour(dialog, state, id);
}

// The dialog with its left part alone, or fully open with the definition of
// custom colours beside it.
enum class Extent : uint8_t { Basic, Full };

void show_extent(HWND dialog, ColourDialog& state, Extent extent) {
    const bool full = extent == Extent::Full;
    state.full_open = full;
    for (const Placement& placement : kPlacements) {
        if (in_right_part(placement.id))
            ShowWindow(GetDlgItem(dialog, placement.id), full ? SW_SHOWNA : SW_HIDE);
    }
    EnableWindow(GetDlgItem(dialog, kDefineButton), !full && !(state.record->Flags & CC_PREVENTFULLOPEN));
    RECT frame{0, 0, gdi::scaled_metric(full ? kFullWidth : kLeftWidth), gdi::scaled_metric(kClientHeight)};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)));
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK colour_dialog_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    ColourDialog* state = dialog_of(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        state = reinterpret_cast<ColourDialog*>(lparam);
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        for (const Placement& placement : kPlacements) {
            // Laid out at 96 dots per inch; a program that declared awareness
            // sees it at its density.
            const RECT box{gdi::scaled_metric(placement.box.left), gdi::scaled_metric(placement.box.top),
                           gdi::scaled_metric(placement.box.right), gdi::scaled_metric(placement.box.bottom)};
            MoveWindow(GetDlgItem(dialog, placement.id), box.left, box.top, box.right - box.left,
                       box.bottom - box.top, FALSE);
        }
        SetWindowLongPtrA(GetDlgItem(dialog, kBasicGrid), GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(&state->basic));
        SetWindowLongPtrA(GetDlgItem(dialog, kCustomGrid), GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(&state->customs));
        for (int id : {kField, kBar, kSample})
            SetWindowLongPtrA(GetDlgItem(dialog, id), GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(&state->pick));
        for (const EditField& field : kEdits) {
            SendDlgItemMessageA(dialog, field.id, EM_LIMITTEXT, 3, 0);
            PnSetAccessibleRange(GetDlgItem(dialog, field.id), 0, field.maximum);
        }
        const bool full =
            (state->record->Flags & CC_FULLOPEN) && !(state->record->Flags & CC_PREVENTFULLOPEN);
        show_extent(dialog, *state, full ? Extent::Full : Extent::Basic);
        centre_on_owner(dialog, GetWindow(dialog, GW_OWNER));
        const COLORREF initial =
            (state->record->Flags & CC_RGBINIT) ? state->record->rgbResult : RGB(0, 0, 0);
        set_colour(dialog, *state, initial, 0);
        HWND first =
            GetDlgItem(dialog, state->basic.selected >= 0 ? kBasicGrid : (full ? kField : kBasicGrid));
        SetFocus(first);
        return FALSE; // the focus is set
    }
    case WM_COMMAND: {
        if (state == nullptr)
            return FALSE;
        const int id = LOWORD(wparam);
        const int code = HIWORD(wparam);
        switch (id) {
        case IDOK:
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case kBasicGrid:
            if (code == kColourChanged && state->basic.selected >= 0)
                set_colour(dialog, *state, kBasicColours[state->basic.selected], kBasicGrid);
            return TRUE;
        case kCustomGrid:
            if (code == kColourChanged && state->customs.selected >= 0)
                set_colour(dialog, *state, state->custom[static_cast<size_t>(state->customs.selected)], 0);
            return TRUE;
        case kField:
        case kBar:
            if (code == kColourChanged)
                show_colour(dialog, *state, id);
            return TRUE;
        case kDefineButton:
            if (code == BN_CLICKED && !state->full_open) {
                show_extent(dialog, *state, Extent::Full);
                SetFocus(GetDlgItem(dialog, kField));
            }
            return TRUE;
        case kAddButton:
            if (code == BN_CLICKED) {
                const int slot = std::max(state->customs.selected, 0);
                state->custom[static_cast<size_t>(slot)] = state->pick.colour;
                state->customs.selected = (slot + 1) % 16; // the next colour goes into the next box
                colour_grid_changed(GetDlgItem(dialog, kCustomGrid));
            }
            return TRUE;
        default:
            if (code == EN_CHANGE && id >= kHueEdit && id <= kBlueEdit && !state->updating)
                on_edit_changed(dialog, *state, id);
            return code == EN_CHANGE ? TRUE : FALSE;
        }
    }
    default:
        return FALSE;
    }
}

// Items are created visible and without a position; WM_INITDIALOG places them and show_full hides
// the right part if need be.
res::DialogItem item(uint32_t style, const char* window_class, const char* text, int id) {
    res::DialogItem entry;
    entry.style = WS_CHILD | WS_VISIBLE | style;
    entry.id = static_cast<uint32_t>(id);
    entry.window_class = res::NameOrOrdinal::from_name(window_class);
    entry.text = res::NameOrOrdinal::from_name(text);
    return entry;
}

// The order of the items is the order of the Tab key, and a label stands directly before its
// control so that its mnemonic leads there. Cancel has no WS_GROUP, which puts it in one group
// with OK for the arrow keys.
res::DialogTemplate colour_dialog_template() {
    res::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    dialog.title = "Color";
    dialog.font = res::DialogFont{8, 0, false, 1, "MS Sans Serif"};
    auto& items = dialog.items;
    items.push_back(item(SS_LEFT, "Static", "&Basic colors:", kBasicLabel));
    items.push_back(item(WS_TABSTOP | WS_GROUP, kColourGridClass, "", kBasicGrid));
    items.push_back(item(SS_LEFT, "Static", "&Custom colors:", kCustomLabel));
    items.push_back(item(WS_TABSTOP | WS_GROUP, kColourGridClass, "", kCustomGrid));
    items.push_back(
        item(BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, "Button", "&Define Custom Colors >>", kDefineButton));
    items.push_back(item(BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, "Button", "OK", IDOK));
    items.push_back(item(BS_PUSHBUTTON | WS_TABSTOP, "Button", "Cancel", IDCANCEL));
    items.push_back(item(WS_TABSTOP | WS_GROUP, kColourFieldClass, "", kField));
    items.back().ex_style = WS_EX_CLIENTEDGE;
    items.push_back(item(WS_TABSTOP | WS_GROUP, kLuminanceBarClass, "", kBar));
    items.push_back(item(WS_GROUP, kColourSampleClass, "", kSample));
    items.push_back(item(SS_CENTER, "Static", "Color|Sol&id", kSampleLabel));
    for (size_t i = 0; i < std::size(kEdits); ++i) {
        items.push_back(item(SS_RIGHT, "Static", kEdits[i].label, kFirstEditLabel + static_cast<int>(i)));
        items.push_back(
            item(ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, "Edit", "", kEdits[i].id));
        items.back().ex_style = WS_EX_CLIENTEDGE;
    }
    items.push_back(
        item(BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, "Button", "&Add to Custom Colors", kAddButton));
    return dialog;
}

} // namespace

} // namespace pn::controls

BOOL WINAPI ChooseColorA(LPCHOOSECOLORA lpcc) {
    using namespace pn::controls;
    if (lpcc == nullptr || lpcc->lStructSize != sizeof(CHOOSECOLORA))
        return FALSE;
    if (lpcc->hwndOwner != nullptr && !IsWindow(lpcc->hwndOwner))
        return FALSE;
    register_colour_dialog_classes();
    ColourDialog state;
    state.record = lpcc;
    state.custom.fill(RGB(255, 255, 255));
    if (lpcc->lpCustColors != nullptr)
        std::copy(lpcc->lpCustColors, lpcc->lpCustColors + 16, state.custom.begin());
    state.basic.colours = kBasicColours;
    state.basic.columns = 8;
    state.basic.rows = 6;
    state.customs.colours = state.custom.data();
    state.customs.columns = 8;
    state.customs.rows = 2;
    state.customs.custom = true;
    state.customs.selected = 0;

    HWND focus_before = GetFocus();
    HWND dialog = create_dialog(nullptr, colour_dialog_template(), lpcc->hwndOwner, colour_dialog_procedure,
                                reinterpret_cast<LPARAM>(&state), DialogMode::Modal);
    if (dialog == nullptr)
        return FALSE;
    const INT_PTR result = run_modal(dialog, top_level_owner(lpcc->hwndOwner));
    if (focus_before != nullptr && IsWindow(focus_before) && IsWindowEnabled(focus_before))
        SetFocus(focus_before);
    if (result != IDOK)
        return FALSE;
    lpcc->rgbResult = state.pick.colour;
    if (lpcc->lpCustColors != nullptr)
        std::copy(state.custom.begin(), state.custom.end(), lpcc->lpCustColors);
    return TRUE;
}
