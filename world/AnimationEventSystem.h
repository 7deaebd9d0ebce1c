#pragma once
// Story hooks fired on request (OnEvent1..5, CroutineEvent) and a timeline of six hooks, each
// after its own wait, started by StartTimelineCroutine.
#include <array>

#include "platform/core/EventHook.h"

class AnimationEventSystem : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<AnimationEventSystem>& t);

  void CallOnEvent1() { OnEvent1.Fire(); }
  void CallOnEvent2() { OnEvent2.Fire(); }
  void CallOnEvent3() { OnEvent3.Fire(); }
  void CallOnEvent4() { OnEvent4.Fire(); }
  void CallOnEvent5() { OnEvent5.Fire(); }
  void CallCroutineEvent() { CroutineEvent.Fire(); }
  void StartTimelineCroutine();

  pc::EventHook OnEvent1, OnEvent2, OnEvent3, OnEvent4, OnEvent5;
  pc::EventHook CroutineEvent;
  pc::EventHook Wait1Event, Wait2Event, Wait3Event, Wait4Event, Wait5Event;
  pc::EventHook FinalEvent;
  float waitTime1 = 0, waitTime2 = 0, waitTime3 = 0, waitTime4 = 0, waitTime5 = 0;
  float finaTime = 0;

  // The timeline's steps in order: the wait before each and the hook it fires.
  std::array<std::pair<float, const pc::EventHook*>, 6> Steps() const;

 private:
  pc::Sequence Timeline();
};
