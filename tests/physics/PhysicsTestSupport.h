#pragma once
// Helpers of the physics tests: entities with a collider in one line, a component that writes
// every trigger notice it gets into a journal.
#include <string>
#include <vector>

#include "platform/physics/CharacterBody.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/TestWorld.h"

namespace pc::test {

using Journal = std::vector<std::string>;

// Writes "<own entity> enter <other entity>" / "... leave ..." for each notice.
class TriggerJournal : public Component {
 public:
  explicit TriggerJournal(Journal* journal) : journal_(journal) {}

 protected:
  void OnTriggerEnter(Collider& other) override { Note("enter", other); }
  void OnTriggerLeave(Collider& other) override { Note("leave", other); }

 private:
  void Note(const char* what, Collider& other) {
    journal_->push_back(GetEntity().Name() + " " + what + " " + other.GetEntity().Name());
  }
  Journal* journal_;
};

inline Entity& MakeBox(TestWorld& w, const std::string& name, glm::vec3 position, glm::vec3 size,
                       bool trigger = false, int layer = layers::kDefault) {
  Entity& e = w.Create(name);
  e.SetLayer(layer);
  e.GetTransform().SetPosition(position);
  auto& box = e.AddComponent<BoxCollider>();
  box.size = size;
  box.isTrigger = trigger;
  return e;
}

inline PhysicsWorld& Physics(TestWorld& w) { return *PhysicsWorld::Of(w.world()); }

}  // namespace pc::test
