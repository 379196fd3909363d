#include "Inspect.h"

#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Services.h"
#include "World/PhysicsWorld.h"
#include "World/World.h"
#include "world/GameWorld.h"
#include "world/Objective.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace inspect {
namespace {

// The game class of an entity (game classes live in no namespace).
std::string ClassName(const grm::Entity& entity) {
    const char* mangled = typeid(entity).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : mangled;
}

// Whole numbers print as integers (level positions and sizes usually are).
Json Number(float value) {
    if (std::trunc(value) == value && std::fabs(value) < 1e9f) return static_cast<int64_t>(value);
    return Decimal(value);
}

Json EntityReport(const grm::World& world, const grm::Entity& entity) {
    const grm::PhysicsObject* object = world.GetPhysicsWorld().GetPhysicsObject(entity.GetPhysicsHandle());
    Json report = {
        {"class", ClassName(entity)},
        {"name", entity.GetName()},
        {"type", entity.GetType()},
        {"x", Number(entity.GetPosition().x)},
        {"y", Number(entity.GetPosition().y)},
        {"w", Number(entity.GetSize().x)},
        {"h", Number(entity.GetSize().y)},
        {"blocks", object && object->BlocksCollision()},
    };
    if (auto* objective = dynamic_cast<const Objective*>(&entity)) report["nextLevel"] = objective->GetNextLevel();
    return report;
}

} // namespace

Json InspectWorld(const std::string& projectPath, const std::string& levelName) {
    // The engine as the game starts it, headless, without screens; the
    // level is then loaded by the game's own GameWorld.
    // Messages go into the report instead of standard error: those of the
    // level's loading; the engine's start-up (a sound the tool's working
    // folder lacks, say) is not the level's business and is dropped.
    grm::SetLogPrinting(false);
    struct StopObserving {
        ~StopObserving() {
            grm::SetLogObserver({});
            grm::SetLogPrinting(true);
        }
    } stopObserving;
    grm::GameStateManager states;
    grm::ApplicationDesc desc;
    desc.levelProjectPath = projectPath;
    desc.platform = grm::Platform::Headless;
    grm::Application application(desc, states, grm::Application::Driven{});

    Json log = Json::array();
    grm::SetLogObserver([&log](int severity, const std::string& message) {
        log.push_back({{"severity", severity}, {"message", message}});
    });
    application.SetWorld<GameWorld>(levelName);

    const grm::World& world = *grm::GetWorld();
    Json entities = Json::array();
    for (grm::Handle handle : world.GetAllEntities()) entities.push_back(EntityReport(world, *world.GetEntity(handle)));
    return {{"level", levelName}, {"entities", entities}, {"log", log}};
}

} // namespace inspect
