#pragma once
// A small window and the engine's input layer over it, with a virtual game
// controller on request: the input and window tests drive both with real SDL
// events (support/SdlEvents.h), one input step per Frame().
#include "Core/Input.h"
#include "Core/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

namespace test {

class InputFixture : public ::testing::Test {
public:
    static constexpr uint32_t Width = 320;
    static constexpr uint32_t Height = 180;

protected:
    void SetUp() override {
        // The test keeps its own reference on the controller subsystem, so
        // it can attach virtual devices and look at SDL's bookkeeping after
        // the Input has gone.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0);
        window = std::make_unique<grm::Window>(Width, Height);
        input = std::make_unique<grm::Input>();
        input->SetWindow(window.get());
        Frame(); // the window's own start-up events
    }
    void TearDown() override {
        input.reset();
        window.reset();
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // One input step: drains the events pushed since the last one.
    void Frame() { input->Update(); }

    // Attaches a virtual game controller and lets the input open it.
    SDL_JoystickID AttachController() {
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(device, 0) << SDL_GetError();
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
        Frame();
        EXPECT_TRUE(input->IsControllerConnected());
        return id;
    }

    std::unique_ptr<grm::Window> window;
    std::unique_ptr<grm::Input> input;
    int device = -1;
};

} // namespace test
