#pragma once
// MP3 output through LAME. The file starts with LAME's info frame (the
// "LAME tag"): it records the encoder delay and padding, which gapless
// decoders (libmpg123, and so SDL2_mixer) use to return exactly the encoded
// samples. Without it every decode gains silence at both ends and a loop
// would stutter at its seam.
#include "Synth.h"

#include <string>

namespace snd {

// Encodes a stereo 44.1 kHz buffer as constant-bit-rate MP3 (kbps) and
// writes it; throws std::runtime_error on failure.
void WriteMp3(const Buffer& buffer, const std::string& path, int kbps);

} // namespace snd
