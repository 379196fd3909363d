// grelm-modelgen <resources-dir>: writes every model of the game below the
// given folder (run by the build; see tools/models/CMakeLists.txt).
#include "Models.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: grelm-modelgen <resources-dir>\n");
        return 2;
    }
    try {
        const std::string root = argv[1];
        for (const gen::ModelFile& model : gen::AllModels()) {
            const std::filesystem::path path = std::filesystem::path(root) / model.path;
            if (model.binary) {
                gen::WriteGlb(model.doc, path.string());
            } else {
                gen::WriteGltf(model.doc, path.parent_path().string(), path.filename().string());
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grelm-modelgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
