// Fuzzes the LDtk reader: any input either loads or throws ldtk::Error; a
// loaded project answers every query the game makes without failing.
#include "ResourceManager/Ldtk.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void Walk(const ldtk::World& project) {
    for (const ldtk::WorldInfo& world : project.worlds()) {
        for (const ldtk::Level& level : world.levels) {
            const ldtk::Level& found = project.getLevel(level.getName());
            if (found.getName() != level.getName()) __builtin_trap();
            for (const ldtk::Layer& layer : level.allLayers()) {
                if (level.getLayer(layer.getName()).getName() != layer.getName()) __builtin_trap();
                // Every cell of IntGrid layers (their size is bounded by the
                // input), and the border just outside any layer.
                int width = layer.getGridWidth();
                int height = layer.getGridHeight();
                if (layer.getType() == ldtk::LayerType::IntGrid) {
                    for (int y = 0; y < height; ++y) {
                        for (int x = 0; x < width; ++x) {
                            int index = layer.getIntGridValueIndex(x, y);
                            if (index < -1 || index >= static_cast<int>(layer.intGridValues().size())) __builtin_trap();
                        }
                    }
                }
                for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {width, 0}, {0, height}, {width, height}}) {
                    if (layer.getIntGridValueIndex(x, y) != -1 || layer.getIntGridValue(x, y) != 0) __builtin_trap();
                }
                for (const ldtk::EntityInstance& entity : layer.allEntities()) {
                    if (layer.getEntities(entity.identifier).empty()) __builtin_trap();
                    // The game's placement arithmetic stays well within int.
                    volatile int64_t y = (int64_t{height} - entity.gridY) * layer.getCellSize() - entity.height;
                    if (y > 4 * int64_t{ldtk::MaxExtent} || y < -4 * int64_t{ldtk::MaxExtent}) __builtin_trap();
                }
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ldtk::World project;
    try {
        project.loadFromMemory(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const ldtk::Error&) {
        return 0;
    }
    Walk(project);
    // A name is found exactly when some level carries it.
    const std::string_view name = "Level_0";
    bool exists = false;
    for (const ldtk::WorldInfo& world : project.worlds())
        for (const ldtk::Level& level : world.levels) exists = exists || level.getName() == name;
    try {
        if (project.getLevel(name).getName() != name || !exists) __builtin_trap();
    } catch (const ldtk::Error&) {
        if (exists) __builtin_trap();
    }
    return 0;
}
