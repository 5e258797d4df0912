// The four exchanges against the fake platform on 127.0.0.1:443 under the production host name.
#include <chrono>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "shared_signin/exchanges.h"
#include "shared_signin/http_client.h"
#include "test_support.h"

namespace {

using namespace shared_signin;
using nlohmann::json;
using signin_test::fake_requests_to;
using signin_test::fake_route;
using signin_test::header_of;

// Sends each exchange through the real HTTP client to the fake platform and checks both
// directions: how an answer is sorted into ok, refused, unavailable or bad-reply, and which bytes
// the request carried. A test first sets a route for a path, then makes the call, then reads back
// the recorded requests. The three exchanges that return something share the kExchanges table,
// which turns each result into a text that can be compared directly. Logout has no outcome to
// compare and is checked through its requests alone. SetUp clears the fake platform, so request
// counts start from zero in each test.
constexpr const char* kRefresh = "/api/auth/refresh";
constexpr const char* kTicket = "/api/sso/ticket";
constexpr const char* kRedeem = "/api/sso/client-session";
constexpr const char* kLogout = "/api/auth/logout";

// The extra member here, like the user's name in the redeem sample, has to be ignored.
const std::string kGoodRefresh = R"({"token":"acc","refreshToken":"ref","extra":1})";
// Sixteen characters, the shortest ticket these tests see accepted; one of 15 is among the bad
// fields further down.
const std::string kGoodTicket = R"({"ticket":"0123456789abcdef"})";
const std::string kGoodRedeem = R"({"user":{"id":"u1","name":"n"},"token":"acc","refreshToken":"ref"})";

// Outcome as text: "ok" or the NetError kind.
std::string kind_text(const NetError& e) {
  // Without a default branch the compiler can warn when a new kind is not handled. The question
  // mark after the switch matches no expected text.
  switch (e.kind) {
    case NetError::Kind::refused: return "refused";
    case NetError::Kind::unavailable: return "unavailable";
    case NetError::Kind::bad_reply: return "bad-reply";
  }
  return "?";
}

// Couples a path with a call that already holds its sample argument, so a loop can set the route
// and run the matching exchange.
struct Exchange {
  const char* path;
  std::function<std::string(const SigninHttpClient&)> call;
};

// The order matters: tests use index 0 for refresh, 1 for ticket and 2 for redeem, and parallel
// arrays follow it.
const Exchange kExchanges[] = {
    {kRefresh,
     [](const SigninHttpClient& c) {
       auto r = request_refresh(c, "RT");
       return r.ok() ? "ok:" + r.value().token + "/" + r.value().refresh_token : kind_text(r.error());
     }},
    {kTicket,
     [](const SigninHttpClient& c) {
       auto r = request_ticket(c, "AT");
       return r.ok() ? "ok:" + r.value() : kind_text(r.error());
     }},
    {kRedeem,
     [](const SigninHttpClient& c) {
       auto r = redeem_ticket(c, "TK");
       return r.ok() ? "ok:" + r.value().user_id + "/" + r.value().token + "/" + r.value().refresh_token
                     : kind_text(r.error());
     }},
};

class Exchanges : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(signin_test::in_private_env()) << "run inside tests/harness/qenv.py";
    signin_test::fake_reset();
  }
  SigninHttpClient client_ = signin_http_client();
};

TEST_F(Exchanges, ClientSettings) {
  ASSERT_TRUE(client_.connect_timeout.has_value());
  EXPECT_EQ(*client_.connect_timeout, std::chrono::milliseconds(4000));
  EXPECT_EQ(client_.request_timeout, std::chrono::milliseconds(8000));
  EXPECT_EQ(client_.user_agent, "QuvelDesktop-Signin/0.1.0");
}

// Refused and unavailable statuses come back at once: the body (stalled here) is not read.
TEST_F(Exchanges, StatusClasses) {
  struct Case {
    int status;
    const char* expect;
  };
  const Case cases[] = {{401, "refused"},     {403, "refused"},     {400, "unavailable"}, {404, "unavailable"},
                        {429, "unavailable"}, {500, "unavailable"}, {503, "unavailable"}, {302, "unavailable"},
                        {300, "unavailable"}, {999, "unavailable"}};
  // Three exchanges times ten statuses gives thirty stalled answers, so each must be quick for the
  // test to end in reasonable time.
  for (const Exchange& ex : kExchanges) {
    for (const Case& c : cases) {
      fake_route(ex.path, {{"status", c.status},
                           {"stall", "body"},
                           {"body", "{}"},
                           {"stall_bytes", 1},
                           {"headers", json::array({json::array({"Location", "https://app.quvel.io/elsewhere"})})}});
      // The limit of 3 seconds lies well below the request timeout of 8 seconds. A client that
      // waited for the stalled body would run into that timeout and fail here, even if it returned
      // the right kind.
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(ex.call(client_), c.expect) << ex.path << " " << c.status;
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << ex.path << " " << c.status;
    }
  }
  // Each answer carried a Location header, but only a followed redirect would produce a request
  // for that path.
  EXPECT_TRUE(fake_requests_to("/elsewhere").empty()) << "redirects are not followed";
}

TEST_F(Exchanges, SuccessStatusesGoOnToTheBody) {
  // Both arrays are in the order of kExchanges.
  const std::string good[] = {kGoodRefresh, kGoodTicket, kGoodRedeem};
  const std::string expect[] = {"ok:acc/ref", "ok:0123456789abcdef", "ok:u1/acc/ref"};
  for (int i = 0; i < 3; ++i) {
    for (int status : {200, 201, 299}) {
      fake_route(kExchanges[i].path, {{"status", status}, {"body", good[i]}});
      EXPECT_EQ(kExchanges[i].call(client_), expect[i]) << status;
    }
    // Status 204 belongs to the success class, so the result comes from parsing the body:
    // bad-reply, not unavailable.
    fake_route(kExchanges[i].path, {{"status", 204}, {"body", ""}});
    EXPECT_EQ(kExchanges[i].call(client_), "bad-reply") << "an empty body is not JSON";
  }
}

TEST_F(Exchanges, BodiesThatAreNotJsonOrLackFields) {
  // Each body must fail for all three exchanges, so the near misses carry the fields of more than
  // one. The last entry, 100000 opening brackets, also checks that very deep nesting ends as an
  // ordinary bad reply.
  const std::string common_bad[] = {
      "<html><body>maintenance</body></html>",
      "[]",
      R"(["token","refreshToken","ticket"])",
      "null",
      "\"text\"",
      "42",
      "{",
      R"({"token":"a"} trailing)",
      "\xEF\xBB\xBF{}",
      // Good for every exchange but for what follows the NUL.
      R"({"token":"a","refreshToken":"b","ticket":"0123456789abcdef","user":{"id":"u1"}})" +
          std::string("\0garbage", 8),
      "{\"token\":\"\xFF\",\"refreshToken\":\"b\",\"ticket\":"
      "\"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\"}",
      std::string(100000, '['),
  };
  for (const Exchange& ex : kExchanges) {
    for (const std::string& body : common_bad) {
      // Sent as base64 because some bodies hold a NUL or bytes that are not UTF-8, which the JSON
      // route description cannot carry as text.
      fake_route(ex.path, {{"status", 200}, {"body_b64", signin_test::base64(body)}});
      EXPECT_EQ(ex.call(client_), "bad-reply") << ex.path << " " << body.substr(0, 60);
    }
  }
  // Here each body is wrong for one exchange only, so it is paired with its path: a missing field,
  // a wrong type, different letter case, or an id outside the user object.
  const std::pair<const char*, std::string> field_cases[] = {
      {kRefresh, R"({"token":"a"})"},
      {kRefresh, R"({"refreshToken":"b"})"},
      {kRefresh, R"({"token":1,"refreshToken":"b"})"},
      {kRefresh, R"({"token":"a","refreshToken":null})"},
      {kRefresh, R"({"Token":"a","refreshtoken":"b"})"},
      {kTicket, R"({"ticket":"0123456789abcde"})"},  // 15 bytes
      {kTicket, R"({"ticket":0})"},
      {kTicket, R"({"tickets":"0123456789abcdef"})"},
      {kRedeem, R"({"user":{"id":7},"token":"a","refreshToken":"b"})"},
      {kRedeem, R"({"user":{"id":""},"token":"a","refreshToken":"b"})"},
      {kRedeem, R"({"user":"u1","token":"a","refreshToken":"b"})"},
      {kRedeem, R"({"user":{"id":"u1"},"refreshToken":"b"})"},
      {kRedeem, R"({"user":{"id":"u1"},"token":"a"})"},
      {kRedeem, R"({"id":"u1","token":"a","refreshToken":"b"})"},
  };
  for (const auto& [path, body] : field_cases) {
    fake_route(path, {{"status", 200}, {"body", body}});
    for (const Exchange& ex : kExchanges) {
      // One side is made a std::string so that the characters are compared, not the two pointers.
      if (std::string(ex.path) == path) {
        EXPECT_EQ(ex.call(client_), "bad-reply") << path << " " << body;
      }
    }
  }
  // Lengths and characters of the tokens are not judged here.
  fake_route(kTicket, {{"status", 200}, {"body", R"({"ticket":"0123456789abcdef","x":[]})"}});
  EXPECT_EQ(kExchanges[1].call(client_), "ok:0123456789abcdef");
  fake_route(kRedeem, {{"status", 200}, {"body", R"({"user":{"id":"u"},"token":"","refreshToken":" x "})"}});
  // The user id is "u", the token is empty and the refresh token is " x ", which joined with
  // slashes gives "u// x ". Blanks are kept, not trimmed.
  EXPECT_EQ(kExchanges[2].call(client_), "ok:u// x ");
  fake_route(kRefresh, {{"status", 200}, {"body", " {\"refreshToken\":\"r\",\"token\":\"\\u00fc\"} \n"}});
  EXPECT_EQ(kExchanges[0].call(client_), "ok:\xC3\xBC/r");
}

TEST_F(Exchanges, AnswersThatAreNotHttpAreUnavailable) {
  // The explicit length of 4 is needed because the last text begins with a NUL, at which a plain
  // literal would end.
  for (const std::string& raw : {std::string("garbage\r\n\r\n"), std::string(""), std::string("HTTP/1.1 abc\r\n\r\n"),
                                 std::string("\x00\x01\x02\xff", 4)}) {
    fake_route(kRefresh, {{"raw_b64", signin_test::base64(raw)}});
    EXPECT_EQ(kExchanges[0].call(client_), "unavailable") << raw;
  }
  // A body cut short by the server is a bad reply.
  fake_route(kRefresh, {{"raw_b64", signin_test::base64("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n{\"token\"")}});
  // The header promises 50 bytes and only 8 follow. The status 200 was already read, so the
  // failure counts against the body and not as unavailable.
  EXPECT_EQ(kExchanges[0].call(client_), "bad-reply");
}

TEST_F(Exchanges, RequestsCarryExactBodiesAndHeaders) {
  // The first refresh answer sets a cookie; the second refresh exists to show that it is not sent
  // back.
  fake_route(kRefresh,
             {{"body", kGoodRefresh}, {"headers", json::array({json::array({"Set-Cookie", "sid=1; Path=/"})})}});
  fake_route(kTicket, {{"body", kGoodTicket}});
  fake_route(kRedeem, {{"body", kGoodRedeem}});
  fake_route(kLogout, {{"status", 204}});
  ASSERT_TRUE(request_refresh(client_, "r/e+f=").ok());
  ASSERT_TRUE(request_refresh(client_, "again").ok());
  ASSERT_TRUE(request_ticket(client_, "acc.tok-en").ok());
  // The quote and the backslash must arrive escaped in the body, which a request pasted together
  // from plain text would get wrong.
  ASSERT_TRUE(redeem_ticket(client_, "t\"k\\").ok());
  request_logout(client_, "logout-token");

  const std::pair<const char*, std::string> expected[] = {
      {kRefresh, R"({"refreshToken":"r/e+f="})"},
      {kTicket, R"({"panel":"ulvo-desktop"})"},
      {kRedeem, R"({"ticket":"t\"k\\"})"},
      {kLogout, R"({"everywhere":true,"refreshToken":"logout-token"})"},
  };
  for (const auto& [path, body] : expected) {
    auto requests = fake_requests_to(path);
    ASSERT_FALSE(requests.empty()) << path;
    const json& r = requests.front();
    EXPECT_EQ(r.at("method"), "POST");
    EXPECT_EQ(r.at("target"), path);
    EXPECT_EQ(r.at("body"), body);
    EXPECT_EQ(header_of(r, "Host"), "app.quvel.io");
    EXPECT_EQ(header_of(r, "User-Agent"), "QuvelDesktop-Signin/0.1.0");
    EXPECT_EQ(header_of(r, "Content-Type"), "application/json");
    EXPECT_EQ(header_of(r, "Cookie"), std::nullopt);
    EXPECT_EQ(header_of(r, "Expect"), std::nullopt);
    // Only the ticket exchange may carry the header; the others put their token or ticket in the
    // body.
    EXPECT_EQ(header_of(r, "Authorization").has_value(), std::string(path) == kTicket);
  }
  EXPECT_EQ(header_of(fake_requests_to(kTicket).front(), "Authorization"), "Bearer acc.tok-en");
  auto refreshes = fake_requests_to(kRefresh);
  ASSERT_EQ(refreshes.size(), 2u);
  EXPECT_EQ(header_of(refreshes[1], "Cookie"), std::nullopt) << "no cookies kept";
}

TEST_F(Exchanges, LongBodiesGoWhole) {
  // Long texts in both directions: 4096 bytes in the request and 300000 in the answer's token,
  // each checked for its full length or content.
  const std::string token(4096, 'a');
  fake_route(kRefresh, {{"body", R"({"token":")" + std::string(300000, 'x') + R"(","refreshToken":"r"})"}});
  auto r = request_refresh(client_, token);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().token.size(), 300000u);
  EXPECT_EQ(fake_requests_to(kRefresh).front().at("body"), R"({"refreshToken":")" + token + R"("})");
}

TEST_F(Exchanges, AccessTokenWithControlCharacterIsNeverSent) {
  fake_route(kTicket, {{"body", kGoodTicket}});
  // A line break in the token could otherwise start a header of its own, as in the first text. The
  // last one needs its length of 3 to keep the NUL inside.
  for (const std::string& token : {std::string("a\r\nX-Injected: 1"), std::string("a\nb"), std::string("a\x01"),
                                   std::string("a\x7f"), std::string("a\0b", 3)}) {
    auto r = request_ticket(client_, token);
    ASSERT_FALSE(r.ok());
    // No request was made, yet the caller sees the same kind as for a platform that cannot be
    // reached.
    EXPECT_EQ(r.error().kind, NetError::Kind::unavailable);
  }
  EXPECT_TRUE(fake_requests_to(kTicket).empty());
  // Texts that are not UTF-8 cannot be written as JSON: the request is not made either.
  EXPECT_EQ(kind_text(request_refresh(client_, "\xFF").error()), "unavailable");
  EXPECT_TRUE(fake_requests_to(kRefresh).empty());
}

TEST_F(Exchanges, CertificateIsVerified) {
  // The test CA's certificate names the platform's hosts, not the address itself.
  auto answer = http_post_json(client_, "https://127.0.0.1/api/auth/refresh", "{}", {});
  EXPECT_FALSE(answer.ok());
  // The connection fails during the TLS handshake, before any request is sent.
  EXPECT_TRUE(fake_requests_to(kRefresh).empty());
}

TEST_F(Exchanges, LogoutIgnoresEveryAnswer) {
  for (int status : {200, 401, 500}) {
    fake_route(kLogout, {{"status", status}, {"body", "not json"}});
    request_logout(client_, "tok");
  }
  fake_route(kLogout, {{"raw_b64", signin_test::base64("junk")}});
  request_logout(client_, "tok");
  // Three statuses and one answer that is not HTTP make four requests. Each call returned
  // normally, and none was repeated.
  EXPECT_EQ(fake_requests_to(kLogout).size(), 4u);
}

}  // namespace
