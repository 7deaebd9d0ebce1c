#pragma once
// An object the player can pick up, hold at a throw point and throw: the throw spawns its
// broken version two units ahead of the throw point, pushes it forward and removes the object.
#include "platform/content/ContentLibrary.h"
#include "platform/physics/Rigidbody.h"

class DestructibleObjects : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<DestructibleObjects>& t);

  void SetThrowObjectPosition();
  void ThrowPicObject();

  std::shared_ptr<const pc::Template> destroyedVersion;
  pc::Ref<pc::Entity> throwObjPos;
  float m_Speed = 0;
  pc::Ref<pc::Entity> insObj;
  pc::Ref<pc::Rigidbody> m_Rigidbody;
};
