#pragma once
// Helpers shared by the tests.
#include <string>
#include <utility>
#include <vector>

namespace test {

// Records every Log message while alive (and keeps them off standard error).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::pair<int, std::string>>& Messages() const { return m_messages; }
    // How many times exactly this message was logged (at any severity).
    int Count(const std::string& message) const;
    // How many times it was logged at this severity.
    int Count(int severity, const std::string& message) const;
    void Clear() { m_messages.clear(); }

private:
    std::vector<std::pair<int, std::string>> m_messages;
};

// A path inside the build's test-output folder (created on demand); the
// name gets the prefix "gles-" while an OpenGL ES context is current.
std::string OutputPath(const std::string& name);
// A path inside tests/fixtures.
std::string FixturePath(const std::string& name);

} // namespace test
