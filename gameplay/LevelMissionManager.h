#pragma once
// The mission's two quotas: kill a number of pests, then vacuum up as many bodies. Completes the
// level on the first clean that finds both quotas met.
#include "platform/core/Reflection.h"

namespace pc {
class Text;
}

class LevelMissionManager : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<LevelMissionManager>& t);
  static constexpr const char* kAllKilledNotice = "All pests killed! Now clean them Using Vacuum";

  void PestKilled();
  void PestCleaned();
  void ResetMission();

  pc::Ref<pc::Text> killsText;
  pc::Ref<pc::Text> cleanedText;

 protected:
  void OnStart() override;

 private:
  void SetupLevel();
  void UpdateUI();
  void CheckLevelComplete();
  void VacuumStep();

  int32_t requiredKills = 10;
  int32_t requiredCleans = 10;
  int32_t pestsKilled = 0;
  int32_t pestsCleaned = 0;
  bool allPestsKilled = false;
  bool levelCompleted = false;
};
