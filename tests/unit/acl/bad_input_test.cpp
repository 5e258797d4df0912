// Any bytes as command name, label or origin give a verdict; the sanitizer build runs this too.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "pello/acl/access_check.h"
#include "tests/unit/acl/table_fixture.h"

namespace {

using pello::acl::decide_command_access;
using pello::acl::Origin;

// Gives 0 to max_len bytes, both ends included, so empty strings and embedded NULs turn up. The
// distribution draws int because the standard does not allow it for character types, hence the
// cast.
std::string random_bytes(std::mt19937& rng, size_t max_len) {
  std::uniform_int_distribution<size_t> len(0, max_len);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string s(len(rng), '\0');
  for (char& c : s) c = static_cast<char>(byte(rng));
  return s;
}

// Random bytes spliced into plausible texts, so that parsers get past their first check.
std::string mutate(std::mt19937& rng, std::string base) {
  // The upper bound is base.size() itself, which is a valid place for insert and appends the bytes
  // at the end.
  std::uniform_int_distribution<size_t> at(0, base.size());
  base.insert(at(rng), random_bytes(rng, 6));
  return base;
}

TEST(BadInput, AnyBytesGiveAVerdict) {
  const auto& table = app_access_table();
  // The fixed seed makes a failing round come back when the same build runs again.
  std::mt19937 rng(12345);
  const std::string commands[] = {"plugin:window|title", "tts_speak", "plugin:", "plugin:|"};
  const std::string origins[] = {"https://app.quvel.io/", "https://[::1]:99999/", "https://%zz.quvel.io",
                                 "https://xn--.quvel.io/", "pello://localhost"};
  const std::string labels[] = {"main", "quvel-battle-*", "private-"};
  for (int i = 0; i < 3000; ++i) {
    const std::string command = i % 2 ? random_bytes(rng, 40) : mutate(rng, commands[i % 4]);
    const std::string window = i % 3 ? random_bytes(rng, 20) : mutate(rng, labels[i % 3]);
    const std::string address = i % 2 ? mutate(rng, origins[i % 5]) : random_bytes(rng, 60);
    // Every seventh round counts as local whatever the address says, so the local path gets odd
    // names and labels too.
    const Origin origin = i % 7 == 0 ? Origin::local() : pello::acl::classify_origin(address);
    const auto verdict = decide_command_access(table, command, window, window, origin);
    // No particular verdict is expected, since a splice of zero bytes can leave a permitted
    // command intact. What must hold is that a refusal text is present exactly when the call is
    // refused.
    EXPECT_EQ(verdict.allowed, verdict.refusal.empty());
    if (!verdict.allowed) {
      // The text repeats the name byte for byte, NULs and invalid UTF-8 included.
      EXPECT_EQ(verdict.refusal, "Command " + command + " not allowed by ACL");
    }
  }
}

TEST(BadInput, EmbeddedNulAndHugeNamesAreRefused) {
  const auto& table = app_access_table();
  // The length is given because the plain constructor would stop at the NUL and yield "tts_speak",
  // which is allowed here: 9 letters, the NUL and the x make 11.
  const std::string with_nul("tts_speak\0x", 11);
  const auto verdict = decide_command_access(table, with_nul, "main", "main", Origin::remote("https://app.quvel.io"));
  EXPECT_FALSE(verdict.allowed);
  EXPECT_EQ(verdict.refusal, "Command " + with_nul + " not allowed by ACL");

  // About a million characters, used as name, labels and address at once.
  const std::string huge(1 << 20, 'a');
  EXPECT_FALSE(decide_command_access(table, huge, huge, huge, Origin::remote(huge)).allowed);
  // Without a slash the letters run on from the host name and make it a different host.
  EXPECT_FALSE(
      decide_command_access(table, "tts_speak", "main", "main", Origin::remote("https://app.quvel.io" + huge)).allowed);
  // A long path on the panel host still fits.
  EXPECT_TRUE(decide_command_access(table, "tts_speak", "main", "main", Origin::remote("https://app.quvel.io/" + huge))
                  .allowed);
}

}  // namespace
