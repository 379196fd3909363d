// The present pass: the HDR clear colour through the tone curve, vignette,
// gamma and dither, and the way up of the image.
#include "Graphics/RenderBackend.h"
#include "Graphics/RenderFrontEnd.h"
#include "render/RenderFixture.h"
#include "support/TestSupport.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace grm;

namespace {

const glm::vec3 kClear(0.18039216f, 0.54509807f, 0.34117648f);

TEST(Present, ClearColourIsToneMappedVignettedAndDitheredEverywhere) {
    test::RenderFixture fixture(96, 54);
    fixture.Frame(nullptr);
    fixture.Save("present_clear.png");

    int width = 96, height = 54;
    int worst = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            worst = std::max(worst, test::Difference(fixture.Pixel(x, y), test::ExpectedPresented(kClear, x, y, width, height)));
        }
    }
    EXPECT_LE(worst, 1);
    // The named points: centre, middle of the left edge, top-left corner.
    struct Point {
        int x, y;
    };
    for (Point p : {Point{48, 27}, Point{0, 27}, Point{0, 0}}) {
        test::Rgb got = fixture.Pixel(p.x, p.y);
        test::Rgb want = test::ExpectedPresented(kClear, p.x, p.y, width, height);
        EXPECT_LE(test::Difference(got, want), 1) << p.x << "," << p.y << ": " << got.r << " " << got.g << " " << got.b
                                                  << " vs " << want.r << " " << want.g << " " << want.b;
    }
    // The vignette darkens the corner against the centre.
    EXPECT_LT(fixture.Pixel(0, 0).g, fixture.Pixel(48, 27).g - 20);
}

} // namespace
