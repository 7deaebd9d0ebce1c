// Settings store: reads from the in-memory copy and writes committed to a real file.
// Goals: > 1,000,000 reads/s, > 5,000 committed writes/s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

struct TempStore {
  TempStore() {
    std::string tmpl = (fs::temp_directory_path() / "pc_store_bench_XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir = tmpl;
    store = pc::SettingsStore::OpenFile(dir / "settings.db");
    for (int i = 0; i < 40; ++i) store->SetInt("key" + std::to_string(i), i);  // a realistic size
    store->SetFloat("Sound", 0.35f);
    store->SetString("CurrentKey", "red");
  }
  ~TempStore() {
    store.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  std::unique_ptr<pc::SettingsStore> store;
};

void BM_GetFloat(benchmark::State& state) {
  TempStore t;
  for (auto _ : state) benchmark::DoNotOptimize(t.store->GetFloat("Sound", 1.0f));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetFloat);

void BM_GetIntMissing(benchmark::State& state) {
  TempStore t;
  for (auto _ : state) benchmark::DoNotOptimize(t.store->GetInt("Quality", 2));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetIntMissing);

void BM_GetString(benchmark::State& state) {
  TempStore t;
  for (auto _ : state) benchmark::DoNotOptimize(t.store->GetString("CurrentKey", ""));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetString);

void BM_SetFloatCommitted(benchmark::State& state) {
  TempStore t;
  float v = 0;
  for (auto _ : state) {
    v += 0.001f;
    t.store->SetFloat("Sound", v);
  }
  state.SetItemsProcessed(state.iterations());
  if (t.store->Mode() != pc::StoreMode::ReadWrite) state.SkipWithError("store not read-write");
}
BENCHMARK(BM_SetFloatCommitted);

void BM_SetIntCommittedManyKeys(benchmark::State& state) {
  TempStore t;
  int i = 0;
  for (auto _ : state) {
    t.store->SetInt("key" + std::to_string(i % 40), i);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntCommittedManyKeys);

}  // namespace
