#include "run/Recorder.h"

#include "Core/Application.h"
#include "Game.h"

void Recorder::AddFrame(const grm::Application& application, const Game& game) {
    m_recording.frames.push_back({application.LastDt(), application.LastInput(), game.HashState()});
}
