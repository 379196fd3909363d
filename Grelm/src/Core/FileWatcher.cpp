/*
 * Detects saves of one file with a non-blocking inotify descriptor on the file's folder, listening
 * for close-after-write and move-in events. The constructor splits the path into folder and name.
 * Saved drains every queued event and compares each event's name with the stored name.
 */
#include "Core/FileWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace grm {
namespace {
// Appended piecewise: GCC 12 misreads a literal + string chain as an overlapping copy (-Wrestrict).
std::runtime_error CannotWatch(const std::string& path, int error) {
    std::string message = "cannot watch ";
    message += path;
    message += ": ";
    message += std::strerror(error);
    return std::runtime_error(message);
}
} // namespace

FileWatcher::FileWatcher(const std::string& path) : m_path(path) {
    const std::filesystem::path file(path);
    m_name = file.filename().string();
    const std::filesystem::path parent = file.parent_path();
    // A bare file name has no parent path, so the current folder is watched: "My.ldtk" watches
    // ".".
    const std::filesystem::path folder = parent.empty() ? std::filesystem::path(".") : parent;
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) throw CannotWatch(path, errno);
    if (inotify_add_watch(m_fd, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        // errno is saved before close, which may overwrite it.
        const int error = errno;
        close(m_fd);
        throw CannotWatch(path, error);
    }
}

FileWatcher::~FileWatcher() {
    if (m_fd >= 0) close(m_fd);
}

bool FileWatcher::Saved() {
    bool saved = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        // The descriptor is non-blocking, so an empty queue returns -1 at once and ends the loop.
        const ssize_t length = read(m_fd, buffer, sizeof buffer);
        if (length <= 0) break; // EAGAIN: nothing more to read
        for (ssize_t offset = 0; offset + ssize_t(sizeof(inotify_event)) <= length;) {
            inotify_event event;
            std::memcpy(&event, buffer + offset, sizeof event);
            const char* name = buffer + offset + sizeof(inotify_event);
            // An event whose name would run past the bytes read is ignored. The name is
            // NUL-padded, so strnlen trims it to its real length before the comparison.
            if (event.len > 0 && offset + ssize_t(sizeof(inotify_event) + event.len) <= length &&
                m_name == std::string(name, strnlen(name, event.len)))
                saved = true;
            offset += ssize_t(sizeof(inotify_event) + event.len);
        }
    }
    return saved;
}

} // namespace grm
