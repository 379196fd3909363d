#pragma once
// Player: the mage the user steers. The level loader creates exactly one per
// level ("Player", type 4, blocking). Each update it moves with the move
// input, turns to the aim input, works its weapon with fire, reload and
// secondary (playing the shot sound once per shot fired) and refreshes the
// three lines of its on-screen display ("HUD"). In dark levels it carries a
// spot light. Its death ends the game: the end screen follows at the end of
// the frame.
//
// Units: speed 8 world units per 100 ms (80 per second); dt in milliseconds
// (the player does not use it: the physics step moves it).
#include "characters/Characters.h"

#include "Containers/Handle.h"

#include <string>

class Player : public Characters {
public:
    static constexpr float Speed = 8.0f;            // world units per 100 ms
    // A move or aim stick shorter than this (stick units, 1 = full
    // deflection) counts as released: normalising a denormal would overflow.
    static constexpr float StickDeadZone = 1e-3f;
    static constexpr float ModelScale = 16.0f;      // uniform model scale
    static constexpr float LightHeight = 50.0f;     // spot light above the box centre, world units
    static constexpr float LightConeDegrees = 45.0f;
    static constexpr glm::vec3 LightColour{10.0f, 10.0f, 10.0f};
    static constexpr const char* ModelPath = "models/DungeonCharacters/character_mage.gltf";
    static constexpr const char* ShotSoundPath = "./resources/sfx-spell-ray-fire.mp3";

    Player();
    // Detaches the camera, stops being the aim reference, deletes the display
    // menu and shows the end screen's menu in its place.
    ~Player() override;

    // Creates the starting staff and the display menu, makes the menu active
    // and registers as the input's aim reference.
    void Initialize(grm::SpawnInfo info, const grm::Handle& handle) override;
    void Update(float dt) override;
    // The model, and in dark levels the spot light.
    void Render() override;
    // Requests the end screen, then deletes the weapon and the player.
    void Die() override;

    // The display menu in the menu manager (the play screen re-activates it).
    grm::Handle GetHudMenu() const { return hudMenu; }
    const std::string& GetHealthText() const { return healthText; }
    const std::string& GetMagazineText() const { return magazineText; }
    const std::string& GetReserveText() const { return reserveText; }

private:
    void Move();
    void Aim();
    void UseWeapon();
    void RefreshDisplay();
    void BuildDisplayMenu();

    grm::Handle hudMenu;
    std::string healthText;
    std::string magazineText;
    std::string reserveText;
};
