#pragma once
// FileWatcher: tells when a file has been saved, through the kernel's file
// notifications (inotify), without polling the file. It watches the file's
// folder, so that editors that save by writing a temporary file and renaming
// it over the original are seen as well as those that write in place; a
// save counts when the writer closes the file or the rename lands.
//
//   grm::FileWatcher watcher("/home/me/levels/My.ldtk");
//   if (watcher.Saved()) ...   // once per frame: never blocks
#include <string>

namespace grm {

class FileWatcher {
public:
    // Starts watching; throws std::runtime_error naming the path and the
    // reason when the folder cannot be watched.
    explicit FileWatcher(const std::string& path);
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    // Whether the file was saved since the last call (several saves count once).
    bool Saved();
    const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
    std::string m_name; // the file's name inside its folder
    int m_fd = -1;
};

} // namespace grm
