// The blocking HTTPS client of the sign-in exchanges (libcurl over OpenSSL).
//
// Deadlines: the connection (TLS included) within connect_timeout; status and headers within
// request_timeout of the request's start; the body within a fresh request_timeout counted from the
// start of reading it. No cookies are kept, redirects are not followed, nothing is ever logged.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shared_signin/result.h"

namespace shared_signin {

struct SigninHttpClient {
  std::optional<std::chrono::milliseconds> connect_timeout;  // none: the library's own
  std::chrono::milliseconds request_timeout{30000};
  std::string user_agent;  // empty: none of our own
};

// Connect time-out 4 s, request time-out 8 s, User-Agent "QuvelDesktop-Signin/0.1.0"; falls back to
// the plain defaults (no User-Agent, no connect time-out, 30 s) when that client cannot be set up.
SigninHttpClient signin_http_client();

struct NetError {
  enum class Kind { refused, unavailable, bad_reply };
  Kind kind = Kind::unavailable;
};

// One extra request header. Values may be secret (Authorization): they are never logged.
struct HttpHeader {
  std::string name;
  std::string value;
};

struct HttpTransfer;
struct HttpTransferDeleter {
  void operator()(HttpTransfer* t) const;
};

// An answer whose status and headers have arrived and whose body is still to be read.
class HttpAnswer {
 public:
  explicit HttpAnswer(std::unique_ptr<HttpTransfer, HttpTransferDeleter> transfer);
  long status() const;
  // The whole body, or none when it could not be read completely within timeout.
  std::optional<std::string> read_body(std::chrono::milliseconds timeout);

 private:
  std::unique_ptr<HttpTransfer, HttpTransferDeleter> transfer_;
};

// POSTs body with "Content-Type: application/json" and waits for the status within the client's
// request time-out. Fails (with no text: nothing of the transport's errors is shown) when the request
// cannot be made or sent, a header value holds a control character, or no status arrives in time.
Result<HttpAnswer, Done> http_post_json(const SigninHttpClient& client, const std::string& url, std::string body,
                                        const std::vector<HttpHeader>& extra_headers);

// 401/403: refused; other non-2xx: unavailable (body unread); otherwise the body as one JSON value,
// or bad reply when it cannot be read within body_timeout or is not JSON.
Result<nlohmann::json, NetError> read_json_response(HttpAnswer& answer, std::chrono::milliseconds body_timeout);

}  // namespace shared_signin
