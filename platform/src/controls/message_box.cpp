// The message box: a modal dialog built in code from the same template record
// that resources give, with the text wrapped to a readable width and one button
// per answer that the type offers.
#include "controls/control_common.h"
#include "controls/dialog_manager.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using pn::res::DialogItem;
using pn::res::DialogTemplate;
using pn::res::NameOrOrdinal;

struct Answer {
    int id;
    const char* label;
};

std::vector<Answer> answers_for(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default:
        return {{IDOK, "OK"}};
    }
}

struct BoxContext {
    std::vector<Answer> answers;
    int default_index = 0;
};

// Esc and Close mean Cancel where there is one, and OK in a box that only has OK.
int answer_for_cancel(const BoxContext& context) {
    for (const Answer& answer : context.answers) {
        if (answer.id == IDCANCEL) {
            return IDCANCEL;
        }
    }
    return context.answers.size() == 1 ? context.answers.front().id : 0;
}

INT_PTR CALLBACK box_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    static std::vector<std::pair<HWND, BoxContext*>> contexts;
    if (message == WM_INITDIALOG) {
        auto* context = reinterpret_cast<BoxContext*>(lparam);
        contexts.emplace_back(dialog, context);
        HWND button = GetDlgItem(dialog, context->answers[static_cast<size_t>(context->default_index)].id);
        if (button) {
            SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(GetDlgCtrlID(button)), 0);
            SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
        }
        return FALSE;
    }
    auto it = std::find_if(contexts.begin(), contexts.end(), [dialog](const auto& entry) {
        return entry.first == dialog;
    });
    if (it == contexts.end()) {
        return FALSE;
    }
    if (message == WM_NCDESTROY) {
        contexts.erase(it);
        return FALSE;
    }
    if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
        int id = LOWORD(wparam);
        if (id == IDCANCEL) {
            id = answer_for_cancel(*it->second);
        }
        for (const Answer& answer : it->second->answers) {
            if (answer.id == id) {
                EndDialog(dialog, id);
                return TRUE;
            }
        }
    }
    return FALSE;
}

DialogItem make_item(const char* window_class, const char* text, int id, DWORD style, int x, int y, int cx,
                     int cy) {
    DialogItem item;
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.id = static_cast<uint32_t>(id) & 0xFFFF;
    item.x = static_cast<int16_t>(x);
    item.y = static_cast<int16_t>(y);
    item.cx = static_cast<int16_t>(cx);
    item.cy = static_cast<int16_t>(cy);
    item.window_class = NameOrOrdinal::from_name(window_class);
    item.text = NameOrOrdinal::from_name(text ? text : "");
    return item;
}

int to_units(int pixels, int base, int per_base) {
    return base > 0 ? (pixels * per_base + base - 1) / base : pixels;
}

} // namespace

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (!owner) {
        owner = GetActiveWindow();
    }
    owner = pn::controls::top_level_owner(owner);

    DialogTemplate box;
    box.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    box.title = caption ? caption : "Error";
    box.font = pn::res::DialogFont{8, FW_NORMAL, false, 1, "MS Sans Serif"};

    // Measure the text in the box's font to size the box around it.
    LOGFONTA record{};
    record.lfHeight = -MulDiv(8, 96, 72);
    record.lfWeight = FW_NORMAL;
    std::strncpy(record.lfFaceName, "MS Sans Serif", LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectA(&record);
    pn::controls::FontMetrics metrics = pn::controls::measure_font(font);
    int base_x = std::max(1, metrics.average_width);
    int base_y = std::max(1, metrics.height);
    RECT extent = {0, 0, 360, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc) {
        HGDIOBJ previous = SelectObject(dc, font);
        const char* body = text ? text : "";
        DrawTextA(dc, body, -1, &extent, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        SelectObject(dc, previous);
        DeleteDC(dc);
    }
    if (font) {
        DeleteObject(font);
    }

    BoxContext context;
    context.answers = answers_for(type);
    int defaults = static_cast<int>((type & 0xF00) >> 8);
    context.default_index = std::min(defaults, static_cast<int>(context.answers.size()) - 1);

    constexpr int kMargin = 10;
    constexpr int kButtonWidth = 50;
    constexpr int kButtonHeight = 14;
    constexpr int kButtonGap = 6;
    int text_width = std::max(to_units(extent.right, base_x, 4), 60);
    int text_height = std::max(to_units(extent.bottom, base_y, 8), 8);
    int count = static_cast<int>(context.answers.size());
    int buttons_width = count * kButtonWidth + (count - 1) * kButtonGap;
    box.cx = static_cast<int16_t>(std::max(text_width, buttons_width) + 2 * kMargin);
    box.cy = static_cast<int16_t>(kMargin + text_height + kMargin + kButtonHeight + kMargin / 2 + 2);

    box.items.push_back(make_item("Static", text, -1, SS_LEFT | SS_NOPREFIX | WS_GROUP, kMargin, kMargin,
                                  box.cx - 2 * kMargin, text_height));
    int x = (box.cx - buttons_width) / 2;
    int y = kMargin + text_height + kMargin;
    for (int i = 0; i < count; ++i) {
        const Answer& answer = context.answers[static_cast<size_t>(i)];
        DWORD style = WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                      (i == context.default_index ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        box.items.push_back(make_item("Button", answer.label, answer.id, style, x, y, kButtonWidth, kButtonHeight));
        x += kButtonWidth + kButtonGap;
    }

    HWND dialog = pn::controls::create_dialog(nullptr, box, owner, box_procedure,
                                              reinterpret_cast<LPARAM>(&context), true);
    if (!dialog) {
        return 0;
    }
    INT_PTR result = pn::controls::run_modal(dialog, owner);
    return result > 0 ? static_cast<int>(result) : 0;
}
