#pragma once
// The settings store: everything the game remembers between runs. A persistent key-value store of
// 32-bit ints, 32-bit floats and texts under text keys; each read names a default for a key that
// was never written (or was written under another type).
//
// File: one SQLite database (table `settings(key, type, value)`), WAL journal, synchronous=NORMAL.
// Reads come from an in-memory copy loaded at open; each write is committed at once.
//
// One running copy of the game owns the file: it holds an exclusive flock(2) on "<file>.lock"
// for as long as the store is open. The lock goes away with the process, so a crash never
// leaves a stale lock. A copy that cannot take the lock within a short wait opens the database
// read-only (its own writes then live only in memory for that run), or, if even that fails,
// runs on an in-memory store. A held file is never treated as damaged and never moved aside.
//
// Nothing here throws. Trouble goes to the debug log (platform/core/Log.h).
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pc {

enum class StoreMode {
  ReadWrite,  // the file is ours: writes are committed to it at once
  ReadOnly,   // the file is held by another running copy (or not writable): writes stay in memory
  InMemory,   // no file at all: nothing survives the run
};

const char* StoreModeName(StoreMode mode);  // "read-write", "read-only", "in-memory"

struct StoredValue {
  // The numbers are the ones written in the file's `type` column; never renumber them.
  enum class Type { Int = 0, Float = 1, Text = 2 } type = Type::Int;
  int32_t intValue = 0;
  float floatValue = 0;
  std::string text;
};

class SettingsStore {
 public:
  // Never throws and never returns null. A damaged file or one that is not a database: an error
  // line in the log, the file is renamed to "<file>.damaged-YYYYMMDD-HHMMSS" (kept, never deleted)
  // and a fresh store is created in its place. A file held by another running copy: waited for
  // briefly (kLockWait), then used read-only, or in memory if it cannot even be read, with a
  // warning line. Creates missing parent directories.
  static std::unique_ptr<SettingsStore> OpenFile(const std::filesystem::path& file);
  static std::unique_ptr<SettingsStore> OpenInMemory();

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  int32_t GetInt(std::string_view key, int32_t def) const;
  float GetFloat(std::string_view key, float def) const;
  std::string GetString(std::string_view key, std::string_view def) const;

  // Each write replaces whatever the key held (of any type), takes effect for the next read at
  // once and, in ReadWrite mode, is committed to the file before returning. A write that cannot
  // reach the file logs a warning (once per key) and is kept in memory for this run.
  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  // The stored value and its type, or nothing for a key never written (the console's `pref KEY`).
  std::optional<StoredValue> Find(std::string_view key) const;
  // Every key and its value, in key order (a journal starts with what the store held).
  std::vector<std::pair<std::string, StoredValue>> Entries() const;

  StoreMode Mode() const;
  const std::filesystem::path& File() const { return file_; }  // empty for OpenInMemory()

  // How long OpenFile waits for a held file before falling back to read-only.
  static constexpr int kLockWaitMs = 250;

  // The process-wide store the game's components use: an in-memory store until the program
  // installs one. SetActive(nullptr) installs a fresh in-memory store. Installing a store
  // destroys the previous one, so references taken from Active() must not outlive that call.
  static SettingsStore& Active();
  static void SetActive(std::unique_ptr<SettingsStore> store);
  // Counts the writes to every store and the stores installed as the active one: what was read
  // from Active() is still what it holds while this count stays the same, so code that reads
  // options every frame can keep them until it moves.
  static uint64_t Changes();

 private:
  SettingsStore() = default;

  void Put(std::string_view key, StoredValue value);
  bool Persist(std::string_view key, const StoredValue& value, std::string& why);  // mutex_ held
  void CloseDatabase();

  // Opens `file_` read-write as its owner and loads it; anything but Ok leaves the database open
  // for the caller to close.
  enum class OpenResult { Ok, Damaged, Busy, Failed };
  OpenResult OpenOwned(std::string& why);
  bool LoadReadOnly(std::string& why);
  int LoadRows(std::string& why);  // fills values_ from the open database; an SQLite result code

  mutable std::mutex mutex_;
  std::map<std::string, StoredValue, std::less<>> values_;
  std::set<std::string, std::less<>> warnedKeys_;  // keys whose failed write was already logged
  StoreMode mode_ = StoreMode::InMemory;
  bool wantedFile_ = false;  // opened from a file: losing writes is worth a warning
  std::filesystem::path file_;
  int lockFd_ = -1;
  bool lockHeldElsewhere_ = false;  // another running copy owns the file (and may be writing it)
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

}  // namespace pc
