#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "shared_signin/signin_dir.h"

namespace shared_signin {
namespace {

// Sets or unsets variables for one test and puts the old values back afterwards.
class EnvGuard {
 public:
  void set(const char* name, const char* value) {
    remember(name);
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvGuard() {
    for (auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  void remember(const char* name) {
    for (auto& s : saved_) {
      if (s.first == name) return;
    }
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(HomeHash, MatchesKnownValues) {
  EXPECT_EQ(home_hash(""), 0x84222325u);
  EXPECT_EQ(home_hash("/root"), 0xd5b83f0au);
  EXPECT_EQ(home_hash("/home/user"), 0x09ba673du);
}

TEST(SigninDir, ChoosesByEnvironment) {
  struct Case {
    const char* signin_dir;
    const char* runtime;
    const char* tmpdir;
    const char* home;
    std::string expected;
  };
  const Case cases[] = {
      {"/x/y", "/run/user/1", "/t", "/root", "/x/y"},
      {"rel/dir", "/run/user/1", "/t", "/root", "rel/dir"},
      {"", "/run/user/1", "/t", "/root", "/run/user/1/quvel-signin-d5b83f0a"},
      {nullptr, "/run/user/1/", "/t", "/home/user", "/run/user/1/quvel-signin-09ba673d"},
      {"", nullptr, "/t", "/root", "/t/quvel-signin-d5b83f0a"},
      {"", "", "/t", "/root", "/t/quvel-signin-d5b83f0a"},
      {nullptr, nullptr, nullptr, "/root", "/tmp/quvel-signin-d5b83f0a"},
      {nullptr, nullptr, "", "/root", "quvel-signin-d5b83f0a"},  // an empty TMPDIR still counts
      {nullptr, nullptr, nullptr, nullptr, "/tmp/quvel-signin-84222325"},
      {nullptr, nullptr, nullptr, "", "/tmp/quvel-signin-84222325"},
      {nullptr, nullptr, nullptr, "/home/\xFF", "/tmp/quvel-signin-84222325"},  // not UTF-8: hashed as empty
      {nullptr, "rel", nullptr, "/root", "rel/quvel-signin-d5b83f0a"},
  };
  for (const Case& c : cases) {
    EnvGuard env;
    env.set("QUVEL_SIGNIN_DIR", c.signin_dir);
    env.set("XDG_RUNTIME_DIR", c.runtime);
    env.set("TMPDIR", c.tmpdir);
    env.set("HOME", c.home);
    EXPECT_EQ(signin_dir(), c.expected);
  }
}

TEST(SigninDir, RawBytesOfTheOverrideAreKept) {
  EnvGuard env;
  env.set("QUVEL_SIGNIN_DIR", "/tmp/\xFF\xFE dir\n");
  EXPECT_EQ(signin_dir(), "/tmp/\xFF\xFE dir\n");
}

}  // namespace
}  // namespace shared_signin
