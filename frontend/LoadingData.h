#pragma once
// The start-up scene's only job: hand over to the splash screen after a short wait.
#include "platform/core/Reflection.h"

class LoadingData : public pc::Component {
 protected:
  void OnStart() override;

 private:
  pc::Sequence LoadScene(std::string sceneName);
};

// Shows the splash screen for a fixed time, then loads the main menu.
class Splash : public pc::Component {
 protected:
  void OnStart() override;

 private:
  pc::Sequence LoadScene(std::string sceneName);
};
