// Every frame shape shows the whole design width and at least the squarest band's height: the
// dump's `view` on tall phones, landscape windows, tablets and the three bands, whose numbers stay
// the no-border ones. Taps land where they are aimed, and a tap on a bar reaches nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>

#include "tests/e2e/RunSupport.h"

namespace {

struct Shape {
    int width, height;
    // Where a tap lands on a bar (design points), when the shape has bars.
    bool bars;
    float barX, barY;
};

const Shape kShapes[] = {
    // The three bands.
    {640, 1136, false, 0, 0},
    {640, 960, false, 0, 0},
    {768, 1024, false, 0, 0},
    // Tall phones: bars above and below.
    {1170, 2532, true, 320, -60},
    {1080, 2400, true, 320, 1200},
    {360, 800, true, 100, -40},
    // Landscape windows and a landscape tablet: bars beside.
    {1920, 1080, true, -200, 568},
    {1366, 768, true, 700, 568},
    {2048, 1536, true, -100, 300},
    // A portrait tablet is the squarest band's shape.
    {1536, 2048, false, 0, 0},
};

void PrintTo(const Shape& s, std::ostream* out) {
    *out << s.width << "x" << s.height;
}

constexpr float kLeastHeight = 640.0f * 1024 / 768;

std::string sizeOf(const Shape& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

// The prepare screen's start button: its offset below the middle depends on the band.
float startButtonY(const Shape& s) {
    const float ratio = static_cast<float>(s.height) / s.width;
    const float offset = ratio <= 1.334f ? 130 : ratio < 1.6f ? 110 : 126;
    return 568 - offset;
}

class ViewRun : public e2e::RunTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(ViewRun, ShowsTheWholeWidthAndEnoughHeight) {
    const Shape& s = GetParam();
    std::ostringstream script;
    if (s.bars) script << "260 tap " << s.barX << " " << s.barY << "\n";
    script << "280 dump " << path("intro.json") << "\n";
    script << "290 tap 320 300\n";
    script << "330 dump " << path("carousel.json") << "\n";
    ASSERT_EQ(play("--mute --frames 330 --size " + sizeOf(s), script.str()), 0) << output();

    const e2e::Json intro = e2e::readDump(path("intro.json"));
    const e2e::Json& view = intro["view"];
    ASSERT_FALSE(view.isNull());
    const double x = view["x"].number, y = view["y"].number;
    const double width = view["width"].number, height = view["height"].number;
    EXPECT_EQ(x, 0);
    EXPECT_EQ(width, 640);
    EXPECT_GE(height, kLeastHeight - 1e-3);
    EXPECT_LE(height, 1136);
    EXPECT_NEAR(y, (1136 - height) / 2, 1e-3);
    // As much height as the frame's shape gives, up to the design's own.
    const double shapeHeight = 640.0 * s.height / s.width;
    EXPECT_NEAR(height, std::clamp(shapeHeight, double(kLeastHeight), 1136.0), 1e-3);

    // A tap on a bar does not leave the intro; the one on the design does.
    EXPECT_TRUE(intro["mainPage"]["intro"].boolean);
    const e2e::Json carousel = e2e::readDump(path("carousel.json"));
    EXPECT_FALSE(carousel["mainPage"]["intro"].boolean);
}

TEST_P(ViewRun, TheStartButtonIsWhereItIsDrawn) {
    const Shape& s = GetParam();
    const std::string script =
        "20 tap 180 " + std::to_string(startButtonY(s)) + "\n120 dump " + path("last.json") + "\n";
    ASSERT_EQ(play("--mute --frames 120 --start prepare:0 --size " + sizeOf(s), script), 0) << output();
    EXPECT_EQ(e2e::readDump(path("last.json"))["scene"].text, "BirdGame");
}

class ViewBands : public e2e::RunTest {};

TEST_F(ViewBands, KeepTheirNoBorderNumbers) {
    // The values the no-border rule gives, as the dump writes them (nine significant digits).
    struct Band {
        const char* size;
        const char* view;
    };
    const Band bands[] = {
        {"640x1136", "\"view\": {\"x\": 0, \"y\": 0, \"width\": 640, \"height\": 1136}"},
        {"640x960", "\"view\": {\"x\": 0, \"y\": 88, \"width\": 640, \"height\": 960}"},
        {"768x1024", "\"view\": {\"x\": 0, \"y\": 141.333344, \"width\": 640, \"height\": 853.333313}"},
    };
    for (const Band& b : bands) {
        const std::string dump = path(std::string(b.size) + ".json");
        ASSERT_EQ(play(std::string("--mute --frames 2 --size ") + b.size, "2 dump " + dump + "\n"), 0)
            << output();
        const std::string text = e2e::readFile(dump);
        EXPECT_NE(text.find(b.view), std::string::npos) << b.size << ":\n" << text;
    }
}

INSTANTIATE_TEST_SUITE_P(FrameShapes, ViewRun, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return "s" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
