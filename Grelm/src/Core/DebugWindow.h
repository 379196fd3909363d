#pragma once
// Debug window facade: what an entity's DrawDebugInfo writes into the debug
// window its caller has opened (one GUI window per inspected entity). Game
// code uses these instead of the GUI library. Every call does nothing when
// no GUI frame is running.
namespace grm::debug {

// Sets the current debug window's size in pixels; (0, 0) fits the contents.
void SetWindowSize(float width, float height);
// Writes one line, printf-style.
void Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Keeps the next Text on the same line as the previous one.
void SameLine();

} // namespace grm::debug
