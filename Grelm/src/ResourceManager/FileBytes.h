#pragma once
// ReadFileBytes: reads a whole data file (level project, model, buffer) for
// the readers of this folder, refusing anything that is not a regular file or
// is larger than the caller allows.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace grm {

// Fills `out` (a std::string or std::vector of bytes) with the file's
// content, or returns false with `reason`: "cannot open the file",
// "the file is larger than N MiB" or "cannot read the file".
template <class Bytes>
bool ReadFileBytes(const std::string& path, std::uintmax_t maxBytes, Bytes& out, std::string& reason) {
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(path, error).type();
    if (type != std::filesystem::file_type::regular) {
        reason = type == std::filesystem::file_type::directory  ? "cannot open the file: it is a directory"
                 : type == std::filesystem::file_type::not_found ? "cannot open the file"
                 : error                                         ? "cannot open the file"
                                                                 : "cannot open the file: it is not a regular file";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        reason = "cannot open the file";
        return false;
    }
    if (size > maxBytes) {
        reason = "the file is larger than " + std::to_string(maxBytes >> 20) + " MiB";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        reason = "cannot open the file";
        return false;
    }
    out.resize(static_cast<size_t>(size));
    if (!file.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()))) {
        reason = "cannot read the file";
        return false;
    }
    return true;
}

} // namespace grm
