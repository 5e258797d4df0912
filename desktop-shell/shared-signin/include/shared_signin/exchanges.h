// The four exchanges with the platform's sign-in interface under signin_origin.
#pragma once

#include <string>
#include <string_view>

#include "shared_signin/http_client.h"
#include "shared_signin/result.h"

namespace shared_signin {

struct RefreshedTokens {
  std::string token;  // access token
  std::string refresh_token;
};

struct ClientSession {
  std::string user_id;  // never empty
  std::string token;
  std::string refresh_token;
};

// POST /api/auth/refresh {"refreshToken":...}; needs "token" and "refreshToken" strings.
Result<RefreshedTokens, NetError> request_refresh(const SigninHttpClient& client, std::string_view refresh_token);

// POST /api/sso/ticket {"panel":"ulvo-desktop"} with "Authorization: Bearer <access token>";
// needs a "ticket" string of at least 16 bytes.
Result<std::string, NetError> request_ticket(const SigninHttpClient& client, std::string_view access_token);

// POST /api/sso/client-session {"ticket":...}; needs "user"."id" (non-empty string), "token" and
// "refreshToken" strings.
Result<ClientSession, NetError> redeem_ticket(const SigninHttpClient& client, std::string_view ticket);

// POST /api/auth/logout {"everywhere":true,"refreshToken":...}; waits for the status, ignores the
// answer and every failure.
void request_logout(const SigninHttpClient& client, std::string_view refresh_token);

}  // namespace shared_signin
