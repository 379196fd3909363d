// grelm-icongen: draws the game's application icon (a mage's staff with a
// glowing orb on a dark rounded square) as PNG files in the sizes desktops
// ask for, into <out>/hicolor/<n>x<n>/apps/<name>.png.
//   grelm-icongen <out> <name>
// The picture is defined in unit coordinates and sampled 8 x 8 times per
// pixel, so every size is drawn from the same shapes with smooth edges.
#include "Image.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdio>
#include <exception>
#include <string>

namespace {

constexpr std::array<int, 7> IconSizes = {16, 24, 32, 48, 64, 128, 256};
constexpr int SamplesPerSide = 8;

// Shapes, in unit coordinates (origin top-left, y down).
constexpr float CornerRadius = 0.18f;
constexpr glm::vec2 StaffFoot{0.26f, 0.88f};
constexpr glm::vec2 StaffHead{0.62f, 0.34f};
constexpr float StaffHalfWidth = 0.045f;
constexpr glm::vec2 OrbCentre{0.66f, 0.28f};
constexpr float OrbRadius = 0.14f;
constexpr float HaloRadius = 0.34f;

constexpr glm::vec3 BackgroundTop{0.16f, 0.11f, 0.27f};
constexpr glm::vec3 BackgroundBottom{0.07f, 0.05f, 0.13f};
constexpr glm::vec3 StaffColour{0.55f, 0.34f, 0.17f};
constexpr glm::vec3 OrbCore{0.92f, 1.0f, 1.0f};
constexpr glm::vec3 OrbRim{0.25f, 0.78f, 0.95f};

// Distance from p to the segment a-b.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    glm::vec2 ab = b - a;
    float t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + t * ab));
}

// True inside the rounded square that frames the icon.
bool InsideFrame(glm::vec2 p) {
    glm::vec2 inner = glm::clamp(p, glm::vec2(CornerRadius), glm::vec2(1.0f - CornerRadius));
    return glm::length(p - inner) <= CornerRadius;
}

// The colour of one point; alpha 0 outside the frame.
glm::vec4 Shade(glm::vec2 p) {
    if (!InsideFrame(p)) return glm::vec4(0.0f);
    glm::vec3 colour = glm::mix(BackgroundTop, BackgroundBottom, p.y);
    float orbDistance = glm::length(p - OrbCentre);
    // The orb's light on the background.
    float halo = glm::clamp(1.0f - orbDistance / HaloRadius, 0.0f, 1.0f);
    colour += OrbRim * (0.6f * halo * halo);
    if (SegmentDistance(p, StaffFoot, StaffHead) <= StaffHalfWidth) {
        float shade = 0.75f + 0.25f * (1.0f - p.y); // lit from above
        colour = StaffColour * shade + OrbRim * (0.3f * halo);
    }
    if (orbDistance <= OrbRadius) colour = glm::mix(OrbCore, OrbRim, orbDistance / OrbRadius);
    return glm::vec4(glm::min(colour, glm::vec3(1.0f)), 1.0f);
}

gen::Image DrawIcon(int size) {
    gen::Image image(size, size, glm::vec4(0.0f));
    const float step = 1.0f / static_cast<float>(size * SamplesPerSide);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Premultiplied average, so edges blend towards transparency
            // without dark fringes.
            glm::vec4 sum(0.0f);
            for (int sy = 0; sy < SamplesPerSide; ++sy) {
                for (int sx = 0; sx < SamplesPerSide; ++sx) {
                    glm::vec2 p((static_cast<float>(x * SamplesPerSide + sx) + 0.5f) * step,
                                (static_cast<float>(y * SamplesPerSide + sy) + 0.5f) * step);
                    glm::vec4 c = Shade(p);
                    sum += glm::vec4(glm::vec3(c) * c.a, c.a);
                }
            }
            sum /= static_cast<float>(SamplesPerSide * SamplesPerSide);
            glm::vec4 pixel = sum.a > 0.0f ? glm::vec4(glm::vec3(sum) / sum.a, sum.a) : glm::vec4(0.0f);
            image.Set(x, y, pixel);
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: grelm-icongen <out-folder> <icon-name>\n");
        return 2;
    }
    try {
        for (int size : IconSizes) {
            std::string dimensions = std::to_string(size) + "x" + std::to_string(size);
            DrawIcon(size).WritePng(std::string(argv[1]) + "/hicolor/" + dimensions + "/apps/" + argv[2] + ".png");
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "grelm-icongen: %s\n", error.what());
        return 1;
    }
    return 0;
}
