#include "Core/Input.h"

#include "Core/Window.h"

#include <SDL.h>

namespace grm {

void Input::Update() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (m_window) m_window->HandleMessage(event);
    }
}

} // namespace grm
