/*
 * Builds and checks a recording's identity: the seed, the game version cut to the recording's
 * maximum build length, and a hash of the rules fingerprint string followed by the level project's
 * bytes. The comparison rebuilds that header for this build and content, and it names the recorded
 * version when they differ.
 */
#include "run/RecordingIdentity.h"

#include "Core/StateHash.h"
#include "Installation.h"

#include <fstream>
#include <vector>

#ifndef GRELM_RULES_FINGERPRINT
#define GRELM_RULES_FINGERPRINT "unknown"
#endif

namespace {

constexpr size_t kReadPiece = 64 * 1024; // bytes read at a time

uint64_t ContentFingerprint(const std::string& levelProjectPath) {
    grm::StateHash hash;
    hash.Add(std::string_view(GRELM_RULES_FINGERPRINT));
    // A level project that cannot be read hashes as empty; loading it fails later with its own message.
    std::ifstream file(levelProjectPath, std::ios::binary);
    std::vector<char> piece(kReadPiece);
    // Reads 64 KiB at a time, and the last short read still adds its gcount bytes: a 100000-byte
    // file adds 65536, then 34464.
    while (file) {
        file.read(piece.data(), std::streamsize(piece.size()));
        hash.AddBytes(piece.data(), size_t(file.gcount()));
    }
    return hash.Value();
}

} // namespace

grm::RecordingHeader RecordingIdentity(uint32_t seed, const std::string& levelProjectPath) {
    grm::RecordingHeader header;
    header.seed = seed;
    header.fingerprint = ContentFingerprint(levelProjectPath);
    header.build = GameVersion().substr(0, grm::Recording::MaxBuildLength);
    return header;
}

std::string CompareRecordingIdentity(const grm::RecordingHeader& recorded, const std::string& levelProjectPath) {
    const grm::RecordingHeader current = RecordingIdentity(recorded.seed, levelProjectPath);
    if (recorded.build == current.build && recorded.fingerprint == current.fingerprint) return {};
    std::string version;
    // Bytes outside printable ASCII show as '?'; the same version with another hash is called
    // other content.
    for (char c : recorded.build) version += (c >= 0x20 && c < 0x7F) ? c : '?';
    if (recorded.build == current.build) version += ", other content";
    return "recorded with another version of the game (" + version + ")";
}
