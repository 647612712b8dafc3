// One-line labels that the stand-in face would cut by a pixel or two are
// widened away from their alignment; every other label keeps the rectangle
// its template gives.
#include "dialog_driver.h"

namespace {

using namespace test;

class LabelFitTest : public FixtureDialog {
protected:
    int template_id() const override { return FIXTURE_LABELS; }

    RECT rect_in_dialog(int id) const {
        RECT rect{};
        GetWindowRect(item(id), &rect);
        MapWindowPoints(nullptr, m_dialog, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
};

TEST_F(LabelFitTest, OneLineLabelsCutByLessThanACharacterAreWidened) {
    enum class Grows { No, Right, Left, Both };
    struct Case {
        const char* name;
        int id;
        RECT units; // x, y, width, height in dialog units, as in the template
        Grows grows;
    };
    const Case cases[] = {
        {"left_aligned_grows_right", ID_L_LEFT, {10, 4, 64, 8}, Grows::Right},
        {"right_aligned_grows_left", ID_L_RIGHT, {100, 4, 64, 8}, Grows::Left},
        {"centred_grows_both_ways", ID_L_CENTRE, {180, 4, 64, 8}, Grows::Both},
        {"far_too_narrow_is_left_to_wrap", ID_L_FAR, {10, 16, 56, 8}, Grows::No},
        {"two_lines_high_is_meant_to_wrap", ID_L_TALL, {100, 16, 64, 16}, Grows::No},
        {"a_neighbour_stands_in_the_way", ID_L_CROWDED, {10, 40, 64, 8}, Grows::No},
        {"text_that_fits", ID_L_FITS, {120, 40, 64, 8}, Grows::No},
    };
    RECT average{0, 0, 4, 0};
    ASSERT_TRUE(MapDialogRect(m_dialog, &average));
    const int base_x = average.right;
    const DialogFontDC font(m_dialog);
    const int text_width = font.width_of("Vert. Icon Alignment");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT template_pixels = c.units;
        ASSERT_TRUE(MapDialogRect(m_dialog, &template_pixels));
        const int left = template_pixels.left;
        const int width = template_pixels.right;
        const int missing = text_width - width;
        if (c.grows != Grows::No) {
            // The fixture's premise: the text is a little too wide for the label.
            ASSERT_GT(missing, 0);
            ASSERT_LT(missing, base_x);
        }
        int expected_left = left;
        int expected_right = left + width;
        switch (c.grows) {
        case Grows::Right:
            expected_right += missing;
            break;
        case Grows::Left:
            expected_left -= missing;
            break;
        case Grows::Both:
            expected_left -= missing / 2;
            expected_right += missing - missing / 2;
            break;
        case Grows::No:
            break;
        }
        const RECT actual = rect_in_dialog(c.id);
        EXPECT_EQ(actual.left, expected_left);
        EXPECT_EQ(actual.right, expected_right);
        EXPECT_EQ(actual.top, template_pixels.top);
        EXPECT_EQ(actual.bottom - actual.top, template_pixels.bottom);
    }
}

} // namespace
