/*
 * Moves an object to a hold point and later swaps it for a pushed copy of another template. Both
 * operations read the same hold point and do nothing without it. Throwing does not depend on an
 * earlier pick-up.
 */
#include "world/DestructibleObjects.h"

#include "platform/content/EntityBuilder.h"
#include "platform/core/World.h"

void DestructibleObjects::Describe(pc::TypeBuilder<DestructibleObjects>& t) {
  t.Field("destroyedVersion", &DestructibleObjects::destroyedVersion)
      .Field("throwObjPos", &DestructibleObjects::throwObjPos)
      .Field("m_Speed", &DestructibleObjects::m_Speed)
      .Private("insObj", &DestructibleObjects::insObj)
      .Private("m_Rigidbody", &DestructibleObjects::m_Rigidbody)
      .Op("SetThrowObjectPosition", &DestructibleObjects::SetThrowObjectPosition)
      .Op("ThrowPicObject", &DestructibleObjects::ThrowPicObject);
}

void DestructibleObjects::SetThrowObjectPosition() {
  if (!throwObjPos) return;
  // Parenting comes before the pose, so the pose written last is the hold point's own.
  GetEntity().SetParent(throwObjPos.Get());
  const pc::Transform& hold = throwObjPos->GetTransform();
  GetTransform().SetPositionAndRotation(hold.Position(), hold.Rotation());
}

void DestructibleObjects::ThrowPicObject() {
  if (!throwObjPos || !destroyedVersion) return;
  const pc::Transform& from = throwObjPos->GetTransform();
  const glm::vec3 at = from.Position() + 2.0f * from.Forward();
  insObj = pc::Instantiate(GetWorld(), *destroyedVersion, at, GetTransform().Rotation());
  m_Rigidbody = insObj ? insObj->GetComponent<pc::Rigidbody>() : nullptr;
  // The push follows the copy's forward, taken from this object's rotation, whereas the spawn
  // offset follows the hold point's forward. Without a body there is no push, but the object is
  // still removed.
  if (m_Rigidbody) m_Rigidbody->AddForce(m_Speed * insObj->GetTransform().Forward(), pc::ForceMode::Force);
  GetWorld().Destroy(GetEntity());
}
