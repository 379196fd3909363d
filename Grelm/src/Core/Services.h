#pragma once
// The engine's global services. The Application creates them at start-up and
// they live until the process ends; GetWorld() follows the current world and
// is null only while no world is installed.
namespace grm {

class Application;
class World;
class Input;
class ResourceManager;
class Camera;

Application& GetApplication();
World* GetWorld();
Input& GetInput();
ResourceManager& GetResourceManager();
Camera& GetCamera();

} // namespace grm
