/*
 * Pins how the sign-in directory follows from the environment: an override is taken as it stands,
 * else a base folder is joined with a name ending in a hash of HOME. The first test fixes the hash
 * by itself, and the paths in the table repeat its values, so a changed hash fails both. Every
 * table row sets all four variables, so that the caller's own environment cannot decide the
 * result.
 */
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "shared_signin/signin_dir.h"
#include "tests/support/env_guard.h"

namespace shared_signin {
namespace {

using test_support::EnvGuard;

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
  // An empty override or runtime folder counts as unset. The hash is padded to eight hex digits,
  // as 09ba673d shows, and a base that already ends in a slash gets no second one.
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
