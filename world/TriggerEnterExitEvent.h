#pragma once
// Trigger volumes that fire hooks when a collider of one tag enters or leaves them, each with a
// delayed follow-up: TriggerEnterExitEvent reacts to the player ("Player"),
// AiTriggerEnterExitEvent to computer-driven characters ("AiPlayer").
#include "platform/core/EventHook.h"

class TagTriggerEvent : public pc::Component {
 public:
  pc::EventHook OnTriggerEnterEvent;
  pc::EventHook WaitEventAfterEnter;
  pc::EventHook OnTriggerExitEvent;
  pc::EventHook WaitEventAfterExit;
  float waitTime = 0;
  float waitTime2 = 0;

 protected:
  explicit TagTriggerEvent(const char* tag) : tag_(tag) {}
  template <class T>
  static void DescribeFields(pc::TypeBuilder<T>& t) {
    using Hook = pc::EventHook T::*;  // the fields live in this base class
    using Seconds = float T::*;
    t.Field("OnTriggerEnterEvent", static_cast<Hook>(&T::OnTriggerEnterEvent))
        .Field("WaitEventAfterEnter", static_cast<Hook>(&T::WaitEventAfterEnter))
        .Field("OnTriggerExitEvent", static_cast<Hook>(&T::OnTriggerExitEvent))
        .Field("WaitEventAfterExit", static_cast<Hook>(&T::WaitEventAfterExit))
        .Field("waitTime", static_cast<Seconds>(&T::waitTime))
        .Field("waitTime2", static_cast<Seconds>(&T::waitTime2));
  }
  void OnTriggerEnter(pc::Collider& other) override;
  void OnTriggerLeave(pc::Collider& other) override;

 private:
  pc::Sequence Fire(const pc::EventHook& now, float wait, const pc::EventHook& later);
  const char* tag_;
};

class TriggerEnterExitEvent : public TagTriggerEvent {
 public:
  TriggerEnterExitEvent() : TagTriggerEvent("Player") {}
  static void Describe(pc::TypeBuilder<TriggerEnterExitEvent>& t) { DescribeFields(t); }
};

class AiTriggerEnterExitEvent : public TagTriggerEvent {
 public:
  AiTriggerEnterExitEvent() : TagTriggerEvent("AiPlayer") {}
  static void Describe(pc::TypeBuilder<AiTriggerEnterExitEvent>& t) { DescribeFields(t); }
};
