#!/usr/bin/env bash
# The controller unplugged mid-game and plugged back, on the real binary:
# skipped. SDL's virtual joysticks exist only inside the process that creates
# them, and a kernel device (/dev/uinput) cannot be created on these machines,
# so nothing outside the game can plug a controller into it. The row is
# covered inside the headless game instead: the Sandbox test
# ControllerHotplug.UnpluggedMidLevelAndPluggedBack runs the real frame loop
# with a virtual game controller that is used, removed mid-level and attached
# again.
echo "SKIP: no way to plug a controller into the real binary from outside (no /dev/uinput);"
echo "      covered headless by ControllerHotplug.UnpluggedMidLevelAndPluggedBack"
exit 77
