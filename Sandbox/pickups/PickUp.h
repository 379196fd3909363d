#pragma once
// PickUp: the base of the objects on the floor that the player takes by
// touching them (weapons, ammunition, health). Created by the level loader
// (weapon pick-ups) or by dying enemies (ammunition and health), never
// blocking (type 6). Its orange point light pulses, updated each step and
// drawn each frame: full to dark in 1000 ms and back, a 2000 ms cycle. When the player's box touches it,
// Apply gives the effect; a used-up pick-up plays its sound and is deleted.
// It probes for contacts every step (a zero velocity puts it in the moving
// list), so it is taken also when the player stands still.
//
// Units: dt in milliseconds; glow in [0, 1].
#include "World/Entity.h"

#include <glm/glm.hpp>

class Characters;

class PickUp : public grm::Entity {
public:
    static constexpr float GlowSpeed = 0.001f; // glow change per millisecond
    static constexpr float LightHeight = 8.0f; // world units above the ground
    static constexpr glm::vec3 LightColour{20.0f, 6.0f, 1.6f}; // at full glow
    static constexpr float DisplayModelScale = 32.0f;
    static constexpr const char* TakenSoundPath = "./resources/sfx-magic2.mp3";

    ~PickUp() override = default;

    // Base Initialize, then the zero velocity that makes it probe each step.
    void Initialize(grm::SpawnInfo info, const grm::Handle& handle) override;
    // The glow rises and falls.
    void Update(float dt) override;
    // The model and its point light at the current glow (once per frame,
    // however often the world steps).
    void Render() override;
    // The player's touch applies it.
    void OnCollision(const grm::Handle& other) override;

    // Gives the effect to the player; true when the pick-up is used up.
    virtual bool Apply(Characters& player) = 0;

    float GetGlow() const { return glow; }
    float GetGlowDirection() const { return glowDirection; }
    bool IsTaken() const { return taken; }

protected:
    // Shows the model at the uniform display scale (32).
    void ShowDisplayModel(const char* path);

private:
    float glow = 1.0f;
    float glowDirection = -1.0f;
    float glowSpeed = GlowSpeed;
    bool taken = false;
};
