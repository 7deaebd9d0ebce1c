// Settings store: reads from the in-memory copy and writes committed to a real file.
// Goals: > 1,000,000 reads/s, > 5,000 committed writes/s. The "VsSqlite" benchmarks do the same
// reads and writes in turns with a bare prepared statement on a second connection to the same
// file (in the store's journal mode, WAL, and its synchronous=NORMAL), the way one would without
// the store.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/ScratchDir.h"
#include "bench/SideBySide.h"
#include "platform/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

struct TempStore {
  TempStore() {
    store = pc::SettingsStore::OpenFile(dir.Path() / "settings.db");
    for (int i = 0; i < 40; ++i) store->SetInt("key" + std::to_string(i), i);  // a realistic size
    store->SetFloat("Sound", 0.35f);
    store->SetString("CurrentKey", "red");
  }
  pc::bench::ScratchDir dir{"pc_store_bench_"};
  std::unique_ptr<pc::SettingsStore> store;  // closed before its folder goes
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
BENCHMARK(BM_SetFloatCommitted)->UseRealTime();  // a commit writes to the file: wall time

// A second connection to the store's file with one prepared statement.
class BareStatement {
 public:
  BareStatement(const fs::path& file, const char* sql) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) return;
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr);
  }
  ~BareStatement() {
    sqlite3_finalize(stmt_);
    sqlite3_close(db_);
  }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

// The store's read (its in-memory copy) and the bare prepared SELECT, in turns.
void BM_GetFloatVsSqlite(benchmark::State& state) {
  TempStore t;
  const BareStatement select(t.store->File(), "SELECT value FROM settings WHERE key = ?1");
  if (!select.get()) return state.SkipWithError("no statement");
  pc::bench::SideBySide timing;
  for (auto _ : state)
    timing.Turn(
        64, [&] { benchmark::DoNotOptimize(t.store->GetFloat("Sound", 1.0f)); },
        [&] {
          sqlite3_bind_text(select.get(), 1, "Sound", -1, SQLITE_STATIC);
          const float v =
              sqlite3_step(select.get()) == SQLITE_ROW ? static_cast<float>(sqlite3_column_double(select.get(), 0)) : 1.0f;
          sqlite3_reset(select.get());
          benchmark::DoNotOptimize(v);
        });
  timing.Report(state);
}
BENCHMARK(BM_GetFloatVsSqlite);

// The store's committed write and the bare prepared INSERT OR REPLACE, in turns.
void BM_SetFloatCommittedVsSqlite(benchmark::State& state) {
  TempStore t;
  const BareStatement upsert(t.store->File(), "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, 1, ?2)");
  if (!upsert.get()) return state.SkipWithError("no statement");
  pc::bench::SideBySide timing;
  float v = 0;
  bool failed = false;
  for (auto _ : state)
    timing.Turn(
        8, [&] { t.store->SetFloat("Sound", v += 0.001f); },
        [&] {
          sqlite3_bind_text(upsert.get(), 1, "Sound", -1, SQLITE_STATIC);
          sqlite3_bind_double(upsert.get(), 2, v += 0.001f);
          failed |= sqlite3_step(upsert.get()) != SQLITE_DONE;
          sqlite3_reset(upsert.get());
        });
  if (failed || t.store->Mode() != pc::StoreMode::ReadWrite) return state.SkipWithError("a write failed");
  timing.Report(state);
}
BENCHMARK(BM_SetFloatCommittedVsSqlite);

void BM_SetIntCommittedManyKeys(benchmark::State& state) {
  TempStore t;
  int i = 0;
  for (auto _ : state) {
    t.store->SetInt("key" + std::to_string(i % 40), i);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntCommittedManyKeys)->UseRealTime();

}  // namespace
