/*
 * Turns a colour chosen by eye into the albedo that the game's lighting and tone curve turn back
 * into that colour on an upward-facing face.
 */
#include "Palette.h"

#include <algorithm>
#include <cmath>

namespace gen {

glm::vec3 InGameAlbedo(glm::vec3 display)
{
    // Key light (1.15, 0.9, 0.75) along (0.25, 0.5, 1) on a face whose normal is +z.
    const float cosine = 1.0f / std::sqrt(0.25f * 0.25f + 0.5f * 0.5f + 1.0f);
    const glm::vec3 light = glm::vec3(1.15f, 0.9f, 0.75f) * cosine;
    glm::vec3 albedo;
    for (int i = 0; i < 3; ++i) {
        const float linear = std::pow(std::clamp(display[i], 0.0f, 1.0f), 1.0f / 0.44776186f);
        // This inverts 1 - e^-x. The cap at 0.995 keeps the log finite, so full white gives about
        // 5.3 instead of infinity.
        const float exposure = -std::log(1.0f - std::min(linear, 0.995f));
        albedo[i] = std::clamp(exposure / light[i], 0.0f, 1.0f);
    }
    return albedo;
}

glm::vec4 Look(int r, int g, int b)
{
    return glm::vec4(InGameAlbedo(glm::vec3(r, g, b) / 255.0f), 1.0f);
}

} // namespace gen
