// grelm-preview: offline pictures of the game's content, drawn with the
// game's transforms, camera and light formula by a software rasteriser.
//
//   grelm-preview sheet <resources> <out.png>
//       every model at its in-game scale, seen from the game's camera angle
//   grelm-preview level <resources> <level> <out.png>
//       a level from straight above: walls, entities and coloured markers
//   grelm-preview view <resources> <level> <out.png>
//       the game's own camera (pitch 10, distance 300, fov 60) at the player
//   grelm-preview model <file> <scale> <out.png>
//       one model from above, the front, the side and three-quarters
//
// <resources> is a folder holding MainLevel.ldtk and models/ (the build's
// game/resources). Not run by the build; used to check and document content.
#include "Pictures.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    try {
        const std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "sheet" && argc == 4) {
            preview::ModelSheet(argv[2], argv[3]);
        } else if (mode == "level" && argc == 5) {
            preview::LevelOverview(argv[2], argv[3], argv[4]);
        } else if (mode == "view" && argc == 5) {
            preview::GameViewShot(argv[2], argv[3], argv[4]);
        } else if (mode == "model" && argc == 5) {
            preview::ModelViews(argv[2], std::stof(argv[3]), argv[4]);
        } else {
            std::fprintf(stderr, "usage: grelm-preview sheet <resources> <out.png>\n"
                                 "       grelm-preview level <resources> <level> <out.png>\n"
                                 "       grelm-preview view <resources> <level> <out.png>\n"
                                 "       grelm-preview model <file> <scale> <out.png>\n");
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grelm-preview: %s\n", e.what());
        return 1;
    }
    return 0;
}
