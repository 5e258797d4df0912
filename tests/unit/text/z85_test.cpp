#include "pello/text/z85.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using pello::text::z85_decode;
using pello::text::z85_encode;

const std::string kHelloBytes = "\x86\x4F\xD2\x6F\xB5\x59\xF7\x5B";

TEST(Z85, ReferenceVector) {
  auto encoded = z85_encode(kHelloBytes);
  ASSERT_TRUE(encoded.ok());
  EXPECT_EQ(*encoded, "HelloWorld");
  auto decoded = z85_decode("HelloWorld");
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(*decoded, kHelloBytes);
}

TEST(Z85, EdgeValues) {
  EXPECT_EQ(*z85_encode(""), "");
  EXPECT_EQ(*z85_encode(std::string(4, '\0')), "00000");
  EXPECT_EQ(*z85_encode(std::string(4, '\xFF')), "%nSc0");
  EXPECT_EQ(*z85_decode("%nSc0"), std::string(4, '\xFF'));
}

TEST(Z85, SixteenBytesGiveTwentyCharacters) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    std::string bytes(16, '\0');
    for (char& b : bytes) b = static_cast<char>(rng() & 0xFF);
    auto encoded = z85_encode(bytes);
    ASSERT_TRUE(encoded.ok());
    ASSERT_EQ(encoded->size(), 20u);
    auto decoded = z85_decode(*encoded);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded, bytes);
  }
}

TEST(Z85, RejectsBadInput) {
  EXPECT_FALSE(z85_encode("abc").ok());
  EXPECT_FALSE(z85_encode("abcde").ok());
  EXPECT_FALSE(z85_decode("Hell").ok());
  EXPECT_FALSE(z85_decode("Hello World").ok());  // length 11
  EXPECT_FALSE(z85_decode("Hel o").ok());        // space is not in the alphabet
  EXPECT_FALSE(z85_decode("Hel\"o").ok());
  EXPECT_FALSE(z85_decode(std::string("Hel\0o", 5)).ok());
  EXPECT_FALSE(z85_decode("%nSc1").ok());  // 2^32, one above the largest group
  EXPECT_FALSE(z85_decode("#####").ok());
}

}  // namespace
