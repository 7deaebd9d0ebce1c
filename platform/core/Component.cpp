/*
 * Links a component to its world: state changes, run points and destruction are passed on to the
 * World, and sequences and delayed calls to its scheduler.
 */
#include "platform/core/Component.h"

#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace pc {

Component::~Component() {
  if (entity_) entity_->GetWorld().ForgetComponent(*this);
}

void Component::LeaveRunPoint(unsigned runPoint) {
  // A second call for the same bit stops here, so the world is told once. Pass one bit per call,
  // since a single bit already set ends it.
  if (unusedRunPoints_ & runPoint) return;
  unusedRunPoints_ |= runPoint;
  GetWorld().NoteRunPointLeft(runPoint);
}

const std::string& Component::TypeName() const {
  static const std::string unnamed = "Component";
  return type_ ? type_->name : unnamed;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // A staged entity just stores the flag.
  if (!entity_->IsStaged()) GetWorld().RefreshComponent(*this);
}

void Component::StartSequence(Sequence sequence) {
  if (destroyed_) {
    log::Warning("A sequence of {} on {} was not started: the component is being destroyed", TypeName(), entity_->Path());
    return;
  }
  if (!entity_->ActiveInHierarchy()) {
    log::Warning("A sequence of {} on {} was not started: the entity is inactive", TypeName(), entity_->Path());
    return;
  }
  GetWorld().GetScheduler().Start(*this, std::move(sequence));
}

void Component::CallAfter(float seconds, std::function<void()> fn) {
  // Unlike StartSequence, an inactive entity is accepted here.
  if (destroyed_) return;  // it would never run
  GetWorld().GetScheduler().CallAfter(*this, seconds, std::move(fn));
}

}  // namespace pc
