// The comparison behind the golden pictures, on pictures of a few pixels: what
// an allowance lets through, which pixel a failure names, and the files that a
// failure and an update leave.
#include "golden.h"

#include <platform/headless.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

using namespace test;

namespace fs = std::filesystem;
using golden::Allowance;

// All three channels are equal, so a test can move any one of them up or down from the middle of
// its range.
constexpr uint32_t kGrey = 0x808080;

// One value per pixel, row after row. At the default size x runs from 0 to 3 and y from 0 to 2.
Picture plain(int width = 4, int height = 3) {
    return Picture{width, height, std::vector<uint32_t>(static_cast<size_t>(width * height), kGrey)};
}

struct Change {
    int x, y;
    uint32_t pixel;
};

// Starts from the default 4x3 picture and sets pixels by index y * width + x, so {3, 2} lands on 2
// * 4 + 3 = 11, the last of the twelve. Nothing checks the range, so a change must lie inside 4x3.
Picture changed(std::initializer_list<Change> changes) {
    Picture picture = plain();
    for (const Change& change : changes)
        picture.pixels[static_cast<size_t>(change.y * picture.width + change.x)] = change.pixel;
    return picture;
}

TEST(GoldenComparison, AllowanceCountsSmallDifferencesAndNoPixelMayExceedIt) {
    struct Case {
        const char* name;
        Picture drawn;
        Allowance allowance;
        bool passes;
        size_t differing;
        size_t beyond;
        POINT first_wrong; // when it fails
    };
    // The differences sit on the limit or one past it: 0x8A is 10 above 0x80, 0x76 is 10 below and
    // 0x8B is 11 above. In the fifth case (0, 0) differs first in reading order but only by 10, so
    // the pixel named is (2, 2), which is off by 11.
    const Case cases[] = {
        {"the same, exactly", plain(), {}, true, 0, 0, {}},
        {"one level off in one channel, exactly", changed({{2, 1, 0x808081}}), {}, false, 1, 1, {2, 1}},
        {"two pixels within the allowance",
         changed({{1, 0, 0x8A8080}, {3, 2, 0x807676}}),
         {2, 10},
         true,
         2,
         0,
         {}},
        {"too many within it: the first to differ is named",
         changed({{3, 0, 0x8A8080}, {0, 1, 0x808A80}, {1, 2, 0x80808A}}),
         {2, 10},
         false,
         3,
         0,
         {3, 0}},
        {"one beyond it fails among others within it",
         changed({{0, 0, 0x8A8080}, {2, 2, 0x80808B}}),
         {5, 10},
         false,
         2,
         1,
         {2, 2}},
        {"a negative allowance is no allowance", changed({{0, 2, 0x818080}}), {-3, 0}, false, 1, 1, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const golden::Comparison result = golden::compare(plain(), c.drawn, c.allowance);
        EXPECT_EQ(result.passes(), c.passes);
        EXPECT_EQ(result.differing, c.differing);
        EXPECT_EQ(result.beyond, c.beyond);
        if (!c.passes) {
            // The optional must hold a value before the next lines read through it, hence ASSERT
            // here, which ends the whole test and not just this case.
            ASSERT_TRUE(result.first_wrong.has_value());
            EXPECT_EQ(result.first_wrong->x, c.first_wrong.x);
            EXPECT_EQ(result.first_wrong->y, c.first_wrong.y);
        }
    }
    // 4x3 and 3x4 both hold twelve equal pixels, and this allowance would forgive any difference
    // in them, so only the check of the dimensions can fail it.
    EXPECT_FALSE(golden::compare(plain(), plain(3, 4), {100, 255}).passes()) << "another size never passes";
}

TEST(GoldenComparison, DifferencePictureMarksEachPixelByHowFarItIsOff) {
    const Picture difference =
        golden::difference_picture(plain(), changed({{0, 0, 0x848080}, {1, 0, 0x80A080}}), {8, 4});
    // 0x84 is 4 above 0x80, exactly the channel allowance, which still counts as within. The 0xA0
    // of the next pixel is 32 above.
    EXPECT_EQ(pixel(difference, 0, 0), RGB(0xFF, 0xA0, 0x00)) << "within the allowance";
    EXPECT_EQ(pixel(difference, 1, 0), RGB(0xFF, 0x00, 0x00)) << "beyond it";
    const COLORREF matching = pixel(difference, 2, 0);
    EXPECT_EQ(GetBValue(matching), GetGValue(matching)) << "a matching pixel is grey";
    // The grey 128 comes out as 176 + 128 * 79 / 255 = 215.
    EXPECT_GT(GetBValue(matching), 0x80) << "and lighter than the pixel it stands for";

    // Neither picture contains the other: column 4 exists only in the 5x2 one and row 2 only in
    // the 4x3 one. The result takes the larger width and the larger height.
    const Picture sizes = golden::difference_picture(plain(4, 3), plain(5, 2), {});
    EXPECT_EQ(sizes.width, 5);
    EXPECT_EQ(sizes.height, 3);
    EXPECT_EQ(pixel(sizes, 4, 0), RGB(0xFF, 0x00, 0xFF)) << "only in the drawn picture";
    EXPECT_EQ(pixel(sizes, 0, 2), RGB(0xFF, 0x00, 0xFF)) << "only in the golden one";
}

class GoldenFiles : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders. A leftover folder under the same id is removed before the test starts.
        m_root = fs::path(testing::TempDir()) / ("pn-golden-" + std::to_string(getpid()));
        fs::remove_all(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Every call uses the name "tiny", so successive calls in a test act on the same golden,
    // actual and difference files.
    std::string check(const Picture& drawn, golden::Mode mode, Allowance allowance = {}) {
        return golden::check(goldens(), output(), "tiny", drawn, allowance, mode);
    }
    fs::path goldens() const { return m_root / "goldens"; }
    fs::path output() const { return m_root / "output"; }

    fs::path m_root;
};

TEST_F(GoldenFiles, AFailureNamesThePixelAndLeavesTheActualAndDifferencePictures) {
    // SetUp creates no folders, so there is no golden yet. The comparison fails, yet still leaves
    // the drawn picture.
    EXPECT_NE(check(plain(), golden::Mode::Compare).find("no golden picture"), std::string::npos);
    EXPECT_TRUE(fs::exists(output() / "tiny.actual.png"));

    EXPECT_EQ(check(plain(), golden::Mode::Update), "");
    ASSERT_TRUE(fs::exists(goldens() / "tiny.png"));
    EXPECT_EQ(check(plain(), golden::Mode::Compare), "");
    EXPECT_FALSE(fs::exists(output() / "tiny.actual.png")) << "a pass clears an earlier failure's pictures";

    const Picture drawn = changed({{1, 2, 0x8080F0}, {3, 2, 0x000000}});
    // No channel can be off by more than 255, so this fails by count alone: two pixels differ
    // where one is allowed, and the first of them is named.
    const std::string failure = check(drawn, golden::Mode::Compare, {1, 255});
    EXPECT_NE(failure.find("first wrong pixel at (1, 2): golden 808080, drawn 8080F0"), std::string::npos)
        << failure;
    EXPECT_NE(failure.find("2 pixels differ"), std::string::npos) << failure;
    Picture actual, difference;
    ASSERT_TRUE(
        PnReadPng((output() / "tiny.actual.png").c_str(), actual.pixels, actual.width, actual.height));
    EXPECT_EQ(actual.pixels, drawn.pixels);
    ASSERT_TRUE(PnReadPng((output() / "tiny.diff.png").c_str(), difference.pixels, difference.width,
                          difference.height));
    // Black is 128 away from the grey, within the 255 allowed, so the pixel is orange although the
    // comparison failed.
    EXPECT_EQ(pixel(difference, 3, 2), RGB(0xFF, 0xA0, 0x00));
}

TEST_F(GoldenFiles, AnUpdateRewritesOnlyAPictureThatChanged) {
    ASSERT_EQ(check(plain(), golden::Mode::Update), "");
    const fs::path path = goldens() / "tiny.png";
    // An hour back, so that a rewrite gives a clearly different time even where file times are
    // coarse.
    const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(path, old_time);

    EXPECT_EQ(check(plain(), golden::Mode::Update), "");
    EXPECT_EQ(fs::last_write_time(path), old_time) << "the same pixels are not written again";

    const Picture drawn = changed({{0, 0, 0x000000}});
    EXPECT_EQ(check(drawn, golden::Mode::Update), "") << "an update never fails";
    EXPECT_NE(fs::last_write_time(path), old_time);
    // With no allowance, this passes only if the update stored exactly the new pixels.
    EXPECT_EQ(check(drawn, golden::Mode::Compare), "");
}

} // namespace
