// The update commands against a real temporary folder (TMPDIR pointed at a test folder).
#include "src/update/updater.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fake_tool_env.h"
#include "tests/support/temp_dir.h"

namespace quvel {
namespace {

namespace fs = std::filesystem;
using quvel::testing::FakeToolEnv;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct Event {
  std::string name, payload;
};

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("TMPDIR")) saved_tmpdir_ = old;
    setenv("TMPDIR", tmp_.c_str(), 1);
  }
  void TearDown() override {
    if (saved_tmpdir_.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", saved_tmpdir_.c_str(), 1);
    }
  }

  fs::path folder() const { return tmp_ / "quvel-update"; }

  pello::Result<std::uint64_t> chunk(std::string_view data) {
    return quvel_update_chunk(slot_, data, [this](std::string_view name, std::string_view payload) {
      events_.push_back({std::string(name), std::string(payload)});
    });
  }

  std::vector<std::string> payloads() const {
    std::vector<std::string> out;
    for (const auto& e : events_) out.push_back(e.payload);
    return out;
  }

  // Every file under the test's TMPDIR.
  std::vector<fs::path> files() const {
    std::vector<fs::path> out;
    for (const auto& entry : fs::recursive_directory_iterator(tmp_)) {
      if (!entry.is_directory()) out.push_back(fs::relative(entry.path(), tmp_));
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  quvel_test::TempDir dir_{"quvel-updater-test-"};
  fs::path tmp_ = dir_.path();
  std::string saved_tmpdir_;
  UpdateSlot slot_;
  std::vector<Event> events_;
};

TEST_F(UpdaterTest, FolderComesFromTmpdirAsItStands) {
  EXPECT_EQ(update_folder(), tmp_ / "quvel-update");
  setenv("TMPDIR", "relative/dir/", 1);
  EXPECT_EQ(update_folder(), fs::path("relative/dir/quvel-update"));
  unsetenv("TMPDIR");
  EXPECT_EQ(update_folder(), fs::path("/tmp/quvel-update"));
}

TEST_F(UpdaterTest, BeginMakesAPrivateFolderAndAnEmptyFile) {
  setenv("TMPDIR", (tmp_ / "missing" / "parent").c_str(), 1);
  auto path = quvel_update_begin(slot_, "..\\Downloads\\Quvel Setup.deb", 4096);
  ASSERT_TRUE(path.ok()) << path.error();
  fs::path expected = tmp_ / "missing" / "parent" / "quvel-update" / "QuvelSetup.deb";
  EXPECT_EQ(*path, expected.string());
  EXPECT_TRUE(fs::is_regular_file(expected));
  EXPECT_EQ(fs::file_size(expected), 0u);

  struct stat info {};
  ASSERT_EQ(lstat(expected.parent_path().c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 077, 0u);
  ASSERT_TRUE(slot_.download.has_value());
  EXPECT_EQ(slot_.download->path, expected);
  EXPECT_EQ(slot_.download->total, 4096u);
  EXPECT_EQ(slot_.download->received, 0u);
}

TEST_F(UpdaterTest, ChunksAppendAndReportProgress) {
  ASSERT_TRUE(quvel_update_begin(slot_, "q.deb", 11).ok());
  EXPECT_EQ(*chunk("aGVsbG8g"), 6u);
  EXPECT_EQ(*chunk(""), 6u);
  EXPECT_EQ(*chunk("d29y\r\nbGQ="), 11u);
  EXPECT_EQ(read_file(folder() / "q.deb"), "hello world");
  EXPECT_EQ(payloads(), (std::vector<std::string>{R"({"received":6,"total":11,"percent":55})",
                                                  R"({"received":6,"total":11,"percent":55})",
                                                  R"({"received":11,"total":11,"percent":100})"}));
  for (const auto& e : events_) EXPECT_EQ(e.name, "quvel://update-progress");
}

TEST_F(UpdaterTest, WithoutTotalEveryEventSaysMinusOne) {
  ASSERT_TRUE(quvel_update_begin(slot_, "q.deb", std::nullopt).ok());
  EXPECT_EQ(*chunk("QUJD"), 3u);
  EXPECT_EQ(payloads(), (std::vector<std::string>{R"({"received":3,"total":0,"percent":-1})"}));
}

TEST_F(UpdaterTest, BeginAgainEmptiesTheFileAndRestartsTheCount) {
  ASSERT_TRUE(quvel_update_begin(slot_, "q.deb", 3).ok());
  ASSERT_TRUE(chunk("QUJD").ok());
  ASSERT_TRUE(quvel_update_begin(slot_, "q.deb", std::nullopt).ok());
  EXPECT_EQ(fs::file_size(folder() / "q.deb"), 0u);
  EXPECT_EQ(slot_.download->received, 0u);
  EXPECT_EQ(slot_.download->total, 0u);

  // Another name replaces the download; the old file stays.
  ASSERT_TRUE(chunk("QQ").ok());
  ASSERT_TRUE(quvel_update_begin(slot_, "other.msi", 1).ok());
  EXPECT_EQ(read_file(folder() / "q.deb"), "A");
  EXPECT_EQ(slot_.download->path, folder() / "other.msi");
}

TEST_F(UpdaterTest, RefusedChunksChangeNothing) {
  auto early = chunk("QUJD");
  ASSERT_FALSE(early.ok());
  EXPECT_EQ(early.error(), "no download in progress");
  EXPECT_FALSE(slot_.download.has_value());

  ASSERT_TRUE(quvel_update_begin(slot_, "q.deb", 0).ok());
  ASSERT_TRUE(chunk("QUJD").ok());
  for (std::string bad : {"QUJD-_", "QU\xC3\xA9", "QUJD!"}) {
    auto result = chunk(bad);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "bad base64");
  }
  EXPECT_EQ(read_file(folder() / "q.deb"), "ABC");
  EXPECT_EQ(slot_.download->received, 3u);
  EXPECT_EQ(events_.size(), 1u);
}

TEST_F(UpdaterTest, FileRemovedBetweenChunks) {
  ASSERT_TRUE(quvel_update_begin(slot_, "q.deb", 0).ok());
  ASSERT_TRUE(chunk("QUJD").ok());
  fs::remove(folder() / "q.deb");
  auto result = chunk("QUJD");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "No such file or directory (os error 2)");
  EXPECT_FALSE(fs::exists(folder() / "q.deb"));  // not created again
  EXPECT_EQ(slot_.download->received, 3u);
  EXPECT_EQ(events_.size(), 1u);

  auto install = quvel_update_install(slot_, AppExit{});
  ASSERT_FALSE(install.ok());
  EXPECT_EQ(install.error(), "incomplete download");
}

TEST_F(UpdaterTest, FailedAppendKeepsTheCount) {
  ASSERT_TRUE(quvel_update_begin(slot_, "q.deb", 0).ok());
  ASSERT_TRUE(chunk("QUJD").ok());
  // A file size limit stands in for a full disk: the write stops part way.
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = saved;
  limit.rlim_cur = 5;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  auto result = chunk("QUJD");
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);

  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "File too large (os error 27)");
  EXPECT_EQ(slot_.download->received, 3u);
  EXPECT_EQ(read_file(folder() / "q.deb"), "ABCAB");  // what was written stays
  EXPECT_EQ(events_.size(), 1u);
}

TEST_F(UpdaterTest, FailedBeginKeepsTheSlot) {
  ASSERT_TRUE(quvel_update_begin(slot_, "q.deb", 9).ok());
  struct Case {
    std::string filename, error;
  } cases[] = {
      {"...", "bad installer name"},
      {std::string(126, 'a') + ".deb", "bad installer name"},
      {"q.zip", "unsupported installer kind"},
  };
  for (const auto& c : cases) {
    auto result = quvel_update_begin(slot_, c.filename, 1);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), c.error);
  }
  EXPECT_EQ(slot_.download->path, folder() / "q.deb");
  EXPECT_EQ(slot_.download->total, 9u);
  EXPECT_EQ(files(), (std::vector<fs::path>{"quvel-update/q.deb"}));
}

TEST_F(UpdaterTest, NameCaseIsKept) {
  auto path = quvel_update_begin(slot_, "Quvel.AppImage", 0);
  ASSERT_TRUE(path.ok());
  EXPECT_EQ(*path, (folder() / "Quvel.AppImage").string());
}

// Plants something in place of the update folder, then checks that begin refuses it and leaves the
// slot and the files as they were.
class UnsafeFolderTest : public UpdaterTest {
 protected:
  void expect_refused(const char* what, const std::function<void()>& plant) {
    ASSERT_TRUE(quvel_update_begin(slot_, "first.deb", 0).ok());
    fs::remove_all(folder());
    plant();
    auto result = quvel_update_begin(slot_, "second.deb", 5);
    ASSERT_FALSE(result.ok()) << what;
    EXPECT_EQ(result.error(), "Permission denied (os error 13)") << what;
    EXPECT_EQ(slot_.download->path, folder() / "first.deb") << what;
    for (const auto& file : files()) EXPECT_NE(file.filename(), "second.deb") << what;
    if (fs::is_symlink(folder())) fs::remove(folder());
  }
};

TEST_F(UnsafeFolderTest, LinksAndFilesAreRefused) {
  fs::path elsewhere = tmp_ / "elsewhere";
  fs::create_directory(elsewhere);
  chmod(elsewhere.c_str(), 0700);
  expect_refused("a symbolic link", [&] { fs::create_directory_symlink(elsewhere, folder()); });
  expect_refused("a plain file", [&] { write_file(folder(), ""); });
}

TEST_F(UnsafeFolderTest, AnotherUsersFolderIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a folder of another user";
  expect_refused("someone else's", [&] {
    fs::create_directory(folder());
    chmod(folder().c_str(), 0700);
    ASSERT_EQ(chown(folder().c_str(), 65534, 65534), 0);
  });
}

TEST_F(UpdaterTest, OwnFolderThatOthersMayEnterIsMadePrivate) {
  for (fs::perms mode : {fs::perms(0755), fs::perms(0703), fs::perms(0777)}) {
    fs::remove_all(folder());
    fs::create_directory(folder());
    fs::permissions(folder(), mode);
    auto path = quvel_update_begin(slot_, "q.deb", 0);
    ASSERT_TRUE(path.ok()) << path.error();
    EXPECT_EQ(fs::status(folder()).permissions() & fs::perms::all, fs::perms(0700));
    EXPECT_TRUE(fs::exists(folder() / "q.deb"));
  }
}

TEST_F(UpdaterTest, LinkInPlaceOfTheFileIsNotFollowed) {
  ASSERT_TRUE(quvel_update_begin(slot_, "first.deb", 0).ok());
  fs::path target = tmp_ / "target";
  write_file(target, "keep");
  fs::create_symlink(target, folder() / "q.deb");
  auto result = quvel_update_begin(slot_, "q.deb", 0);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "Too many levels of symbolic links (os error 40)");
  EXPECT_EQ(read_file(target), "keep");
  EXPECT_EQ(slot_.download->path, folder() / "first.deb");
}

TEST_F(UpdaterTest, InstallChecksTheCounts) {
  auto install = [&] { return quvel_update_install(slot_, AppExit{}); };
  EXPECT_EQ(install().error(), "no download in progress");

  ASSERT_TRUE(quvel_update_begin(slot_, "q.exe", 1000).ok());
  EXPECT_EQ(install().error(), "incomplete download");  // empty

  std::string chunk_1200;
  for (int i = 0; i < 400; ++i) chunk_1200 += "QUJD";
  ASSERT_EQ(*chunk(chunk_1200), 1200u);
  EXPECT_EQ(payloads().back(), R"({"received":1200,"total":1000,"percent":100})");
  EXPECT_EQ(install().error(), "size mismatch");

  // The file no longer matches the count.
  std::ofstream(folder() / "q.exe", std::ios::binary | std::ios::app) << "x";
  EXPECT_EQ(install().error(), "incomplete download");
  ASSERT_TRUE(slot_.download.has_value());  // install never empties the slot
}

// Records the exit requests of an install.
struct ExitLog {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> steps;
  std::chrono::steady_clock::time_point first_at;

  void add(std::string step) {
    std::lock_guard lock(mutex);
    if (steps.empty()) first_at = std::chrono::steady_clock::now();
    steps.push_back(std::move(step));
    changed.notify_all();
  }
  std::vector<std::string> wait_for(std::size_t count, std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, bound, [&] { return steps.size() >= count; });
    return steps;
  }
};

AppExit recording_exit(const std::shared_ptr<ExitLog>& log, bool loop_reachable) {
  return AppExit{
      [log, loop_reachable](int code) {
        log->add("request_exit " + std::to_string(code));
        return loop_reachable;
      },
      [log] { log->add("cleanup"); },
      [log](int code) { log->add("exit_process " + std::to_string(code)); },
  };
}

TEST_F(UpdaterTest, DebIsOpenedAndTheAppEndsAfterwards) {
  FakeToolEnv tools;
  tools.install("xdg-open");
  ASSERT_TRUE(quvel_update_begin(slot_, "Quvel.DEB", 3).ok());
  ASSERT_TRUE(chunk("QUJD").ok());

  auto log = std::make_shared<ExitLog>();
  auto started = std::chrono::steady_clock::now();
  auto result = quvel_update_install(slot_, recording_exit(log, true));
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(*result, (folder() / "Quvel.DEB").string());

  auto calls = tools.wait_for_calls(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].argv, (std::vector<std::string>{"xdg-open", (folder() / "Quvel.DEB").string()}));
  EXPECT_EQ(calls[0].streams[1], quvel::testing::stream_of_path("/dev/null"));
  EXPECT_EQ(calls[0].streams[2], quvel::testing::stream_of_path("/dev/null"));

  auto steps = log->wait_for(1, std::chrono::seconds(10));
  EXPECT_EQ(steps, (std::vector<std::string>{"request_exit 0"}));
  EXPECT_GE(log->first_at - started, std::chrono::milliseconds(900));
}

TEST_F(UpdaterTest, ExeWithoutExecutePermissionDoesNotStart) {
  ASSERT_TRUE(quvel_update_begin(slot_, "q.exe", 0).ok());
  ASSERT_TRUE(chunk("TVqQ").ok());
  auto log = std::make_shared<ExitLog>();
  auto result = quvel_update_install(slot_, recording_exit(log, true));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "Failed to start installer: Permission denied (os error 13)");
  EXPECT_TRUE(log->wait_for(1, std::chrono::milliseconds(1200)).empty());
}

TEST_F(UpdaterTest, AppImageIsMadeExecutableAndRun) {
  fs::path out = tmp_ / "ran";
  std::string script = "#!/bin/sh\nprintf '%s|' \"$0\" \"$#\" > '" + out.string() + "'\n";
  ASSERT_TRUE(quvel_update_begin(slot_, "Quvel.aPpImAgE", script.size()).ok());
  // Hand the script over as one base64 chunk.
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  unsigned buffer = 0, bits = 0;
  for (char byte : script) {
    const auto c = static_cast<unsigned char>(byte);
    buffer = (buffer << 8) | c;
    bits += 8;
    while (bits >= 6) encoded += kAlphabet[(buffer >> (bits -= 6)) & 63];
  }
  if (bits > 0) encoded += kAlphabet[(buffer << (6 - bits)) & 63];
  ASSERT_EQ(*chunk(encoded), script.size());

  auto log = std::make_shared<ExitLog>();
  auto result = quvel_update_install(slot_, recording_exit(log, true));
  ASSERT_TRUE(result.ok()) << result.error();
  fs::path file = folder() / "Quvel.aPpImAgE";
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0755));
  for (int i = 0; i < 1000 && read_file(out).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(read_file(out), file.string() + "|0|");
  EXPECT_EQ(log->wait_for(1, std::chrono::seconds(10)).size(), 1u);
}

TEST(ExitAfterInstall, FallsBackWhenTheLoopIsGone) {
  auto log = std::make_shared<ExitLog>();
  exit_after_install(recording_exit(log, false), std::chrono::milliseconds(0));
  EXPECT_EQ(log->steps, (std::vector<std::string>{"request_exit 0", "cleanup", "exit_process 0"}));

  auto reached = std::make_shared<ExitLog>();
  exit_after_install(recording_exit(reached, true), std::chrono::milliseconds(0));
  EXPECT_EQ(reached->steps, (std::vector<std::string>{"request_exit 0"}));
}

}  // namespace
}  // namespace quvel
