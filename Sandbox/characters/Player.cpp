#include "characters/Player.h"

#include "Core/Application.h"
#include "Core/Input.h"
#include "Core/Maths.h"
#include "Core/Services.h"
#include "EntityTypes.h"
#include "Graphics/RenderFrontEnd.h"
#include "World/Camera.h"
#include "World/World.h"
#include "screens/EndScreenState.h"
#include "screens/GameLoopState.h"
#include "weapons/RangedWeapons.h"

namespace {

// The display window: near the bottom-left corner of the screen, pixels.
constexpr float HudLeft = 0.1f;    // of the client width
constexpr float HudBottom = 0.9f;  // of the client height, minus the window's height
constexpr glm::vec2 HudSize{150.0f, 100.0f};
constexpr float HudTextLeft = 10.0f;
constexpr float HudFirstLine = 20.0f;
constexpr float HudLineSpacing = 20.0f;
constexpr const char* StartingStaffModel = "models/DungeonKit/staff_common.gltf.glb";

Weapons* FindWeapon(grm::Handle weapon) {
    if (weapon.uid == 0) return nullptr;
    return dynamic_cast<Weapons*>(grm::GetWorld()->GetEntity(weapon));
}

} // namespace

Player::Player() {
    speed = Speed;
    facing = {1.0f, 0.0f};
    health = maxHealth = DefaultHealth;
    SetModel(ModelPath);
}

Player::~Player() {
    // The view stays where the player was. When its display is the menu on
    // show, it gives way to the end screen's menu (the next level's player
    // shows its own again); any other menu on show (the pause window) stays.
    grm::GetCamera().Detach();
    grm::Input& input = grm::GetInput();
    if (input.aimReference == this) input.aimReference = nullptr;
    grm::Application& application = grm::GetApplication();
    grm::MenuManager& menus = application.GetMenus();
    const bool showingDisplay = menus.GetActiveMenu() == hudMenu;
    menus.DeleteMenu(hudMenu);
    if (!showingDisplay) return;
    if (auto* end = dynamic_cast<EndScreenState*>(application.GetGameStates().GetState(EndScreenState::Name)))
        menus.SetActiveMenu(end->GetMenu());
}

void Player::Initialize(grm::SpawnInfo info, const grm::Handle& handle) {
    Characters::Initialize(std::move(info), handle);

    grm::World* world = grm::GetWorld();
    grm::SpawnInfo staff;
    staff.position = GetPosition() + facing;
    staff.size = {0.0f, 0.0f};
    staff.name = "RangedWeapons";
    staff.blocksCollision = false;
    staff.type = EntityType_PlayerWeapon;
    weapon = world->CreateEntity<RangedWeapons>(staff, grm::SpawnRule_Always);
    if (auto* held = FindWeapon(weapon)) {
        held->SetOwner(GetHandle(), hasLight);
        held->SetModel(StartingStaffModel);
        held->SetHold(HeldModelScale, glm::vec2(HeldOffset), 0.0f, HeldDistance);
    }

    RefreshDisplay();
    BuildDisplayMenu();
    grm::GetInput().aimReference = this;
}

void Player::BuildDisplayMenu() {
    const grm::Window& window = grm::GetApplication().GetWindow();
    const glm::vec2 client(static_cast<float>(window.GetWidth()), static_cast<float>(window.GetHeight()));
    grm::MenuWindow hud("HUD", {HudLeft * client.x, HudBottom * client.y - HudSize.y}, HudSize);
    hud.AddText(grm::MenuText({HudTextLeft, HudFirstLine}, &healthText));
    hud.AddText(grm::MenuText({HudTextLeft, HudFirstLine + HudLineSpacing}, &magazineText));
    hud.AddText(grm::MenuText({HudTextLeft, HudFirstLine + 2.0f * HudLineSpacing}, &reserveText));
    grm::Menu menu;
    menu.AddWindow(hud);
    grm::MenuManager& menus = grm::GetApplication().GetMenus();
    hudMenu = menus.AddMenu(std::move(menu));
    // Only a running game shows the display at once: a level that arrives
    // while the game is paused keeps the pause window on show, and the game
    // loop shows the display when the game resumes.
    const grm::GameStates* current = grm::GetApplication().GetGameStates().GetCurrent();
    if (current && current->name == GameLoopState::Name) menus.SetActiveMenu(hudMenu);
}

void Player::Update(float dt) {
    (void)dt; // the physics step moves the player
    Move();
    Aim();
    UseWeapon();
    RefreshDisplay();
}

void Player::Move() {
    // Any deflection gives full speed; an unchanged direction leaves the
    // velocity alone.
    const glm::vec2 input = grm::GetInput().move;
    const glm::vec2 direction = glm::length(input) < StickDeadZone ? glm::vec2(0.0f) : glm::normalize(input);
    if (direction == moveDirection) return;
    moveDirection = direction;
    SetVelocity(speed * direction);
}

void Player::Aim() {
    const glm::vec2 aim = grm::GetInput().aim;
    if (glm::length(aim) >= StickDeadZone) facing = glm::normalize(aim);
    SetTransform(grm::RotationZ(grm::FacingAngle(facing), glm::vec3(ModelScale)));
}

void Player::UseWeapon() {
    Weapons* held = FindWeapon(weapon);
    if (!held) return;
    const grm::Input& input = grm::GetInput();
    if (grm::Input::WasPressed(input.reload)) held->Reload();
    if (grm::Input::IsDown(input.fire) && held->Attack()) grm::GetApplication().PlaySound(ShotSoundPath).SetLoopCount(1);
    if (grm::Input::WasPressed(input.secondary)) held->SecondaryAttack();
}

void Player::RefreshDisplay() {
    const Weapons* held = FindWeapon(weapon);
    if (!held) return;
    healthText = "Health : " + std::to_string(static_cast<int>(health));
    magazineText = held->GetMagazineText();
    reserveText = held->GetReserveText();
}

void Player::Render() {
    Characters::Render();
    if (!hasLight) return;
    grm::AddSpotLight(glm::vec3(GetPosition() + GetSize() * 0.5f, LightHeight), {0.0f, 0.0f, -1.0f}, LightConeDegrees, LightColour);
}

void Player::Die() {
    grm::GetApplication().GetGameStates().ChangeState(EndScreenState::Name);
    Characters::Die();
}
