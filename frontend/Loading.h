#pragma once
// The loading panel's busy look while a scene change runs: a bar counting from startNumber to
// endNumber at 0.05 s a step with the loading sound playing, the title flashing ten times a
// second and the tips rotating in their label. It follows its own clock, not the load's.
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace pc {
class AudioSource;
class Image;
class Slider;
class Text;
}  // namespace pc

class Loading : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<Loading>& t);

  int startNumber = 1;
  int endNumber = 100;
  pc::Ref<pc::Slider> loadingSlider;
  pc::Ref<pc::Image> titleImg;
  pc::Ref<pc::Text> tipTextComponent;
  std::vector<std::string> tips;
  float tipChangeInterval = 3;
  bool showBouncingTips = true;
  pc::Ref<pc::AudioSource> loadingSound;

 protected:
  void OnStart() override;

 private:
  pc::Sequence TitleColorChange();
  pc::Sequence CountNumbers();
  pc::Sequence ChangeTips();

  int currentTipIndex = 0;
};
