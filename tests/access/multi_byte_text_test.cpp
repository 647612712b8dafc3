// An edit's text as a reader meets it under pages where one character takes
// several bytes: every offset the layer gives or takes counts characters of the
// UTF-8, whatever the edit counts, and nothing lands inside a character.
#include <platform/code_pages.h>
#include <platform/headless.h>
#include <platform/windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "access/events.h"
#include "access/objects.h"
#include "text/utf8.h"

namespace {

using pn::access::Kind;

// The same mixed text under each page: ASCII, ideographs and Greek, which
// take one, two and two bytes under 932 and one, three and two under UTF-8.
//                               0 1 2 3 4 5 6 7 8 9
const std::string kText = "ab \xE6\xBC\xA2\xE5\xAD\x97 \xCE\xB1\xCE\xA9 z"; // "ab 漢字 αΩ z"
const std::string kKan = "\xE6\xBC\xA2";                                    // 漢
const std::string kJi = "\xE5\xAD\x97";                                     // 字
const std::string kGo = "\xE8\xAA\x9E";                                     // 語

class MultiByteEdit : public ::testing::TestWithParam<UINT> {
protected:
    void SetUp() override {
        ASSERT_TRUE(PnSetCodePage(GetParam()));
        m_edit = CreateWindowExA(0, "Edit", "", WS_POPUP | WS_VISIBLE, 10, 10, 300, 24, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(m_edit, nullptr);
        SetWindowTextA(m_edit, bytes(kText).c_str());
    }
    void TearDown() override {
        DestroyWindow(m_edit);
        pn::access::forget_everything();
        PnRunUntilIdle();
        ASSERT_TRUE(PnSetCodePage(1252));
    }
    static std::string bytes(const std::string& utf8) { return pn::text::code_page_from_utf8(utf8); }
    // Where the edit counts the end of the first `characters` characters of kText.
    static DWORD byte_at(int characters) {
        const char* text = kText.c_str();
        const char* at = text;
        for (int i = 0; i < characters; ++i)
            at = g_utf8_next_char(at);
        return static_cast<DWORD>(bytes(std::string(text, at)).size());
    }
    std::string text() const {
        char buffer[256] = {};
        GetWindowTextA(m_edit, buffer, sizeof buffer);
        return pn::text::utf8_from_code_page(buffer);
    }
    std::pair<DWORD, DWORD> edit_selection() const {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageA(m_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    AtkText* reader() const { return ATK_TEXT(pn::access::object_for(Kind::Window, m_edit)); }
    // A client's edit is done from the loop, by a timer due after the
    // shortest interval there is.
    void pump() {
        std::this_thread::sleep_for(std::chrono::milliseconds(USER_TIMER_MINIMUM + 5));
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        PnRunUntilIdle();
    }
    static std::string taken(gchar* text) {
        std::string kept = text ? text : "";
        g_free(text);
        return kept;
    }

    HWND m_edit = nullptr;
};

TEST_P(MultiByteEdit, CountsCaretSelectionAndRangesInCharacters) {
    ASSERT_EQ(text(), kText) << "the page cannot hold the test's text";
    AtkText* edit = reader();
    EXPECT_EQ(atk_text_get_character_count(edit), 10);
    EXPECT_EQ(taken(atk_text_get_text(edit, 0, -1)), kText);
    EXPECT_EQ(taken(atk_text_get_text(edit, 3, 5)), kKan + kJi);
    EXPECT_EQ(taken(atk_text_get_text(edit, 7, 1000)), "\xCE\xA9 z");
    EXPECT_EQ(atk_text_get_character_at_offset(edit, 4), gunichar{0x5B57});
    EXPECT_EQ(atk_text_get_character_at_offset(edit, 10), gunichar{0});

    // Selected backwards, from after the alpha to before the second ideograph:
    // the caret stays at the start.
    SendMessageA(m_edit, EM_SETSEL, byte_at(7), byte_at(4));
    EXPECT_EQ(atk_text_get_caret_offset(edit), 4);
    gint start = -1;
    gint end = -1;
    EXPECT_EQ(taken(atk_text_get_selection(edit, 0, &start, &end)), kJi + " \xCE\xB1");
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 7);

    gint from = -1;
    gint to = -1;
    EXPECT_EQ(taken(atk_text_get_string_at_offset(edit, 4, ATK_TEXT_GRANULARITY_WORD, &from, &to)),
              kKan + kJi);
    EXPECT_EQ(from, 3);
    EXPECT_EQ(to, 5);
    EXPECT_EQ(taken(atk_text_get_string_at_offset(edit, 7, ATK_TEXT_GRANULARITY_CHAR, &from, &to)),
              "\xCE\xA9");
    EXPECT_EQ(from, 7);
    EXPECT_EQ(to, 8);

    // What a client sets lands on the edit's own boundaries.
    EXPECT_TRUE(atk_text_set_caret_offset(edit, 6));
    EXPECT_EQ(edit_selection(), std::make_pair(byte_at(6), byte_at(6)));
    EXPECT_TRUE(atk_text_set_selection(edit, 0, 5, 3));
    EXPECT_EQ(edit_selection(), std::make_pair(byte_at(3), byte_at(5)));
    EXPECT_TRUE(atk_text_set_selection(edit, 0, 8, 1 << 30));
    EXPECT_EQ(edit_selection(), std::make_pair(byte_at(8), byte_at(10)));
}

struct Told {
    std::string what;
    gint position;
    gint length;
    std::string text;
    bool operator==(const Told&) const = default;
};
void PrintTo(const Told& told, std::ostream* out) {
    *out << told.what << "(" << told.position << ", " << told.length << ", \"" << told.text << "\")";
}

void on_insert(AtkText*, gint position, gint length, gchar* text, gpointer told) {
    static_cast<std::vector<Told>*>(told)->push_back({"insert", position, length, text});
}
void on_remove(AtkText*, gint position, gint length, gchar* text, gpointer told) {
    static_cast<std::vector<Told>*>(told)->push_back({"remove", position, length, text});
}
void on_caret(AtkText*, gint position, gpointer told) {
    static_cast<std::vector<Told>*>(told)->push_back({"caret", position, 0, ""});
}

// The page's bytes for kKan with its lead byte or its last byte changed by one:
// characters that share all but one byte with it, where a comparison over
// bytes would stop or start inside a character.
std::string neighbour(int lead, int last) {
    std::string bytes = pn::text::code_page_from_utf8(kKan);
    bytes.front() = static_cast<char>(bytes.front() + lead);
    bytes.back() = static_cast<char>(bytes.back() + last);
    return pn::text::utf8_from_code_page(bytes);
}

TEST_P(MultiByteEdit, EventsCarryCharacterOffsets) {
    const std::string same_lead = neighbour(0, 1);
    const std::string same_last = neighbour(1, 1);
    ASSERT_EQ(g_utf8_strlen(same_lead.c_str(), -1), 1);
    ASSERT_EQ(g_utf8_strlen(same_last.c_str(), -1), 1);
    ASSERT_NE(same_lead, "\xEF\xBF\xBD");
    ASSERT_NE(same_last, "\xEF\xBF\xBD");

    AtkText* edit = reader();
    std::vector<Told> told;
    g_signal_connect(edit, "text-insert", G_CALLBACK(on_insert), &told);
    g_signal_connect(edit, "text-remove", G_CALLBACK(on_remove), &told);
    g_signal_connect(edit, "text-caret-moved", G_CALLBACK(on_caret), &told);

    const struct {
        std::string now;
        std::vector<Told> expected;
    } steps[] = {
        {"ab " + same_lead + kJi + " \xCE\xB1\xCE\xA9 z",
         {{"remove", 3, 1, kKan}, {"insert", 3, 1, same_lead}}},
        {"ab " + same_last + kJi + " \xCE\xB1\xCE\xA9 z",
         {{"remove", 3, 1, same_lead}, {"insert", 3, 1, same_last}}},
        {"ab " + same_last + kJi + " \xCE\xB1\xCE\xA9 z" + kGo, {{"insert", 10, 1, kGo}}},
        {same_last + kJi + " \xCE\xB1\xCE\xA9 z" + kGo, {{"remove", 0, 3, "ab "}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.now);
        told.clear();
        SetWindowTextA(m_edit, bytes(step.now).c_str());
        SendMessageA(m_edit, EM_SETSEL, 0, 0);
        pn::access::on_win_event(EVENT_OBJECT_NAMECHANGE, m_edit, OBJID_WINDOW, CHILDID_SELF);
        std::erase_if(told, [](const Told& t) { return t.what == "caret"; });
        EXPECT_EQ(told, step.expected);
    }

    // The caret after the last ideograph, eight characters and more bytes in.
    told.clear();
    const DWORD end = static_cast<DWORD>(GetWindowTextLengthA(m_edit));
    SendMessageA(m_edit, EM_SETSEL, end, end);
    pn::access::on_win_event(EVENT_OBJECT_LOCATIONCHANGE, m_edit, OBJID_CARET, CHILDID_SELF);
    EXPECT_EQ(told, (std::vector<Told>{{"caret", 8, 0, ""}}));
}

TEST_P(MultiByteEdit, ClientEditsLandBetweenWholeCharacters) {
    AtkEditableText* edit = ATK_EDITABLE_TEXT(reader());
    const struct {
        const char* what;
        std::function<gint()> act; // the position a client is told back, if any
        std::string after;
        gint position;
    } steps[] = {
        {"between the ideographs",
         [&] {
             gint at = 4;
             atk_editable_text_insert_text(edit, kGo.c_str(), -1, &at);
             return at;
         },
         "ab " + kKan + kGo + kJi + " \xCE\xB1\xCE\xA9 z", 5},
        {"far past the end",
         [&] {
             gint at = 1 << 30;
             atk_editable_text_insert_text(edit, "!", 1, &at);
             return at;
         },
         "ab " + kKan + kGo + kJi + " \xCE\xB1\xCE\xA9 z!", 12},
        {"the three ideographs",
         [&] {
             atk_editable_text_delete_text(edit, 3, 6);
             return -1;
         },
         "ab  \xCE\xB1\xCE\xA9 z!", -1},
        {"the greek, given backwards",
         [&] {
             atk_editable_text_delete_text(edit, 6, 4);
             return -1;
         },
         "ab   z!", -1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const gint position = step.act();
        pump();
        EXPECT_EQ(text(), step.after);
        EXPECT_EQ(position, step.position);
    }
}

TEST_P(MultiByteEdit, AClientTextCutToTheLimitKeepsWholeCharacters) {
    const UINT page = GetParam();
    const struct {
        int limit;
        std::string utf8;
        std::string kept;
    } cases[] = {
        {4, kKan + kJi + kGo, page == 932 ? kKan + kJi : kKan},
        {3, kKan + kJi, kKan},
        {2, "a" + kKan, "a"},
        {5, "a\x01" + kKan + "\n" + kJi, page == 932 ? "a" + kKan + kJi : "a" + kKan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        SendMessageA(m_edit, EM_LIMITTEXT, static_cast<WPARAM>(c.limit), 0);
        EXPECT_EQ(pn::text::utf8_from_code_page(pn::access::typed_text(m_edit, c.utf8)), c.kept);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, MultiByteEdit, ::testing::Values(932u, 65001u),
                         [](const auto& info) { return "CodePage" + std::to_string(info.param); });

} // namespace
