#pragma once
// A line of dialogue on an entity: shown in the story panel (opened, then revealed) when the
// entity becomes active; the panel closes when it becomes inactive.
#include "platform/core/Reflection.h"

class Dialogue : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<Dialogue>& t) { t.Field("_Dialogue", &Dialogue::_Dialogue); }
  std::string _Dialogue;

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
};
