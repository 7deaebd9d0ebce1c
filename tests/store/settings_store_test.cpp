/*
 * Exercises a settings store kept in a SQLite file: typed values, reopening, damaged files, a
 * second process, read-only folders, failed commits and the fallback to memory. A test typically
 * opens the store in its own temporary folder, writes, closes it and opens it again, because only
 * a new opening shows what reached the disk. The store's mode and the log tell how an opening
 * went; taking log lines empties the log, so the order of those checks matters. Two tests fork a
 * child, which reports through a pipe or its exit status, since expectations failing there would
 * not reach the parent.
 */
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

namespace fs = std::filesystem;
using pc::SettingsStore;
using pc::StoredValue;
using pc::StoreMode;

namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "pc_store_XXXXXX").string();
    // mkdtemp() writes the unique name over the X's in place, so it needs a mutable buffer.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    file_ = dir_ / "sub" / "settings.db";  // the folder "sub" does not exist yet
    // Drops lines left by earlier tests, which would otherwise be counted in this one.
    pc::log::TakeLines();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Lines of `level` logged since the last call, containing `part`.
  static int Logged(pc::log::Level level, std::string_view part) {
    // TakeLines() hands over all lines, so those that do not match are gone as well: a second call
    // for the same event under another level finds nothing.
    int n = 0;
    for (const auto& line : pc::log::TakeLines())
      if (line.level == level && line.text.find(part) != std::string::npos) ++n;
    return n;
  }
  // Counts databases only; the -wal and -shm files moved along with one share its prefix. The
  // folder must exist, or the iterator throws.
  std::vector<fs::path> MovedAside() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(file_.parent_path()))
      if (e.path().filename().string().starts_with("settings.db.damaged-") &&
          !e.path().filename().string().ends_with("-shm") && !e.path().filename().string().ends_with("-wal"))
        out.push_back(e.path());
    return out;
  }
  static fs::path WithSuffix(const fs::path& p, const std::string& suffix) { return p.string() + suffix; }
  static std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Takes the exact bytes of the damaged file, already in place at file_, and checks that the
  // store starts empty, works, and leaves those bytes beside it.
  void ExpectFreshAfterDamage(const std::string& damagedBytes) {
    auto store = SettingsStore::OpenFile(file_);
    EXPECT_EQ(store->Mode(), StoreMode::ReadWrite);
    EXPECT_EQ(store->GetInt("Cash", 5000), 5000);
    // The truncated database did hold key7, so this shows that nothing is carried over from the
    // damaged file.
    EXPECT_FALSE(store->Find("key7"));
    EXPECT_EQ(Logged(pc::log::Level::Error, "damaged"), 1);
    const auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), damagedBytes);  // kept, byte for byte
    store->SetInt("Activity", 2);
    // Closed before reopening, because a second store on the same file in one process gets
    // read-only mode.
    store.reset();
    EXPECT_EQ(SettingsStore::OpenFile(file_)->GetInt("Activity", 0), 2);  // the fresh file works
    // An empty part matches any text: no error at all since the "damaged" one was taken above.
    EXPECT_EQ(Logged(pc::log::Level::Error, ""), 0);
  }

  fs::path dir_;
  fs::path file_;
};

TEST_F(SettingsStoreTest, TypedValuesDefaultsAndMismatch) {
  auto store = SettingsStore::OpenInMemory();
  EXPECT_EQ(store->Mode(), StoreMode::InMemory);
  EXPECT_EQ(store->GetInt("Cash", 5000), 5000);
  EXPECT_EQ(store->GetFloat("Sound", 1.0f), 1.0f);
  EXPECT_EQ(store->GetString("CurrentKey", ""), "");
  EXPECT_FALSE(store->Find("Cash"));

  store->SetInt("Quality", 4);
  store->SetFloat("Sound", 0.35f);
  store->SetString("Door7", "red");
  EXPECT_EQ(store->GetInt("Quality", 2), 4);
  EXPECT_EQ(store->GetFloat("Sound", 1.0f), 0.35f);
  EXPECT_EQ(store->GetString("Door7", ""), "red");
  // A key read under another type gives the default.
  EXPECT_EQ(store->GetFloat("Quality", 9.5f), 9.5f);
  EXPECT_EQ(store->GetInt("Sound", 7), 7);
  EXPECT_EQ(store->GetString("Quality", "d"), "d");
  EXPECT_EQ(store->GetInt("Door7", -1), -1);
  // A write replaces the value whatever its type.
  store->SetString("Quality", "high");
  EXPECT_EQ(store->GetInt("Quality", 2), 2);
  const auto found = store->Find("Quality");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->type, StoredValue::Type::Text);
  EXPECT_EQ(found->text, "high");
  EXPECT_TRUE(pc::log::TakeLines().empty());  // an in-memory store by choice does not complain
}

TEST_F(SettingsStoreTest, ValuesSurviveReopenAndFloatsAreExact) {
  // Values that a detour through decimal text or a loose comparison could lose: negative zero, the
  // smallest denormal and the largest finite float among them.
  const float floats[] = {0.35f, 0.1f, 1.0f / 3.0f, -0.0f, 1e-45f, 3.4028235e38f};
  {
    auto store = SettingsStore::OpenFile(file_);
    EXPECT_EQ(store->Mode(), StoreMode::ReadWrite);
    store->SetFloat("Sound", 0.35f);
    for (size_t i = 0; i < std::size(floats); ++i) store->SetFloat("f" + std::to_string(i), floats[i]);
    store->SetInt("min", INT32_MIN);
    store->SetInt("max", INT32_MAX);
    // The length is given because construction from a plain literal would stop at the NUL: h, two
    // bytes for the accented letter, l, l, o, NUL, x make 8.
    store->SetString("text", std::string("h\xC3\xA9llo\0x", 8));  // UTF-8 with an embedded NUL
    store->SetString("empty", "");
    store->SetInt("Cash", 1);
    store->SetInt("Cash", 2);  // the last write wins
  }
  auto store = SettingsStore::OpenFile(file_);
  EXPECT_EQ(store->Mode(), StoreMode::ReadWrite);
  EXPECT_EQ(store->GetFloat("Sound", 1.0f), 0.35f);
  for (size_t i = 0; i < std::size(floats); ++i) {
    const float got = store->GetFloat("f" + std::to_string(i), 99.0f);
    // Compared as bytes, since == takes -0.0f and 0.0f for equal.
    EXPECT_EQ(std::memcmp(&got, &floats[i], sizeof got), 0) << i;  // bit for bit
  }
  EXPECT_EQ(store->GetInt("min", 0), INT32_MIN);
  EXPECT_EQ(store->GetInt("max", 0), INT32_MAX);
  EXPECT_EQ(store->GetString("text", ""), std::string("h\xC3\xA9llo\0x", 8));
  ASSERT_TRUE(store->Find("empty"));
  EXPECT_EQ(store->GetString("empty", "d"), "");
  EXPECT_EQ(store->GetInt("Cash", 5000), 2);
  // The type is stored with the value: a float is still not readable as an int after reopening.
  EXPECT_EQ(store->GetInt("Sound", 5), 5);
  EXPECT_TRUE(pc::log::TakeLines().empty());
  EXPECT_TRUE(MovedAside().empty());
}

TEST_F(SettingsStoreTest, GarbageFileIsMovedAsideAndPlayGoesOnWithDefaults) {
  fs::create_directories(file_.parent_path());
  std::string garbage;
  // A fixed pattern, the same on every run, which does not begin with SQLite's file header.
  for (int i = 0; i < 5000; ++i) garbage.push_back(static_cast<char>((i * 7919) % 251));
  // The temporary stream closes at the end of the statement, so all bytes are on file before the
  // store opens it.
  std::ofstream(file_, std::ios::binary) << garbage;
  ExpectFreshAfterDamage(garbage);
}

TEST_F(SettingsStoreTest, TruncatedDatabaseIsMovedAside) {
  {
    auto store = SettingsStore::OpenFile(file_);
    // 300 values of 60 characters are 18,000 bytes before any overhead, enough for the size check
    // below.
    for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(60, 'x'));
  }
  const std::string whole = ReadAll(file_);
  ASSERT_GT(whole.size(), 16384u);
  // The first half still begins with a valid header; the damage is in the missing pages, unlike
  // the garbage file, which fails from its first byte.
  const std::string half = whole.substr(0, whole.size() / 2);
  std::ofstream(file_, std::ios::binary | std::ios::trunc) << half;
  ExpectFreshAfterDamage(half);
}

TEST_F(SettingsStoreTest, FileHeldByAnotherRunningCopyIsUsedReadOnlyAndNeverMovedAside) {
  // "ready" tells the parent that the child has the store open; "quit" gets no data and just keeps
  // the child waiting.
  int ready[2], quit[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(quit), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {  // the other running copy of the game
    auto store = SettingsStore::OpenFile(file_);
    store->SetFloat("Sound", 0.5f);
    const char ok = store->Mode() == StoreMode::ReadWrite ? 'y' : 'n';
    (void)!write(ready[1], &ok, 1);
    char c;
    (void)!read(quit[0], &c, 1);  // holds the store until the parent kills it
    // _exit() skips destructors and the rest of the test run, which belong to the parent; a
    // TearDown() here would delete the shared folder.
    _exit(0);
  }
  struct Reaper {  // the child never outlives the test, whatever fails
    pid_t pid;
    int fds[4];
    ~Reaper() {
      // The pid is set to -1 once the child has been reaped by hand. kill() with -1 would signal
      // every process it may reach, hence the guard.
      if (pid > 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
      for (int fd : fds) close(fd);
    }
  } reaper{child, {ready[0], ready[1], quit[0], quit[1]}};
  char ok = 0;
  // Blocks until the child has opened the store and written to it, so the parent is sure to come
  // second.
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');

  const auto start = std::chrono::steady_clock::now();
  auto store = SettingsStore::OpenFile(file_);
  // Finding the file taken must not hold up the start of the game by waiting long for the lock.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  EXPECT_EQ(store->Mode(), StoreMode::ReadOnly);
  EXPECT_EQ(Logged(pc::log::Level::Warning, "another running copy"), 1);
  EXPECT_EQ(store->GetFloat("Sound", 1.0f), 0.5f);  // the owner's values are read
  // This run's writes stay in memory, with one warning per key.
  store->SetInt("Quality", 4);
  store->SetInt("Quality", 0);
  EXPECT_EQ(store->GetInt("Quality", 2), 0);
  EXPECT_EQ(Logged(pc::log::Level::Warning, "not saved"), 1);
  // A second copy in this same process is turned away the same way.
  EXPECT_EQ(SettingsStore::OpenFile(file_)->Mode(), StoreMode::ReadOnly);
  store.reset();

  // The owner dies without closing anything: its lock goes with it, nothing is lost or moved.
  kill(child, SIGKILL);
  // Waits until the child is really gone, so its lock has been released before the file is opened
  // again.
  waitpid(child, nullptr, 0);
  reaper.pid = -1;
  store = SettingsStore::OpenFile(file_);
  EXPECT_EQ(store->Mode(), StoreMode::ReadWrite);
  EXPECT_EQ(store->GetFloat("Sound", 1.0f), 0.5f);
  // The default comes back: this run's 4 and 0 for Quality lived in memory and went with the
  // store.
  EXPECT_EQ(store->GetInt("Quality", 2), 2);
  EXPECT_TRUE(MovedAside().empty());
  EXPECT_EQ(Logged(pc::log::Level::Error, ""), 0);
}

TEST_F(SettingsStoreTest, AHealthyDatabaseInAReadOnlyFolderIsReadWithAWarning) {
  // The temporary store closes at the end of the statement, which clears away the shared-memory
  // file checked for below.
  SettingsStore::OpenFile(file_)->SetInt("UnlockedActivity", 2);
  // mkdtemp() makes the folder for its owner alone; the child may run as another user and has to
  // pass through it.
  fs::permissions(dir_, fs::perms(0755));
  fs::permissions(file_.parent_path(), fs::perms(0555));  // no new files (lock, shared memory) here
  fs::permissions(file_, fs::perms(0444));
  ASSERT_FALSE(fs::exists(WithSuffix(file_, "-shm")));
  // Root writes anywhere: the check runs as an ordinary user in a child process then.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first: once the user id is given up, the process may no longer change its
    // group.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    // The fork copied the parent's pending log lines, which would blur the count of warnings.
    pc::log::TakeLines();
    auto store = SettingsStore::OpenFile(file_);
    // Each failed check sets its own bit, so one exit status can report several: 6 means both
    // value and warning were wrong.
    int status = 0;
    if (store->Mode() != StoreMode::ReadOnly) status |= 1;
    if (store->GetInt("UnlockedActivity", 0) != 2) status |= 2;
    if (Logged(pc::log::Level::Warning, "will not be saved") != 1) status |= 4;
    store->SetInt("UnlockedActivity", 3);  // kept for this run only
    if (store->GetInt("UnlockedActivity", 0) != 3) status |= 8;
    _exit(status);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1 mode, 2 value, 4 warning, 8 write in memory, 10 no user to run as";
  // Makes the folder writable again; an ordinary user could not delete its contents in TearDown()
  // otherwise.
  fs::permissions(file_.parent_path(), fs::perms(0755));
  EXPECT_EQ(SettingsStore::OpenFile(file_)->GetInt("UnlockedActivity", 0), 2);  // nothing was changed
}

TEST_F(SettingsStoreTest, FailedCommitWarnsAndKeepsTheValueForThisRun) {
  auto store = SettingsStore::OpenFile(file_);
  store->SetInt("Activity", 1);
  sqlite3* other = nullptr;  // something else holding the database's write lock
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  // Takes the write lock through a separate connection, so the store's next commit fails although
  // the store itself is open for writing.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->SetInt("Activity", 2);
  EXPECT_EQ(store->GetInt("Activity", 0), 2);
  EXPECT_EQ(Logged(pc::log::Level::Warning, "not saved"), 1);
  // Releases the lock before the file is opened again.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  store.reset();
  // The last value committed was 1; the 2 was visible in the run that wrote it and ended with it.
  EXPECT_EQ(SettingsStore::OpenFile(file_)->GetInt("Activity", 0), 1);
}

TEST_F(SettingsStoreTest, UnusablePathFallsBackToMemory) {
  // A plain file where a folder is needed defeats even root, which permission bits would not.
  std::ofstream(dir_ / "plain") << "x";
  auto store = SettingsStore::OpenFile(dir_ / "plain" / "settings.db");  // parent is a file
  EXPECT_EQ(store->Mode(), StoreMode::InMemory);
  EXPECT_EQ(Logged(pc::log::Level::Warning, "settings store"), 1);
  store->SetInt("Cash", 3);
  EXPECT_EQ(store->GetInt("Cash", 5000), 3);
}

TEST_F(SettingsStoreTest, ActiveStoreIsInMemoryUntilOneIsInstalled) {
  // The active store is shared by the whole process, so one left by another test is dropped first.
  SettingsStore::SetActive(nullptr);
  EXPECT_EQ(SettingsStore::Active().Mode(), StoreMode::InMemory);
  SettingsStore::SetActive(SettingsStore::OpenFile(file_));
  EXPECT_EQ(SettingsStore::Active().Mode(), StoreMode::ReadWrite);
  SettingsStore::Active().SetInt("Activity", 1);
  SettingsStore::SetActive(nullptr);  // closes the file
  // Activity was written to the file, so the new in-memory store does not know it.
  EXPECT_EQ(SettingsStore::Active().GetInt("Activity", 0), 0);
  EXPECT_EQ(SettingsStore::OpenFile(file_)->GetInt("Activity", 0), 1);
}

}  // namespace
