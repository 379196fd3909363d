#pragma once
// QuitSignals: SIGINT and SIGTERM end the game cleanly in every mode (the
// window, headless play, --replay, the autopilot). The handlers only note
// the request; the frame loops ask QuitSignalled() after every frame and
// end, so the game ends after the frame under way, tears down and exits with
// code 0 (a recording is finished and put in place).
//
// A frame that does not end within QuitGraceMs of the signal (a step stuck
// on a huge level), or a second signal, stops the process at once: a
// message on stderr says so, the exit code is 0 and a recording being
// written stays in its "<path>.part" file as an unfinished recording.
//
// Installed before the engine starts, so SDL keeps its hands off both
// signals (it installs its own only where none is set).
inline constexpr int QuitGraceMs = 1500;

void InstallQuitSignals();
// True once SIGINT or SIGTERM arrived; the first true answer tells the
// watchdog that a frame loop saw the request.
bool QuitSignalled();
