#pragma once
// The debug window facade: what entities' DrawDebugInfo writes through, so
// game code never includes the GUI library. Each call writes into the debug
// window the caller has opened.
namespace grm::debug {

// Sets the current window's size in pixels; (0, 0) makes it fit its contents.
void SetWindowSize(float width, float height);
// Adds one line of text, printf-style.
void Text(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// Puts the next item on the same line as the previous one.
void SameLine();

} // namespace grm::debug
