// Frame cost of the runtime: many active entities with a per-frame component, many sequences.
#include <benchmark/benchmark.h>

#include "platform/core/World.h"

namespace {

class Spinner : public pc::Component {
 public:
  float angle = 0;
  pc::Sequence Idle() {
    for (;;) co_await pc::Wait(3600.0f);
  }

 protected:
  void OnStart() override { StartSequence(Idle()); }
  void OnFrame() override { angle += GetWorld().DeltaTime(); }
};

void BM_FrameWith10kEntitiesAndSequences(benchmark::State& state) {
  pc::World world;
  for (int i = 0; i < 10000; ++i) world.CreateEntity("E" + std::to_string(i)).AddComponent<Spinner>();
  world.Step(1.0f / 60);  // starts everything: 10,000 sequences now wait
  for (auto _ : state) world.Step(1.0f / 60);
  state.counters["sequences"] = static_cast<double>(world.GetScheduler().ActiveCount());
}
BENCHMARK(BM_FrameWith10kEntitiesAndSequences)->Unit(benchmark::kMillisecond);

}  // namespace
