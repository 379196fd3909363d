// grelm-levelgen <maps-dir> <out.ldtk>: writes the LDtk level project from
// text maps, one file per level ("Level_0.txt", ...). Each line is a row of
// 16-pixel cells, top row first:
//
//   #  wall            P  Player           E  Enemy (knight, wanders)
//   .  floor           O  Objective        W  EnemyNoWander (knight, waits)
//                                          R  RangedEnemy (barbarian)
//   a  ArPickUp        p  PistolPickUp     r  RiflePickUp
//   s  ShotgunPickUp   n  SniperPickUp     b  RpgPickUp (the spell book)
//
// The written project is a complete LDtk 1.5 project (it opens in the LDtk
// editor) and, once written, is the level data of record: see docs/levels.md
// for when to edit it in the editor and when to regenerate it from maps.
// The output is deterministic: the same maps give the same file.
//
// A maps folder with a "levels.txt" (see Project.h: ReadLevelList) is a
// project of freely named levels: its maps are the ones listed there, with
// the level fields that say how they are played, and no "Level_UI" (the
// game takes the shipped one). examples/ is made this way.
#include "JsonText.h"
#include "Project.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: grelm-levelgen <maps-dir> <out.ldtk>\n");
        return 2;
    }
    try {
        // The menus' empty level (no walls, no entities), then the played levels.
        std::vector<levels::Map> maps;
        if (std::ifstream(std::string(argv[1]) + "/levels.txt")) {
            maps = levels::ReadLevelList(argv[1]);
        } else {
            maps = {levels::EmptyMap("Level_UI", 16, 16)};
            for (const char* name : {"Level_0", "Level_1", "Level_2"}) {
                maps.push_back(levels::ReadMap(argv[1], name));
            }
        }
        std::ostringstream text;
        levels::WriteJson(text, levels::Project(maps));
        text << '\n';
        std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
        file << text.str();
        if (!file) {
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grelm-levelgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
