/*
 * Plays the game headlessly. Each frame it picks one input and then tallies what happened.
 * RunAutoplay drives the loop: Decide reads the current screen state and builds an InputFrame, the
 * Application runs a frame with it, and Observe adds the frame's frames, kills, shots, entity peak
 * and non-finite values to an AutoplayResult. On the home screen it clicks the start button, on
 * the pause screen or a restartable end screen it taps the screen key, and in the game loop it
 * calls Play. Play senses enemies and bullets, picks and leads a target, and chooses a movement.
 * NewLevel resets the per-level state whenever the world or level name changes. m_last keeps the
 * previous frame's input, from which button edges and the last aim are derived.
 */
#include "Autopilot.h"

#include "Core/Application.h"
#include "Core/Input.h"
#include "Core/Menus.h"
#include "Core/Random.h"
#include "Core/Services.h"
#include "EntityTypes.h"
#include "Game.h"
#include "World/PhysicsObject.h"
#include "World/PhysicsWorld.h"
#include "World/World.h"
#include "characters/Characters.h"
#include "characters/Player.h"
#include "pickups/AmmoPickUp.h"
#include "pickups/HealthPickUp.h"
#include "pickups/WeaponPickUp.h"
#include "run/QuitSignals.h"
#include "run/Recorder.h"
#include "screens/EndScreenState.h"
#include "screens/GameLoopState.h"
#include "screens/HomeScreenState.h"
#include "screens/PausedState.h"
#include "weapons/Bullet.h"
#include "weapons/RangedWeapons.h"
#include "ResourceManager/ResourceManager.h"
#include "world/GameWorld.h"
#include "world/LevelSequence.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

constexpr const char* StartButton = "Start Game";

// Whether the level's objectives end the game (the project's last level).
bool EndsTheGame(const grm::Application& application, const std::string& levelName) {
    // A missing level project counts as not ending the game. Otherwise the level ends the game
    // when its rules name no next level.
    const ldtk::World* project = grm::GetResourceManager().GetLevelProject(application.GetLevelResource());
    return project && LevelSequence::RulesOf(*project, levelName).next.empty();
}

constexpr float LastLevelReach = 6.0f; // the player's box this near an objective box touched it

// Packs a handle into one map key, with the index in the high 32 bits and the uid in the low bits.
// For example, index 3 and uid 7 give (3 << 32) | 7.
uint64_t Key(grm::Handle handle) { return (uint64_t(handle.index) << 32) | handle.uid; }

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// How much a weapon is worth to the autopilot: damage per millisecond kept
// up through reloads (only the middle shot of a spread counts: the others
// miss at a distance); none for explosive shots (they hurt at close
// quarters) or short-lived ones.
float WeaponWorth(const RangedWeaponStats& stats) {
    // Explosive weapons are worth nothing here, and so are weapons whose speed × lifetime × 0.01
    // is under 300. That is the same reach the rest of this file uses as a weapon's range.
    if (stats.kind == FiringKind::Explosive) return 0.0f;
    if (stats.bulletSpeed * stats.bulletLifetime * 0.01f < 300.0f) return 0.0f;
    const float magazine = float(std::max(stats.magazineSize, 1));
    const float damage = stats.bulletDamage * (stats.kind == FiringKind::Piercing ? 1.2f : 1.0f);
    // Damage over one magazine cycle: a full magazine fired at fireInterval, then a reload.
    // Example: a magazine of 10, damage 5, interval 100 and reload 1000 gives 50 / (1000 + 1000) =
    // 0.025. A piercing weapon scales the damage by 1.2, giving 0.03. The magazine and the
    // interval are floored at 1 so the divisor stays positive.
    return magazine * damage / (magazine * std::max(stats.fireInterval, 1.0f) + stats.reloadTime);
}

float WeaponWorth(const RangedWeapons& weapon) {
    RangedWeaponStats stats{};
    stats.kind = weapon.GetKind();
    stats.bulletSpeed = weapon.GetBulletSpeed();
    stats.bulletLifetime = weapon.GetBulletLifetime();
    stats.bulletDamage = weapon.GetBulletDamage();
    stats.fireInterval = weapon.GetFireInterval();
    stats.magazineSize = weapon.GetMagazineSize();
    stats.reloadTime = weapon.GetReloadTime();
    return WeaponWorth(stats);
}

// The point to aim at so that a bullet of `speed` meets a target moving with
// `velocity` (both per 100 ms), from `offset` (target minus shooter).
glm::vec2 Lead(glm::vec2 offset, glm::vec2 velocity, float speed) {
    glm::vec2 aim = offset;
    // Three fixed-point steps. Each step aims where the target will be after the flight time to
    // the previous aim point. Example: offset (100, 0), velocity (0, 10), speed 50 gives time 2
    // and aim (100, 20); the next step gives time about 2.04 and aim about (100, 20.4), where it
    // settles.
    for (int i = 0; i < 3; ++i) {
        const float time = glm::length(aim) / std::max(speed, 1.0f);
        aim = offset + velocity * time;
    }
    return aim;
}

} // namespace

std::string AutoplayResult::Json() const {
    std::ostringstream out;
    out << "{\"seed\": " << seed << ", \"frames\": " << frames << ", \"levels\": [";
    for (size_t i = 0; i < levels.size(); ++i) out << (i ? ", " : "") << '"' << levels[i] << '"';
    out << "], \"level_frames\": [";
    for (size_t i = 0; i < levelStarts.size(); ++i)
        out << (i ? ", " : "") << ((i + 1 < levelStarts.size() ? levelStarts[i + 1] : frames) - levelStarts[i]);
    out << "], \"ending\": \"" << ending << "\", \"kills\": " << kills << ", \"shots\": " << shots
        << ", \"health\": " << int(health) << ", \"peak_entities\": " << peakEntities
        << ", \"non_finite\": " << nonFinite << "}";
    return out.str();
}

Autopilot::Autopilot(Game& game, grm::Application& application, uint32_t seed)
    : m_game(game), m_application(application), m_random(seed != 0 ? seed : 1u),
      m_trace(std::getenv("GRELM_AUTOPLAY_TRACE") != nullptr) {
    m_result.seed = seed;
}

uint32_t Autopilot::NextRandom() { return m_random = grm::XorShift32::Next(m_random); }

// Turns a wanted level into button edges. Going down from up gives Down|Pressed. Staying down
// gives Down alone. Going up from down gives Released. Staying up gives 0.
grm::ButtonState Autopilot::Hold(bool down, grm::ButtonState previous) {
    const bool wasDown = (previous & grm::ButtonDown) != 0;
    if (down) return wasDown ? grm::ButtonDown : grm::ButtonDown | grm::ButtonPressed;
    return wasDown ? grm::ButtonState(grm::ButtonReleased) : grm::ButtonState(0);
}

bool Autopilot::AtEndScreen() const {
    const grm::GameStates* current = m_game.States().GetCurrent();
    return current && current->name == EndScreenState::Name;
}

grm::InputFrame Autopilot::Decide() {
    const grm::GameStates* current = m_game.States().GetCurrent();
    const std::string state = current ? current->name : "";
    grm::InputFrame input;
    // The aim and cursor carry over from the last frame, so screens that leave them alone do not
    // reset them.
    input.aim = m_last.aim;
    input.cursor = m_last.cursor;
    if (state == HomeScreenState::Name) input = HomeScreen();
    else if (state == PausedState::Name) input.screenKey = Hold(!(m_last.screenKey & grm::ButtonDown), m_last.screenKey);
    else if (state == GameLoopState::Name && grm::GetWorld()) input = Play(*grm::GetWorld());
    else if (state == EndScreenState::Name && m_restartAtEnd)
        input.screenKey = Hold(!(m_last.screenKey & grm::ButtonDown), m_last.screenKey);
    else {
        // Any other state lets fire and reload go, so no button stays held across a state change.
        input.fire = Hold(false, m_last.fire);
        input.reload = Hold(false, m_last.reload);
    }
    m_last = input;
    return input;
}

grm::InputFrame Autopilot::HomeScreen() {
    // A person's click: onto the button, press, release (one frame each).
    grm::InputFrame input;
    input.aim = m_last.aim;
    grm::MenuManager& menus = m_application.GetMenus();
    const grm::Menu* menu = menus.GetMenu(menus.GetActiveMenu());
    if (!menu) return input;
    for (const grm::MenuWindow& window : menu->windows)
        for (const grm::MenuButton& button : window.buttons) {
            if (button.label != StartButton) continue;
            input.cursor = window.position + button.position + button.size * 0.5f;
            // Step 0 only moves the cursor onto the button, step 1 clicks and step 2 releases. The
            // counter persists, so a click takes three frames.
            const int step = m_clickStep++ % 3;
            input.guiClicked = step == 1;
            input.guiReleased = step == 2;
            return input;
        }
    return input;
}

void Autopilot::NewLevel(grm::World& world) {
    m_world = &world;
    // The navigation grid is rebuilt from the new world, and the path, target, enemy-health, stuck
    // and side-step state are all cleared. Values left over from the previous level would point
    // into the old world.
    m_grid = std::make_unique<NavGrid>(world);
    m_path.clear();
    m_pathIndex = 0;
    m_pathGoal = glm::vec2(-1.0f);
    m_sinceReplan = 0;
    m_enemyHealth.clear();
    m_weapon = {};
    m_target = {};
    m_futileFrames = 0;
    m_advanceAnyway = 0;
    m_sideStep = 0;
    m_progressFrames = 0;
    m_levelName = m_application.GetCurrentLevelName();
    m_result.levels.push_back(m_levelName);
    // The current frame count marks where this level starts. Json uses these marks to split the
    // frames by level.
    m_result.levelStarts.push_back(m_result.frames);
}

bool Autopilot::ChooseGoal(grm::World& world, glm::vec2 playerCentre, glm::vec2& goal) {
    const Player* player = nullptr;
    // If several entities carry the player's name, the last one that casts to Player is used.
    for (grm::Handle handle : world.GetEntitiesByName(GameWorld::PlayerName)) player = dynamic_cast<Player*>(world.FindEntity(handle));
    if (!player) return false;
    const auto* weapon = dynamic_cast<const RangedWeapons*>(world.FindEntity(player->GetWeapon()));
    const float health = player->GetHealth();

    m_avoid.clear();
    bool found = false;
    // Starting best at DetourRange means only pickups closer than that, after weighting, can
    // become the goal.
    float best = DetourRange;
    glm::vec2 objective{0.0f};
    float objectiveDistance = 1e30f;
    for (grm::Handle handle : world.GetAllEntities()) {
        const grm::Entity* entity = world.FindEntity(handle);
        if (!entity) continue;
        const glm::vec2 centre = entity->GetPosition() + entity->GetSize() * 0.5f;
        const float distance = glm::length(centre - playerCentre);
        // The nearest objective is remembered separately. It is the goal only when no pickup is
        // chosen.
        if (entity->GetType() == EntityType_Objective && distance < objectiveDistance) {
            objectiveDistance = distance;
            objective = centre;
            continue;
        }
        if (entity->GetType() != EntityType_PickUp) continue;
        bool wanted = false;
        if (dynamic_cast<const HealthPickUp*>(entity)) wanted = health < WantHealthBelow;
        else if (dynamic_cast<const AmmoPickUp*>(entity))
            wanted = weapon && weapon->GetReserve() < weapon->GetMaxReserve() / 2;
        else if (const auto* offer = dynamic_cast<const WeaponPickUp*>(entity)) {
            const float worth = WeaponWorth(offer->GetOffer().stats);
            const float current = weapon ? WeaponWorth(*weapon) : 0.0f;
            const int ammo = weapon ? weapon->GetMagazine() + weapon->GetReserve() : 0;
            // Another weapon is wanted if it is more than 5% better. It is also wanted if it is
            // within 5% below the current one, is worth more than zero, and the current ammunition
            // totals under 40.
            wanted = worth > current * 1.05f || (worth > 0.0f && worth >= current * 0.95f && ammo < 40);
        }
        if (!wanted) {
            // Unwanted pickups are collected so that StepOpen can avoid walking onto them.
            m_avoid.push_back(centre);
            continue;
        }
        // When health is under HurtHealth, a health pickup counts at half its distance. It can
        // then beat a closer pickup of another kind.
        const float reach = distance * (health < HurtHealth && dynamic_cast<const HealthPickUp*>(entity) ? 0.5f : 1.0f);
        if (reach >= best) continue;
        best = reach;
        goal = centre;
        found = true;
    }
    if (found) return true;
    if (objectiveDistance < 1e30f) {
        goal = objective;
        return true;
    }
    return false;
}

glm::vec2 Autopilot::FollowPath(glm::vec2 playerCentre, glm::vec2 goal) {
    ++m_sinceReplan;
    if (m_path.empty() || m_pathIndex >= m_path.size() || m_sinceReplan >= ReplanFrames ||
        glm::length(goal - m_pathGoal) > NavGrid::Spacing) {
        m_path = m_grid->FindPath(playerCentre, goal);
        m_pathIndex = 0;
        m_pathGoal = goal;
        m_sinceReplan = 0;
    }
    // Without a path, the move heads straight at the goal.
    if (m_path.empty()) return goal - playerCentre;
    // The furthest of the next few points the player can walk to straight.
    size_t next = m_pathIndex;
    // Looks at most 8 points ahead and stops at the first one the player's box cannot reach in a
    // straight line. Corners are cut only where the way is clear.
    for (size_t i = m_pathIndex; i < std::min(m_path.size(), m_pathIndex + 8); ++i) {
        if (!m_grid->SegmentClear(playerCentre, m_path[i], NavGrid::PlayerHalf)) break;
        next = i;
    }
    while (next + 1 < m_path.size() && glm::length(m_path[next] - playerCentre) < 2.0f) ++next;
    m_pathIndex = next;
    // The final point is replaced by the exact goal, which need not lie on a grid point.
    const glm::vec2 target = m_pathIndex + 1 >= m_path.size() ? goal : m_path[m_pathIndex];
    return target - playerCentre;
}

bool Autopilot::StepOpen(glm::vec2 from, glm::vec2 to) const {
    // One unit of extra margin keeps the player's box from scraping walls.
    if (!m_grid->SegmentClear(from, to, NavGrid::PlayerHalf + 1.0f)) return false;
    for (glm::vec2 point : m_avoid)
        if (glm::length(to - point) < AvoidDistance && glm::length(to - point) < glm::length(from - point)) return false;
    return true;
}

glm::vec2 Autopilot::AwayFrom(glm::vec2 playerCentre, glm::vec2 threat, const std::vector<Seen>& enemies) const {
    // The open direction (of 16) that gains the most distance from the
    // threat, not into another enemy (characters block), preferring room to
    // keep going over a corner.
    glm::vec2 best{0.0f};
    float bestScore = -1e30f;
    for (int i = 0; i < 16; ++i) {
        // The 16 angles step all the way round the circle.
        const float angle = float(i) * 0.39269908f;
        const glm::vec2 direction{std::cos(angle), std::sin(angle)};
        const glm::vec2 step = playerCentre + direction * RetreatStep;
        if (!StepOpen(playerCentre, step)) continue;
        bool blocked = false;
        for (const Seen& enemy : enemies)
            blocked = blocked || (enemy.centre != threat && glm::length(enemy.centre - step) < 2.0f * NavGrid::PlayerHalf + 2.0f);
        if (blocked) continue;
        float score = glm::length(step - threat);
        // A direction that stays open for three steps gets a bonus of one step's length. It then
        // wins over a slightly farther step that runs into a corner. If no direction is open, the
        // zero vector is returned.
        if (StepOpen(playerCentre, playerCentre + direction * (3.0f * RetreatStep))) score += RetreatStep;
        if (score > bestScore) bestScore = score, best = direction;
    }
    return best;
}

std::vector<Autopilot::Shot> Autopilot::BulletsInFlight(grm::World& world) {
    std::vector<Shot> shots;
    for (grm::Handle handle : world.GetAllEntities()) {
        const auto* bullet = dynamic_cast<const Bullet*>(world.FindEntity(handle));
        if (!bullet) continue;
        const grm::PhysicsObject* body = world.GetPhysicsWorld().GetPhysicsObject(bullet->GetPhysicsHandle());
        const glm::vec2 velocity = body ? body->GetVelocity() : glm::vec2(0.0f);
        // Bullets with no physics body, or that are standing still, are left out. Later code can
        // then divide by their speed.
        if (glm::length(velocity) <= 0.0f) continue;
        shots.push_back({bullet->GetPosition() + bullet->GetSize() * 0.5f, velocity, bullet->GetOwner(), bullet->GetDamage()});
    }
    return shots;
}

void Autopilot::AddIncomingDamage(const std::vector<Shot>& bullets, grm::Handle player, std::vector<Seen>& enemies) {
    // Each of the player's bullets in flight counts against the first enemy
    // on its line (as the enemy stands now).
    for (const Shot& bullet : bullets) {
        if (bullet.owner != player) continue;
        const glm::vec2 along = glm::normalize(bullet.velocity);
        Seen* first = nullptr;
        float firstAhead = 1e30f;
        for (Seen& enemy : enemies) {
            const glm::vec2 offset = enemy.centre - bullet.centre;
            const float ahead = glm::dot(offset, along);
            // Enemies behind the bullet are skipped. Of those ahead, only the nearest along the
            // line is kept.
            if (ahead < 0.0f || ahead >= firstAhead) continue;
            // The perpendicular distance must be within the player's half-size plus half a bullet.
            // Enemy and player boxes are treated as the same size here.
            if (glm::length(offset - along * ahead) > NavGrid::PlayerHalf + RangedWeapons::BulletSize * 0.5f) continue;
            first = &enemy;
            firstAhead = ahead;
        }
        if (first) first->incoming += bullet.damage;
    }
}

std::vector<Autopilot::Shot> Autopilot::IncomingShots(const std::vector<Shot>& bullets, glm::vec2 me, grm::Handle player) {
    // Enemy bullets that pass near the player within the horizon, wherever it steps.
    const float reach = DodgeHorizon * Player::Speed + DodgeWidth;
    std::vector<Shot> shots;
    for (const Shot& bullet : bullets) {
        if (bullet.owner == player) continue;
        const float speed = glm::length(bullet.velocity);
        const glm::vec2 along = bullet.velocity / speed;
        const glm::vec2 offset = me - bullet.centre;
        const float ahead = glm::dot(offset, along);
        // Bullets that have already passed by more than DodgeWidth are dropped, and so are bullets
        // too far back to arrive within the horizon.
        if (ahead <= -DodgeWidth || ahead > speed * DodgeHorizon + reach) continue;
        if (glm::length(offset - along * ahead) > reach) continue;
        shots.push_back(bullet);
    }
    return shots;
}

float Autopilot::Clearance(const std::vector<Shot>& shots, glm::vec2 me, glm::vec2 direction) const {
    // The smallest gap, over the horizon, between the player walking in
    // `direction` (zero: standing) and any of the shots, as boxes: the
    // player's 16 x 16 against a bullet's 8 x 8 (positive: they miss).
    const glm::vec2 end = me + direction * (Player::Speed * DodgeHorizon);
    // If walking the full horizon is blocked, the player is treated as not moving at all.
    const float walkable = direction == glm::vec2(0.0f) || m_grid->SegmentClear(me, end, NavGrid::PlayerHalf + 1.0f)
                               ? DodgeHorizon
                               : 0.0f;
    float worst = 1e30f;
    for (const Shot& shot : shots)
        for (float time = 0.0f; time <= DodgeHorizon; time += DodgeStep) {
            const glm::vec2 player = me + direction * (Player::Speed * std::min(time, walkable));
            const glm::vec2 gap = glm::abs(shot.centre + shot.velocity * time - player);
            worst = std::min(worst, std::max(gap.x, gap.y) - (NavGrid::PlayerHalf + RangedWeapons::BulletSize * 0.5f));
        }
    return worst;
}

glm::vec2 Autopilot::Dodge(const std::vector<Shot>& bullets, glm::vec2 me, grm::Handle player, glm::vec2 wanted) const {
    // The wanted step when no shot comes near it; else, of the sixteen
    // directions and standing still, the one that keeps the widest gap
    // (beyond DodgeMargin all count the same), nearest the wanted one.
    const std::vector<Shot> shots = IncomingShots(bullets, me, player);
    if (shots.empty()) return wanted;
    const glm::vec2 want = glm::length(wanted) > 0.0f ? glm::normalize(wanted) : glm::vec2(0.0f);
    // If the wanted direction already clears by more than DodgeMargin, the step asked for is
    // returned unchanged, without normalising it.
    if (Clearance(shots, me, want) > DodgeMargin) return wanted;
    glm::vec2 best = want;
    float bestGap = std::min(Clearance(shots, me, want), DodgeMargin);
    // 2 is above any dot product of unit vectors. A candidate that merely ties with the wanted
    // direction therefore cannot replace it. Only a strictly wider gap can, and after that, ties
    // go to the direction closest to the wanted one.
    float bestAlong = 2.0f;
    // i = -1 is standing still, with a zero direction.
    for (int i = -1; i < 16; ++i) {
        const glm::vec2 direction = i < 0 ? glm::vec2(0.0f) : glm::vec2(std::cos(float(i) * 0.39269908f), std::sin(float(i) * 0.39269908f));
        const float gap = std::min(Clearance(shots, me, direction), DodgeMargin);
        const float along = glm::dot(direction, want);
        if (gap > bestGap || (gap == bestGap && along > bestAlong)) bestGap = gap, bestAlong = along, best = direction;
    }
    return best;
}

glm::vec2 Autopilot::Strafe(glm::vec2 me, glm::vec2 target) {
    // Side to side across the line to the target, turning at walls and every
    // StrafeFrames, so that aimed shots miss.
    const glm::vec2 toTarget = target - me;
    if (glm::length(toTarget) <= 0.0f) return glm::vec2(0.0f);
    // The side flips every StrafeFrames frames, even when nothing is in the way.
    if (++m_strafeFrames >= StrafeFrames) {
        m_strafeFrames = 0;
        m_strafeSign = -m_strafeSign;
    }
    const glm::vec2 across = glm::normalize(glm::vec2(-toTarget.y, toTarget.x)) * m_strafeSign;
    // Probes 16 units to the side. If that is blocked, the side flips and the other side is tried.
    // The zero vector comes back only if both are blocked.
    if (StepOpen(me, me + across * 16.0f)) return across;
    m_strafeSign = -m_strafeSign;
    m_strafeFrames = 0;
    return StepOpen(me, me - across * 16.0f) ? -across : glm::vec2(0.0f);
}

grm::InputFrame Autopilot::Play(grm::World& world) {
    // A different world object or a changed level name both count as a new level.
    if (&world != m_world || m_application.GetCurrentLevelName() != m_levelName) NewLevel(world);
    grm::InputFrame input;
    input.aim = m_last.aim;
    input.cursor = m_last.cursor;

    Player* player = nullptr;
    for (grm::Handle handle : world.GetEntitiesByName(GameWorld::PlayerName)) player = dynamic_cast<Player*>(world.FindEntity(handle));
    if (!player) {
        input.fire = Hold(false, m_last.fire);
        return input;
    }
    const glm::vec2 me = player->GetPosition() + player->GetSize() * 0.5f;
    const auto* weapon = dynamic_cast<const RangedWeapons*>(world.FindEntity(player->GetWeapon()));
    const float health = player->GetHealth();

    // 1. What can be seen: live enemies, nearest first.
    std::vector<Seen> enemies;
    for (grm::Handle handle : world.GetAllEntities()) {
        const grm::Entity* entity = world.FindEntity(handle);
        if (!entity || entity->GetType() != EntityType_Enemy) continue;
        const auto* enemy = dynamic_cast<const Characters*>(entity);
        if (!enemy || enemy->IsDead()) continue;
        const grm::PhysicsObject* body = world.GetPhysicsWorld().GetPhysicsObject(entity->GetPhysicsHandle());
        enemies.push_back({entity->GetPosition() + entity->GetSize() * 0.5f, body ? body->GetVelocity() : glm::vec2(0.0f),
                           enemy->GetHealth(), enemy->GetMaxHealth(), entity->GetType(), handle});
    }
    // Nearest first. The loops below rely on this order to break at the first match or the first
    // enemy out of range.
    std::sort(enemies.begin(), enemies.end(),
              [&](const Seen& a, const Seen& b) { return glm::length(a.centre - me) < glm::length(b.centre - me); });

    // 2. The target: the nearest enemy in range a bullet can reach.
    const float range = weapon ? weapon->GetBulletSpeed() * weapon->GetBulletLifetime() * 0.01f : 0.0f;
    const Seen* target = nullptr;
    // The nearest enemy that can come at the player: one behind a wall is
    // stuck there (enemies steer, they do not find their way round).
    const Seen* nearestThreat = nullptr;
    for (const Seen& enemy : enemies)
        if (m_grid->SegmentClear(me, enemy.centre, NavGrid::PlayerHalf - 1.0f)) {
            nearestThreat = &enemy;
            break;
        }
    const std::vector<Shot> bullets = BulletsInFlight(world);
    AddIncomingDamage(bullets, player->GetHandle(), enemies);
    for (const Seen& enemy : enemies) {
        const float distance = glm::length(enemy.centre - me);
        // Because the list is sorted, every later enemy is also out of range.
        if (distance > std::min(range, FireRange)) break;
        if (enemy.incoming >= enemy.health) continue; // the shots in flight will do
        // The line of fire only has to be clear for a bullet's width plus 1, which is narrower
        // than the walking check.
        if (m_grid->SegmentClear(me, enemy.centre, RangedWeapons::BulletSize * 0.5f + 1.0f)) {
            target = &enemy;
            break;
        }
    }
    if (target && target->handle == m_target) {
        // On the same target, any health drop resets the count. Frames with no damage dealt add to
        // it.
        if (target->health < m_targetHealth) m_futileFrames = 0;
        else ++m_futileFrames;
    } else {
        m_futileFrames = 0;
    }
    m_target = target ? target->handle : grm::Handle{};
    m_targetHealth = target ? target->health : 0.0f;
    // After FutileShotFrames frames without doing damage, it stops holding ground for
    // AdvanceAnywayFrames frames. engaged is false during that time, so it walks the path.
    if (m_futileFrames > FutileShotFrames) {
        m_advanceAnyway = AdvanceAnywayFrames;
        m_futileFrames = 0;
    }
    if (m_advanceAnyway > 0) --m_advanceAnyway;

    // 3. Turn and fire; reload when nothing is in sight.
    bool fire = false;
    if (target && weapon) {
        const glm::vec2 offset = Lead(target->centre - me, target->velocity, weapon->GetBulletSpeed());
        if (glm::length(offset) > 0.0f) input.aim = glm::normalize(offset);
        // The weapon fires along the facing it took last frame: wait until
        // that one would still hit.
        const float tolerance = std::atan2(AimTolerance, std::max(glm::length(offset), 1.0f));
        fire = glm::dot(input.aim, m_last.aim) > std::cos(tolerance);
        // A shot whose bullet would start inside a character's box is refused
        // by the game (nothing flies): hold it.
        const glm::vec2 spawn = me + input.aim * weapon->GetHoldDistance();
        for (const Seen& enemy : enemies) {
            const glm::vec2 gap = glm::abs(enemy.centre - spawn);
            // Checks the bullet's spawn point against every live enemy, not only the target.
            if (std::max(gap.x, gap.y) <= NavGrid::PlayerHalf + RangedWeapons::BulletSize * 0.5f + 0.5f) fire = false;
        }
    }
    input.fire = Hold(fire, m_last.fire);
    // Pressing again during a reload would start it over.
    const bool reload = !target && weapon && !weapon->IsReloading() && weapon->GetReserve() > 0 &&
                        weapon->GetMagazine() < weapon->GetMagazineSize() / 2;
    // Pressed only when it was up last frame, so a reload request is a single press followed by a
    // release.
    input.reload = Hold(reload && !(m_last.reload & grm::ButtonDown), m_last.reload);

    // 4. Move: back away when crowded or hurt, hold ground while fighting,
    // otherwise walk the path to the goal.
    glm::vec2 move{0.0f};
    // Without ammunition there is nothing to fight with: make for the goal.
    const bool outOfAmmo = !weapon || weapon->GetMagazine() + weapon->GetReserve() == 0;
    // While engaged, it holds ground and strafes instead of following the path. Advancing anyway
    // turns this off.
    const bool engaged = target && glm::length(target->centre - me) < EngageRange && m_advanceAnyway == 0;
    const bool crowded = nearestThreat && glm::length(nearestThreat->centre - me) < CrowdDistance;
    const bool hurt = health < HurtHealth && nearestThreat && glm::length(nearestThreat->centre - me) < EngageRange;
    glm::vec2 goal{0.0f};
    const bool hasGoal = ChooseGoal(world, me, goal);
    if (m_sideStep > 0) {
        --m_sideStep;
        move = m_sideDirection;
    } else if ((crowded || (hurt && target)) && !outOfAmmo) {
        move = AwayFrom(me, nearestThreat->centre, enemies);
    }
    // With no move chosen yet, it follows the path unless it is engaged. Being out of ammunition
    // overrides being engaged.
    if (move == glm::vec2(0.0f) && m_sideStep == 0 && (!engaged || outOfAmmo) && hasGoal) move = FollowPath(me, goal);
    if (move == glm::vec2(0.0f) && engaged) move = Strafe(me, target->centre);
    const glm::vec2 planned = move;
    // Dodging has the last word and can replace any of the moves above, including a side-step.
    move = Dodge(bullets, me, player->GetHandle(), move);

    // 5. Stuck on something while walking: a short side-step.
    if (move != glm::vec2(0.0f) && m_sideStep == 0) {
        // Every StuckFrames frames of trying to move, it checks how far the player has gone since
        // the last mark. Less than StuckDistance starts a side-step in one of 16 random
        // directions. The path is cleared, so it is replanned after the side-step.
        if (++m_progressFrames >= StuckFrames) {
            if (glm::length(me - m_progressMark) < StuckDistance) {
                const float angle = float(NextRandom() % 16u) * 0.39269908f;
                m_sideDirection = {std::cos(angle), std::sin(angle)};
                m_sideStep = SideStepFrames;
                m_path.clear();
            }
            m_progressFrames = 0;
            m_progressMark = me;
        }
    } else if (move == glm::vec2(0.0f)) {
        // Standing still on purpose resets the stuck check, so idling is not counted as being
        // stuck.
        m_progressFrames = 0;
        m_progressMark = me;
    }
    // The trace line is printed on frames whose count is a multiple of 30.
    if (m_trace && m_result.frames % 30 == 0)
        std::fprintf(stderr, "trace %llu planned %.2f,%.2f side %d %s me %.0f,%.0f hp %.0f goal %.0f,%.0f target %s %.0f engaged %d crowded %d hurt %d move %.2f,%.2f mag %d res %d enemies %zu\n",
                     (unsigned long long)m_result.frames, planned.x, planned.y, m_sideStep, m_levelName.c_str(), me.x, me.y, health, goal.x, goal.y,
                     target ? "yes" : "no", target ? glm::length(target->centre - me) : 0.0f, engaged, crowded, hurt, move.x, move.y,
                     weapon ? weapon->GetMagazine() : -1, weapon ? weapon->GetReserve() : -1, enemies.size());
    // The normalised direction is always full length, like a key or a fully pushed stick, and
    // never a partial one.
    if (glm::length(move) > 0.0f) {
        // A key-like deflection per axis, as WASD or a stick pushed fully.
        const glm::vec2 direction = glm::normalize(move);
        input.move = direction;
    }
    return input;
}

void Autopilot::Observe() {
    // Counts every frame, whether or not a world exists. RunAutoplay stops on this count.
    ++m_result.frames;
    grm::World* world = grm::GetWorld();
    if (!world) return;
    const std::vector<grm::Handle> handles = world->GetAllEntities();
    m_result.peakEntities = std::max(m_result.peakEntities, handles.size());
    for (grm::Handle handle : handles) {
        const grm::Entity* entity = world->FindEntity(handle);
        if (!entity) continue;
        const grm::PhysicsObject* body = world->GetPhysicsWorld().GetPhysicsObject(entity->GetPhysicsHandle());
        // One count per entity per frame that has a non-finite position, size or velocity. The
        // total adds up over the whole run.
        if (!Finite(entity->GetPosition()) || !Finite(entity->GetSize()) || (body && !Finite(body->GetVelocity())))
            ++m_result.nonFinite;
    }

    if (AtEndScreen()) {
        // The ending is settled once, on the first end-screen frame while it still reads "limit".
        // It becomes "objective" if this is the last level and the player's last-seen box was
        // within LastLevelReach of an objective's last-seen box. Otherwise it becomes "death" and
        // health is set to 0.
        if (m_result.ending == "limit") {
            bool touching = false;
            if (m_playerSeen && m_world && EndsTheGame(m_application, m_levelName))
                for (const auto& [low, high] : m_lastObjectives)
                    touching = touching || (m_playerMin.x <= high.x + LastLevelReach && low.x <= m_playerMax.x + LastLevelReach &&
                                            m_playerMin.y <= high.y + LastLevelReach && low.y <= m_playerMax.y + LastLevelReach);
            m_result.ending = touching ? "objective" : "death";
            if (!touching) m_result.health = 0.0f;
        }
        return;
    }
    // Kills and shots are counted only for the world that Play set up. That keeps handles from
    // another world out of the comparison.
    if (world != m_world) return;

    // Kills: enemies hit before that are gone now.
    std::map<uint64_t, float> now;
    m_lastObjectives.clear();
    Player* player = nullptr;
    for (grm::Handle handle : handles) {
        const grm::Entity* entity = world->FindEntity(handle);
        if (!entity) continue;
        if (entity->GetType() == EntityType_Enemy)
            if (const auto* enemy = dynamic_cast<const Characters*>(entity)) now[Key(handle)] = enemy->GetHealth();
        if (entity->GetType() == EntityType_Objective)
            m_lastObjectives.emplace_back(entity->GetPosition(), entity->GetPosition() + entity->GetSize());
        if (entity->GetType() == EntityType_Player) player = dynamic_cast<Player*>(world->FindEntity(handle));
    }
    for (const auto& [key, health] : m_enemyHealth) {
        // An enemy counts as killed when it was present last frame below DefaultHealth and is gone
        // now. Enemies that disappear unhurt are not counted.
        if (!now.count(key) && health < Characters::DefaultHealth) ++m_result.kills;
    }
    m_enemyHealth = std::move(now);

    // Shots: cartridges that left the held weapon's magazine.
    if (player) {
        m_playerSeen = true;
        m_playerMin = player->GetPosition();
        m_playerMax = player->GetPosition() + player->GetSize();
        m_playerHealth = player->GetHealth();
        m_result.health = m_playerHealth;
        const auto* weapon = dynamic_cast<const RangedWeapons*>(world->FindEntity(player->GetWeapon()));
        if (weapon) {
            // Shots are counted as the drop in the magazine while the same weapon is held. Reloads
            // raise the magazine and add nothing. A new weapon only sets the starting point.
            if (player->GetWeapon() == m_weapon && weapon->GetMagazine() < m_magazine) m_result.shots += m_magazine - weapon->GetMagazine();
            m_weapon = player->GetWeapon();
            m_magazine = weapon->GetMagazine();
        }
    }
}

AutoplayResult RunAutoplay(const AutoplayOptions& options, Recorder* recorder) {
    // The run seed is set before the Game and Application are built, so both start from the same
    // random state.
    grm::SetRunSeed(options.seed);
    Game game;
    grm::ApplicationDesc desc = Game::Describe(options.levelProjectPath);
    desc.platform = grm::Platform::Headless;
    desc.fixedDt = options.frameMs;
    grm::Application application(desc, game.States(), grm::Application::Driven{});
    Autopilot pilot(game, application, options.seed);
    while (pilot.Result().frames < options.maxFrames) {
        const grm::InputFrame input = pilot.Decide();
        // The order matters: Decide reads the state from the last frame, and Observe, after Frame,
        // sees this frame's result. The loop stops at the end screen, when the application stops,
        // on a quit signal, or at maxFrames.
        const bool running = application.Frame(options.frameMs, &input);
        if (recorder) recorder->AddFrame(application, game);
        pilot.Observe();
        if (pilot.AtEndScreen() || !running || QuitSignalled()) break;
    }
    return pilot.Result();
}
