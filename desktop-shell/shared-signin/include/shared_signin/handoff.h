// The hand-off address that signs the page in with a ticket, and its two helpers.
#pragma once

#include <string>
#include <string_view>

namespace shared_signin {

// Every byte but ASCII letters, digits and "-._~" becomes %XX (upper-case hex).
std::string percent_encode(std::string_view text);

// Path, query and fragment of an address, always starting with exactly one "/".
std::string path_of(std::string_view address);

// signin_origin + "/api/sso/session?ticket=" + encoded ticket + "&next=" + encoded next path.
// The result carries a ticket: never log it.
std::string handoff_url(std::string_view ticket, std::string_view next_path);

}  // namespace shared_signin
