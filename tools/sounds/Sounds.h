#pragma once
// The game's music loops and sound effects, as stereo 44.1 kHz buffers.
#include "Synth.h"

namespace snd {

// Calm medieval menu theme: a seamless 48 s loop.
Buffer MenuTheme();
// Driving battle theme: a seamless 48 s loop.
Buffer BattleTheme();
// A fiery spell shot (about 0.5 s).
Buffer SpellFire();
// The pick-up chime (about 0.8 s).
Buffer PickUpChime();
// The level-complete flourish (about 2.4 s).
Buffer LevelFlourish();

} // namespace snd
