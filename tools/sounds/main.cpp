// grelm-soundgen <resources-dir>: synthesises the game's music and sound
// effects and writes them as MP3 files (run by the build; see
// tools/sounds/CMakeLists.txt).
#include "Mp3.h"
#include "Sounds.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: grelm-soundgen <resources-dir>\n");
        return 2;
    }
    try {
        const std::string root = std::string(argv[1]) + "/";
        snd::WriteMp3(snd::MenuTheme(), root + "quorvane-medieval-loop-one.mp3", 160);
        snd::WriteMp3(snd::BattleTheme(), root + "quorvane-battle-of-the-creek.mp3", 160);
        snd::WriteMp3(snd::SpellFire(), root + "sfx-spell-ray-fire.mp3", 160);
        snd::WriteMp3(snd::PickUpChime(), root + "sfx-magic2.mp3", 160);
        snd::WriteMp3(snd::LevelFlourish(), root + "sfx-magic4.mp3", 160);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grelm-soundgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
