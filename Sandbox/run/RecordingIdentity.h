#pragma once
// RecordingIdentity: what a recording carries about the build that made it,
// so that a replay by another build is refused up front instead of parting
// at some frame: the game's version and a fingerprint of the content the
// run played (the level project's bytes and the game's rule headers, hashed
// when the build is configured).
#include "Core/Recording.h"

#include <string>

// The header for a run with `seed` on the level project at `levelProjectPath`.
grm::RecordingHeader RecordingIdentity(uint32_t seed, const std::string& levelProjectPath);

// Empty when `recorded` was made by this build on this content; otherwise
// "recorded with another version of the game (<version>)".
std::string CompareRecordingIdentity(const grm::RecordingHeader& recorded, const std::string& levelProjectPath);
