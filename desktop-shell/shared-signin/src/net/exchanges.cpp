#include "shared_signin/exchanges.h"

#include "shared_signin/settings.h"

namespace shared_signin {
namespace {

using json = nlohmann::json;

// The body's members come out in ascending key order: json objects keep their keys sorted.
Result<HttpAnswer, NetError> send(const SigninHttpClient& client, std::string_view path, const json& body,
                                  const std::vector<HttpHeader>& extra = {}) {
  std::string text;
  try {
    text = body.dump();
  } catch (const json::exception&) {  // a text that is not UTF-8 cannot be sent
    return Failure{NetError{NetError::Kind::unavailable}};
  }
  std::string url(signin_origin);
  url += path;
  auto answer = http_post_json(client, url, std::move(text), extra);
  if (!answer.ok()) return Failure{NetError{NetError::Kind::unavailable}};
  return std::move(answer).value();
}

Result<json, NetError> exchange(const SigninHttpClient& client, std::string_view path, const json& body,
                                const std::vector<HttpHeader>& extra = {}) {
  auto answer = send(client, path, body, extra);
  if (!answer.ok()) return Failure{answer.error()};
  return read_json_response(answer.value(), client.request_timeout);
}

// The string member of an object, or nullptr.
const std::string* string_field(const json& value, const char* key) {
  if (!value.is_object()) return nullptr;
  auto it = value.find(key);
  if (it == value.end() || !it->is_string()) return nullptr;
  return it->get_ptr<const std::string*>();
}

constexpr NetError kBadReply{NetError::Kind::bad_reply};

}  // namespace

Result<RefreshedTokens, NetError> request_refresh(const SigninHttpClient& client, std::string_view refresh_token) {
  auto value = exchange(client, "/api/auth/refresh", json{{"refreshToken", std::string(refresh_token)}});
  if (!value.ok()) return Failure{value.error()};
  const std::string* token = string_field(value.value(), "token");
  const std::string* refresh = string_field(value.value(), "refreshToken");
  if (token == nullptr || refresh == nullptr) return Failure{kBadReply};
  return RefreshedTokens{*token, *refresh};
}

Result<std::string, NetError> request_ticket(const SigninHttpClient& client, std::string_view access_token) {
  std::vector<HttpHeader> auth{{"Authorization", "Bearer " + std::string(access_token)}};
  auto value = exchange(client, "/api/sso/ticket", json{{"panel", "ulvo-desktop"}}, auth);
  if (!value.ok()) return Failure{value.error()};
  const std::string* ticket = string_field(value.value(), "ticket");
  if (ticket == nullptr || ticket->size() < 16) return Failure{kBadReply};
  return *ticket;
}

Result<ClientSession, NetError> redeem_ticket(const SigninHttpClient& client, std::string_view ticket) {
  auto value = exchange(client, "/api/sso/client-session", json{{"ticket", std::string(ticket)}});
  if (!value.ok()) return Failure{value.error()};
  const json& v = value.value();
  const std::string* user_id = nullptr;
  if (v.is_object()) {
    if (auto user = v.find("user"); user != v.end()) user_id = string_field(*user, "id");
  }
  const std::string* token = string_field(v, "token");
  const std::string* refresh = string_field(v, "refreshToken");
  if (user_id == nullptr || user_id->empty() || token == nullptr || refresh == nullptr) return Failure{kBadReply};
  return ClientSession{*user_id, *token, *refresh};
}

void request_logout(const SigninHttpClient& client, std::string_view refresh_token) {
  // Waits for the status (or the time-out); the answer itself is dropped unread.
  (void)send(client, "/api/auth/logout", json{{"refreshToken", std::string(refresh_token)}, {"everywhere", true}});
}

}  // namespace shared_signin
