// Labels that the stand-in for a template's face would cut. A template sizes
// each label for the face it names; dialog units carry over that face's
// average letter, not its every word, so where the platform draws with another
// face a label's one line can come out a pixel or two wider than its control.
// The last word would then wrap onto a second line that the one-line-high
// label never shows. Such a label is widened, on the side away from its
// alignment, by less than one average character and only into free space.
#include "controls/control_common.h"
#include "controls/dialog_manager.h"
#include "user/window_class.h"

#include <vector>

namespace pn::controls {

namespace {

bool is_text_label(HWND window) {
    if (!is_control_kind(window, ControlKind::Static)) {
        return false;
    }
    switch (style_of(window) & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        return true;
    default:
        return false;
    }
}

// The width of the label's text on one line, as the label draws it.
int one_line_width(HDC dc, const std::string& text, LONG style) {
    RECT measured = {0, 0, 0, 0};
    UINT format = DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS;
    if (style & SS_NOPREFIX) {
        format |= DT_NOPREFIX;
    }
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measured, format);
    return measured.right - measured.left;
}

RECT rect_in_dialog(HWND dialog, HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool overlaps(const RECT& a, const RECT& b) {
    RECT common{};
    return IntersectRect(&common, &a, &b) != FALSE;
}

} // namespace

void widen_cut_labels(HWND dialog, HFONT font, int base_x, int line_height) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) {
        return;
    }
    HGDIOBJ previous = SelectObject(dc, font);
    RECT dialog_client{};
    GetClientRect(dialog, &dialog_client);
    for (HWND label : children) {
        if (!is_text_label(label)) {
            continue;
        }
        std::string text = window_text(label);
        if (text.empty() || text.find_first_of("\r\n") != std::string::npos) {
            continue;
        }
        LONG style = style_of(label);
        RECT client{};
        GetClientRect(label, &client);
        // A label two lines high is meant to wrap.
        if (client.bottom >= 2 * line_height) {
            continue;
        }
        int room = client.right - ((style & SS_SUNKEN) ? 2 : 0);
        int missing = one_line_width(dc, text, style) - room;
        if (missing <= 0 || missing >= base_x) {
            continue;
        }
        RECT original = rect_in_dialog(dialog, label);
        RECT widened = original;
        switch (style & SS_TYPEMASK) {
        case SS_RIGHT:
            widened.left -= missing;
            break;
        case SS_CENTER:
            widened.left -= missing / 2;
            widened.right += missing - missing / 2;
            break;
        default:
            widened.right += missing;
            break;
        }
        bool free = widened.left >= 0 && widened.right <= dialog_client.right;
        for (HWND other : children) {
            if (other != label && (style_of(other) & WS_VISIBLE)) {
                RECT taken = rect_in_dialog(dialog, other);
                free = free && (overlaps(original, taken) || !overlaps(widened, taken));
            }
        }
        if (free) {
            SetWindowPos(label, nullptr, widened.left, widened.top, widened.right - widened.left,
                         widened.bottom - widened.top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
}

} // namespace pn::controls
