/*
 * Stores each frame's dt, input and resulting state hash, to the streaming writer if there is one,
 * else in memory.
 */
#include "run/Recorder.h"

#include "Core/Application.h"
#include "Game.h"

void Recorder::AddFrame(const grm::Application& application, const Game& game) {
    const grm::RecordedFrame frame{application.LastDt(), application.LastInput(), game.HashState()};
    if (m_writer) {
        m_writer->Add(frame);
    } else {
        m_recording.frames.push_back(frame);
    }
}
