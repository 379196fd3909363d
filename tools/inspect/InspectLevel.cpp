/*
 * Builds a JSON report of a level project. InspectLevel loads the project and walks worlds, levels
 * and layers in the reader's order. LayerReport adds cell counts per value for IntGrid layers and
 * lists the placed instances for Entities layers.
 */
#include "Inspect.h"

#include "ResourceManager/Ldtk.h"

namespace inspect {
namespace {

Json LayerReport(const ldtk::Layer& layer) {
    Json report = {
        {"identifier", layer.getName()},
        {"type", ldtk::LayerTypeName(layer.getType())},
        {"gridSize", layer.getCellSize()},
        {"cells", {layer.getGridWidth(), layer.getGridHeight()}},
    };
    // Counts follow the layer's list of defined values. A cell whose value has no index counts as
    // empty when it holds 0 and as unlisted otherwise. For listed values {1,3} and cells 1, 0, 3,
    // 7, each listed value gets one cell, with emptyCells 1 and unlistedCells 1.
    if (layer.getType() == ldtk::LayerType::IntGrid) {
        const std::vector<int>& values = layer.intGridValues();
        std::vector<int> counts(values.size(), 0);
        int empty = 0;
        int unlisted = 0;
        for (int y = 0; y < layer.getGridHeight(); ++y) {
            for (int x = 0; x < layer.getGridWidth(); ++x) {
                int index = layer.getIntGridValueIndex(x, y);
                if (index >= 0) ++counts[static_cast<size_t>(index)];
                else if (layer.getIntGridValue(x, y) == 0) ++empty;
                else ++unlisted;
            }
        }
        Json perIndex = Json::array();
        // Every defined value is listed, even with zero cells, so unused values still appear in
        // the report.
        for (size_t i = 0; i < values.size(); ++i)
            perIndex.push_back({{"index", i}, {"value", values[i]}, {"cells", counts[i]}});
        report["values"] = perIndex;
        report["emptyCells"] = empty;
        report["unlistedCells"] = unlisted;
    }
    if (layer.getType() == ldtk::LayerType::Entities) {
        Json entities = Json::array();
        for (const ldtk::EntityInstance& entity : layer.allEntities()) {
            entities.push_back({{"identifier", entity.identifier},
                                {"grid", {entity.gridX, entity.gridY}},
                                {"width", entity.width},
                                {"height", entity.height}});
        }
        report["entities"] = entities;
    }
    return report;
}

} // namespace

Json InspectLevel(const std::string& path) {
    ldtk::World project;
    project.loadFromFile(path); // ldtk::Error is a std::runtime_error
    Json worlds = Json::array();
    for (const ldtk::WorldInfo& world : project.worlds()) {
        Json levels = Json::array();
        for (const ldtk::Level& level : world.levels) {
            Json layers = Json::array();
            for (const ldtk::Layer& layer : level.allLayers()) layers.push_back(LayerReport(layer));
            levels.push_back(
                {{"identifier", level.getName()}, {"pxWid", level.pxWid()}, {"pxHei", level.pxHei()}, {"layers", layers}});
        }
        worlds.push_back({{"identifier", world.identifier}, {"levels", levels}});
    }
    return {{"worlds", worlds}};
}

} // namespace inspect
