/*
 * Keeps typed settings in a map that answers the reads, and writes changes through to SQLite while
 * the store owns its file. OpenFile takes the lock, then opens and loads through OpenOwned; on
 * trouble it moves a damaged file aside or falls back to LoadReadOnly, and mode_ records the
 * outcome. The setters meet in Put, which tries Persist, then updates the map and the process-wide
 * change count. Reads and writes hold mutex_; opening does not, since no other thread has the
 * store yet.
 */
#include "platform/store/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <thread>

#include "platform/core/Log.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

// One counter for all stores, made on first use so that it works during static initialisation too.
// Relaxed order is enough: the count only signals a change, and the values themselves are read
// under a store's mutex_.
std::atomic<uint64_t>& ChangeCount() {
  static std::atomic<uint64_t> count{0};
  return count;
}

// The value column has no declared type, so SQLite keeps each value in the storage class it was
// bound with. LoadRows depends on that when it compares the storage class with the type column.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, type, value FROM settings";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)";
// How long SQLite retries on a locked database before it reports busy. A write waits inside Put
// with mutex_ held, so this also bounds how long such a wait blocks readers.
constexpr int kBusyTimeoutMs = 100;

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path p = file;
  p += std::string(suffix);
  return p;
}

// The result of a statement that returns at most one interesting row (pragmas, DDL).
struct ExecResult {
  int rc = SQLITE_OK;
  std::string firstText;  // first column of the first row, if any
};

ExecResult Exec(sqlite3* db, const char* sql) {
  ExecResult r;
  sqlite3_stmt* stmt = nullptr;
  r.rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (r.rc == SQLITE_OK) {
    bool first = true;
    while ((r.rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      if (first && sqlite3_column_count(stmt) > 0) {
        const auto* t = sqlite3_column_text(stmt, 0);
        if (t) r.firstText = reinterpret_cast<const char*>(t);
      }
      first = false;
    }
    if (r.rc == SQLITE_DONE) r.rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return r;
}

// Extended result codes carry the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff
// = 11, which is SQLITE_CORRUPT. Without the mask such codes would not count as damage.
bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}
bool IsBusy(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Renames a damaged database (and its journal files) out of the way; returns the new name, or
// an empty path if the database itself could not be renamed.
fs::path MoveAside(const fs::path& file) {
  const std::string stamp = Timestamp();
  fs::path aside;
  std::error_code ec;
  for (int n = 1;; ++n) {
    // The first try has no number; if two files are set aside within the same second, the later
    // one gets "-2", then "-3".
    aside = WithSuffix(file, ".damaged-" + stamp + (n > 1 ? "-" + std::to_string(n) : ""));
    if (!fs::exists(aside, ec) && !fs::exists(WithSuffix(aside, "-wal"), ec)) break;
  }
  // The database goes first: if this rename fails, its journal files are still beside it and
  // nothing has changed. The caller must have closed the database before.
  fs::rename(file, aside, ec);
  if (ec) {
    log::Error("settings store: cannot move the damaged file {} aside: {}", file.string(), ec.message());
    return {};
  }
  // A stale write-ahead log beside a fresh database would be replayed into it: it goes too.
  for (const char* ext : {"-wal", "-shm", "-journal"}) {
    const fs::path from = WithSuffix(file, ext);
    if (fs::exists(from, ec)) {
      fs::rename(from, WithSuffix(aside, ext), ec);
      if (ec) log::Error("settings store: cannot move {} aside: {}", from.string(), ec.message());
    }
  }
  return aside;
}

// "file:<path>?immutable=1", the path percent-encoded as SQLite's URIs want it.
std::string ImmutableUri(const fs::path& file) {
  std::string uri = "file:";
  // The bytes are taken as unsigned because isalnum is undefined for negative values, which UTF-8
  // bytes can be in a plain char. A space becomes %20, and a '?' becomes %3F, which otherwise
  // would start the query part.
  for (const unsigned char ch : file.string()) {
    if (std::isalnum(ch) || ch == '/' || ch == '.' || ch == '_' || ch == '-' || ch == '~') uri += static_cast<char>(ch);
    else uri += fmt::format("%{:02X}", ch);
  }
  return uri + "?immutable=1";
}

// Takes the exclusive lock that says "this copy of the game owns the file". Returns the lock's
// file descriptor, -1 if another process holds it (after waiting), or -2 if locking is not
// possible here (no lock file can be made, or the file system has no flock).
int TakeLock(const fs::path& lockFile, std::string& why) {
  // O_CLOEXEC keeps the descriptor out of programs started by this process; an inherited copy
  // would hold the flock after the store has closed its own.
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    return -2;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SettingsStore::kLockWaitMs);
  for (;;) {
    // Non-blocking, so the loop can enforce the deadline itself; it polls about every 10 ms. A
    // signal (EINTR) only causes another try, while EWOULDBLOCK means that someone else holds the
    // lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    const int err = errno;
    if (err == EINTR) continue;
    if (err != EWOULDBLOCK) {
      why = std::strerror(err);
      ::close(fd);
      return -2;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

const char* StoreModeName(StoreMode mode) {
  switch (mode) {
    case StoreMode::ReadWrite: return "read-write";
    case StoreMode::ReadOnly: return "read-only";
    case StoreMode::InMemory: return "in-memory";
  }
  return "in-memory";
}

// The constructor is private, which rules out make_unique. A new store starts in InMemory mode.
std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
  return std::unique_ptr<SettingsStore>(new SettingsStore());
}

std::unique_ptr<SettingsStore> SettingsStore::OpenFile(const fs::path& file) {
  std::unique_ptr<SettingsStore> s(new SettingsStore());
  s->file_ = file;
  // From here on lost writes are worth a warning. The early returns below leave mode_ at InMemory
  // unless a load succeeds.
  s->wantedFile_ = true;
  const std::string name = file.string();

  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) {
    log::Warning("settings store: cannot create the folder of {}: {}; settings of this run will not be saved",
                 name, ec.message());
    return s;
  }

  std::string why;
  // The lock is on a file of its own, so it stays in force while MoveAside renames the database
  // and a new one is created.
  const int fd = TakeLock(WithSuffix(file, ".lock"), why);
  if (fd == -1) {
    // Must be set before LoadReadOnly, which reads it to decide whether the immutable fallback is
    // allowed.
    s->lockHeldElsewhere_ = true;
    if (s->LoadReadOnly(why)) {
      s->mode_ = StoreMode::ReadOnly;
      log::Warning("settings store: {} is in use by another running copy of the game; using it read-only, "
                   "settings changed in this run will not be saved", name);
    } else {
      log::Warning("settings store: {} is in use by another running copy of the game and cannot be read ({}); "
                   "using defaults, settings changed in this run will not be saved", name, why);
    }
    return s;
  }
  if (fd == -2) log::Warning("settings store: cannot lock {}.lock ({}); opening it unlocked", name, why);
  // May be -2 here; later code closes the descriptor only when it is 0 or above.
  s->lockFd_ = fd;

  OpenResult r = s->OpenOwned(why);
  if (r == OpenResult::Damaged) {
    // The handle is closed before the rename so that SQLite has no open files under the old names,
    // and rows already loaded are dropped so that the fresh store starts empty.
    s->CloseDatabase();
    s->values_.clear();
    const fs::path aside = MoveAside(file);
    if (!aside.empty()) {
      log::Error("settings store: {} is damaged ({}); moved aside to {}, starting on defaults", name, why,
                 aside.string());
      // One retry only, on a new file. If the move failed, r stays Damaged and the store ends up
      // in memory.
      r = s->OpenOwned(why);
    }
  }
  if (r == OpenResult::Ok) {
    s->mode_ = StoreMode::ReadWrite;
    return s;
  }

  // Not usable as ours, and not known to be damaged: never move it; read what can be read.
  s->CloseDatabase();
  s->values_.clear();
  // The store will not write the file, so the lock is given up and another copy may become the
  // owner.
  if (s->lockFd_ >= 0) {
    ::close(s->lockFd_);
    s->lockFd_ = -1;
  }
  // LoadReadOnly overwrites why, but the warning should name the reason the file could not be
  // opened for writing.
  const std::string openWhy = why;
  if (r != OpenResult::Damaged && s->LoadReadOnly(why)) {
    s->mode_ = StoreMode::ReadOnly;
    log::Warning("settings store: cannot write {} ({}); using it read-only, settings changed in this run "
                 "will not be saved", name, openWhy);
  } else {
    log::Warning("settings store: cannot open {} ({}); using defaults, settings changed in this run will "
                 "not be saved", name, openWhy);
  }
  return s;
}

// Sets the database up, checks it, loads the rows and prepares the write statement, in that order,
// and stops at the first failure with the reason in why. OpenFile moves the file aside only on
// Damaged; Busy and Failed both lead to the read-only attempt.
SettingsStore::OpenResult SettingsStore::OpenOwned(std::string& why) {
  auto classify = [&](int rc, std::string_view what) {
    why = fmt::format("{}: {}", what, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    return IsDamage(rc) ? OpenResult::Damaged : IsBusy(rc) ? OpenResult::Busy : OpenResult::Failed;
  };
  // SQLite can return a handle even when opening fails, and it reads the file lazily, so a file
  // that is no database shows up only in the statements below.
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return classify(rc, "open");
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  ExecResult e = Exec(db_, "PRAGMA journal_mode=WAL");
  if (e.rc != SQLITE_OK) return classify(e.rc, "journal mode");
  // With WAL, NORMAL skips the sync on each commit: a crash of the game loses nothing, a power cut
  // may lose the latest commits but does not corrupt the database.
  e = Exec(db_, "PRAGMA synchronous=NORMAL");
  if (e.rc != SQLITE_OK) return classify(e.rc, "synchronous");
  e = Exec(db_, "PRAGMA quick_check");
  if (e.rc != SQLITE_OK) return classify(e.rc, "check");
  // quick_check succeeds as a statement even when it finds problems; its first row is "ok" or
  // describes one.
  if (e.firstText != "ok") {
    why = "check: " + e.firstText;
    return OpenResult::Damaged;
  }
  e = Exec(db_, kCreateTable);
  if (e.rc != SQLITE_OK) return classify(e.rc, "create table");
  rc = LoadRows(why);
  // SQLITE_ERROR here: a `settings` table of another shape. Not ours to read: treated as damaged.
  if (rc == SQLITE_ERROR || IsDamage(rc)) return OpenResult::Damaged;
  if (rc != SQLITE_OK) return IsBusy(rc) ? OpenResult::Busy : OpenResult::Failed;
  // Prepared once and reused by every write until CloseDatabase. Persist takes a null upsert_ as
  // not writable.
  rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (rc != SQLITE_OK) return classify(rc, "prepare");
  return OpenResult::Ok;
}

bool SettingsStore::LoadReadOnly(std::string& why) {
  // Opens, loads and closes in one go; on success the rows stay in values_, on failure the map is
  // empty and why is set.
  auto load = [&](const std::string& name, int flags) {
    int rc = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READONLY | flags, nullptr);
    bool ok = rc == SQLITE_OK;
    if (!ok) {
      why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    } else {
      sqlite3_busy_timeout(db_, kLockWaitMs);
      ok = LoadRows(why) == SQLITE_OK;
    }
    CloseDatabase();  // a read-only store never writes: nothing to keep open
    if (!ok) values_.clear();
    return ok;
  };
  if (load(file_.string(), 0)) return true;
  // A WAL database in a folder we cannot write has no shared-memory file to open it with. When
  // nobody holds it, nobody changes it either: read it as an immutable file instead.
  std::error_code ec;
  // SQLite takes no locks on an immutable file and does not look for changes, so this must not be
  // tried while another copy may be writing.
  if (!fs::exists(file_, ec) || lockHeldElsewhere_) return false;
  const std::string first = why;
  if (load(ImmutableUri(file_), SQLITE_OPEN_URI)) return true;
  // Reports the error of the plain open, the more telling of the two.
  why = first;
  return false;
}

int SettingsStore::LoadRows(std::string& why) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    why = fmt::format("read: {}", sqlite3_errmsg(db_));
    return rc;
  }
  int skipped = 0;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    // The length comes from SQLite, not from a terminator, so keys with embedded zero bytes
    // survive.
    std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    const int64_t type = sqlite3_column_int64(stmt, 1);
    const int storage = sqlite3_column_type(stmt, 2);
    StoredValue v;
    bool good = true;
    if (type == static_cast<int>(StoredValue::Type::Int) && storage == SQLITE_INTEGER) {
      const int64_t i = sqlite3_column_int64(stmt, 2);
      // A number outside 32 bits, such as 3000000000, makes the row count as skipped instead of
      // being cut down to a wrong value.
      good = i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max();
      v.type = StoredValue::Type::Int;
      v.intValue = static_cast<int32_t>(i);
    } else if (type == static_cast<int>(StoredValue::Type::Float) &&
               (storage == SQLITE_FLOAT || storage == SQLITE_NULL)) {
      // A float is written as the double of the float, so the cast back is exact. SQLite stores
      // NaN as NULL.
      v.type = StoredValue::Type::Float;
      v.floatValue = storage == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                            : static_cast<float>(sqlite3_column_double(stmt, 2));
    } else if (type == static_cast<int>(StoredValue::Type::Text) && storage == SQLITE_TEXT) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
      v.type = StoredValue::Type::Text;
      v.text.assign(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
    } else {
      good = false;
    }
    if (good) {
      values_.insert_or_assign(std::move(key), std::move(v));
    } else {
      // A skipped row stays in the file untouched; its key reads as the default until something
      // writes it.
      ++skipped;
    }
  }
  sqlite3_finalize(stmt);
  // A read that broke off part way is discarded whole, so callers see all the readable rows or
  // none.
  if (rc != SQLITE_DONE) {
    why = fmt::format("read: {}", sqlite3_errstr(rc));
    values_.clear();
    return rc;
  }
  if (skipped > 0) log::Warning("settings store: {} entries of {} have an unknown form; ignored", skipped, file_.string());
  return SQLITE_OK;
}

void SettingsStore::CloseDatabase() {
  // The statement belongs to the connection and goes first; otherwise sqlite3_close_v2 would keep
  // the connection alive. Nulling both pointers makes a second call harmless, as when the
  // destructor follows OpenFile's own close.
  if (upsert_) sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

SettingsStore::~SettingsStore() {
  // Closed before the lock is released, so the next owner never finds this connection still open.
  CloseDatabase();
  if (lockFd_ >= 0) ::close(lockFd_);  // releases the flock
}

int32_t SettingsStore::GetInt(std::string_view key, int32_t def) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  // No conversion between types: a key that holds Int 1 gives GetFloat its default.
  return it != values_.end() && it->second.type == StoredValue::Type::Int ? it->second.intValue : def;
}

float SettingsStore::GetFloat(std::string_view key, float def) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  return it != values_.end() && it->second.type == StoredValue::Type::Float ? it->second.floatValue : def;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  return it != values_.end() && it->second.type == StoredValue::Type::Text ? it->second.text : std::string(def);
}

std::vector<std::pair<std::string, StoredValue>> SettingsStore::Entries() const {
  std::lock_guard lock(mutex_);
  return {values_.begin(), values_.end()};
}

std::optional<StoredValue> SettingsStore::Find(std::string_view key) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

StoreMode SettingsStore::Mode() const {
  std::lock_guard lock(mutex_);
  return mode_;
}

void SettingsStore::SetInt(std::string_view key, int32_t value) {
  StoredValue v;
  v.type = StoredValue::Type::Int;
  v.intValue = value;
  Put(key, std::move(v));
}

void SettingsStore::SetFloat(std::string_view key, float value) {
  StoredValue v;
  v.type = StoredValue::Type::Float;
  v.floatValue = value;
  Put(key, std::move(v));
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
  StoredValue v;
  v.type = StoredValue::Type::Text;
  v.text = std::string(value);
  Put(key, std::move(v));
}

void SettingsStore::Put(std::string_view key, StoredValue value) {
  std::lock_guard lock(mutex_);
  std::string why;
  // Comes before the moves below, since Persist needs the value intact. The map is updated whether
  // or not the write reached the file.
  const bool saved = Persist(key, value, why);
  if (auto it = values_.find(key); it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  ChangeCount().fetch_add(1, std::memory_order_relaxed);
  // emplace reports true only the first time a key is added, which limits the warning to one per
  // key. A store without a file stays silent.
  if (!saved && wantedFile_ && warnedKeys_.emplace(key).second) {
    log::Warning("settings store: \"{}\" not saved to {} ({}); kept for this run only", key, file_.string(), why);
  }
}

bool SettingsStore::Persist(std::string_view key, const StoredValue& value, std::string& why) {
  if (mode_ != StoreMode::ReadWrite || !upsert_) {
    why = fmt::format("the store is {}", StoreModeName(mode_));
    return false;
  }
  sqlite3_reset(upsert_);
  // SQLITE_STATIC means SQLite does not copy the bytes: key and value must stay alive until the
  // bindings are cleared below.
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert_, 2, static_cast<int>(value.type));
  switch (value.type) {
    case StoredValue::Type::Int: sqlite3_bind_int(upsert_, 3, value.intValue); break;
    case StoredValue::Type::Float: sqlite3_bind_double(upsert_, 3, static_cast<double>(value.floatValue)); break;
    case StoredValue::Type::Text:
      sqlite3_bind_text(upsert_, 3, value.text.data(), static_cast<int>(value.text.size()), SQLITE_STATIC);
      break;
  }
  const int rc = sqlite3_step(upsert_);  // autocommit: the write is committed when this returns
  // The message is copied before the reset and later calls can replace it.
  if (rc != SQLITE_DONE) why = sqlite3_errmsg(db_);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  return rc == SQLITE_DONE;
}

namespace {
std::unique_ptr<SettingsStore>& ActiveSlot() {
  static std::unique_ptr<SettingsStore> active = SettingsStore::OpenInMemory();
  return active;
}
}  // namespace

SettingsStore& SettingsStore::Active() { return *ActiveSlot(); }

// The new store already exists when the old one is destroyed. Since flock treats separate opens as
// rivals even within one process, reopening the active store's own file needs SetActive(nullptr)
// first; otherwise OpenFile waits and falls back to read-only.
void SettingsStore::SetActive(std::unique_ptr<SettingsStore> store) {
  ActiveSlot() = store ? std::move(store) : OpenInMemory();
  ChangeCount().fetch_add(1, std::memory_order_relaxed);
}

uint64_t SettingsStore::Changes() { return ChangeCount().load(std::memory_order_relaxed); }

}  // namespace pc
