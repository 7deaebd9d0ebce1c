#pragma once
// A platform system (physics, navigation, audio, UI, rendering...) plugs into the World's frame.
// Each hook runs at its place in the frame order documented in World.h.
#include <string>

namespace pc {

class World;

class System {
 public:
  virtual ~System() = default;
  virtual void FrameStart(World&) {}                // after the main-thread queue, before physics
  virtual void PhysicsStep(World&, float /*dt*/) {}  // after the components' OnPhysicsStep
  virtual void Frame(World&) {}                      // after the components' OnFrame
  virtual void Gui(World&) {}                        // the GUI pass, after the components' OnGui
  virtual void Render(World&) {}
  virtual void SceneLoaded(World&, const std::string& /*sceneName*/) {}
};

}  // namespace pc
