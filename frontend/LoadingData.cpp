/*
 * Chains the start-up scenes by timed sequences: "Splash" is requested after 2.5 s, and from there
 * "MainMenu" after 4 s.
 */
#include "frontend/LoadingData.h"

#include "platform/core/World.h"

void LoadingData::OnStart() { StartSequence(LoadScene("Splash")); }

pc::Sequence LoadingData::LoadScene(std::string sceneName) {
  co_await pc::Wait(2.5f);
  GetWorld().LoadScene(std::move(sceneName));
}

void Splash::OnStart() { StartSequence(LoadScene("MainMenu")); }

pc::Sequence Splash::LoadScene(std::string sceneName) {
  co_await pc::Wait(4.0f);
  GetWorld().LoadScene(std::move(sceneName));
}
