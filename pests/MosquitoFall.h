#pragma once
// Lets a swatted flying pest drop: the body hangs kinematic while it flies (its movement places
// it) and falls under physics from where it died, once.
#include "platform/core/Reflection.h"

namespace pc {
class Animator;
class Rigidbody;
}  // namespace pc

class MosquitoFall : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<MosquitoFall>& t);

  void FallDown();

 protected:
  void OnStart() override;

 private:
  pc::Ref<pc::Animator> animator;
  pc::Ref<pc::Rigidbody> rb;
  bool hasFallen = false;
};
