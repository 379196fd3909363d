#pragma once
// The pictures grelm-preview makes (PNG files).
#include <string>

namespace preview {

// Every model at its in-game scale, seen from the game's camera angle.
void ModelSheet(const std::string& resources, const std::string& outPath);
// A level from straight above (1 pixel per world unit) with entity markers.
void LevelOverview(const std::string& resources, const std::string& level, const std::string& outPath);
// The game's own camera at the player's start (1280 x 720); the dark level
// lit only by the player's lights and the pick-ups' glow.
void GameViewShot(const std::string& resources, const std::string& level, const std::string& outPath);
// One model file at `scale`: from above, the front, the side, three-quarters.
void ModelViews(const std::string& file, float scale, const std::string& outPath);

} // namespace preview
