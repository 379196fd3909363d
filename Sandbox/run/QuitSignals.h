#pragma once
// QuitSignals: SIGINT and SIGTERM end the game cleanly. The handlers only
// note the request; the frame loop in main asks QuitSignalled() after every
// frame and quits, so the game ends after the next frame, tears down and
// exits with code 0 (a recording is still written).
//
// Installed before the engine starts, so SDL keeps its hands off both
// signals (it installs its own only where none is set).
void InstallQuitSignals();
// True once SIGINT or SIGTERM arrived.
bool QuitSignalled();
