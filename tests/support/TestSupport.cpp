/*
 * Collects engine log messages for tests and builds paths for test outputs and fixtures. A
 * LogCapture silences log printing and records each message through the log observer until it is
 * destroyed. The destructor unregisters the observer and turns printing back on.
 */
#include "support/TestSupport.h"

#include "Core/Log.h"
#include "Graphics/Gfx/GLApi.h"

#include <filesystem>

namespace test {

LogCapture::LogCapture() {
    grm::SetLogPrinting(false);
    // The observer captures this object, so it must be removed, as the destructor does, before the
    // object is gone.
    grm::SetLogObserver([this](int severity, const std::string& message) { m_messages.emplace_back(severity, message); });
}

LogCapture::~LogCapture() {
    grm::SetLogObserver({});
    grm::SetLogPrinting(true);
}

int LogCapture::Count(const std::string& message) const {
    int count = 0;
    // The comparison yields a bool, which adds 0 or 1 to the count.
    for (const auto& entry : m_messages) count += entry.second == message;
    return count;
}

int LogCapture::Count(int severity, const std::string& message) const {
    int count = 0;
    for (const auto& entry : m_messages) count += entry.first == severity && entry.second == message;
    return count;
}

// The directory is created on each call; create_directories does nothing if it already exists.
std::string OutputPath(const std::string& name) {
    std::filesystem::path dir(GRELM_TEST_OUTPUT_DIR);
    std::filesystem::create_directories(dir);
    // What the OpenGL ES path draws sits beside the desktop path's, to be compared.
    return (dir / (grm::gfx::UsingES() ? "gles-" + name : name)).string();
}

std::string FixturePath(const std::string& name) { return (std::filesystem::path(GRELM_FIXTURES_DIR) / name).string(); }

} // namespace test
