#pragma once
// Slides the main texture of one of its renderer's materials with the game clock: a screen
// that flickers, water that flows. The offset is the clock times the speed, so it stands
// still while the game is paused.
#include "platform/render/MeshRenderer.h"

class UVscroll : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<UVscroll>& t);

  int32_t materialId = 0;
  float scrollSpeedX = 0.5f;
  float scrollSpeedY = 0.5f;

 protected:
  void OnStart() override { rend = GetEntity().GetComponent<pc::MeshRenderer>(); }
  void OnFrame() override;

 private:
  pc::Ref<pc::MeshRenderer> rend;
};
