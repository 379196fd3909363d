#include "Core/Input.h"

#include "Core/Window.h"
#include "Graphics/RenderBackend.h"

#include <SDL.h>

namespace grm {

void Input::Update() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // The GUI sees every event first; what it makes of it does not stop
        // the engine's own handling.
        RenderBackend::ProcessEvent(event);
        if (m_window) m_window->HandleMessage(event);
    }
}

} // namespace grm
