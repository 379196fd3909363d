// The window's own keys, reached through the input step: Escape requests the
// close, every other key goes on to the input's slots. (Full screen on F11
// needs a real display: tests/e2e/window.sh.)
#include "Core/Input.h"
#include "support/InputFixture.h"
#include "support/SdlEvents.h"

#include <gtest/gtest.h>

namespace {

using grm::Input;
using WindowKeys = test::InputFixture;

TEST_F(WindowKeys, EscapeRequestsTheCloseAndOtherKeysReachTheInput) {
    test::PushKey(SDLK_q, true);
    Frame();
    EXPECT_TRUE(Input::IsDown(input->Key('Q')));
    EXPECT_FALSE(window->closeRequested);
    test::PushKey(SDLK_ESCAPE, true);
    Frame();
    EXPECT_TRUE(window->closeRequested);
}

} // namespace
