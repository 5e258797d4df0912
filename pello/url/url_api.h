// Getters and setters of the URL API (the URL class of the URL Standard) over a Url record.
// Setters change url in place and, like the API, silently ignore values they cannot use.
#pragma once

#include <string>
#include <string_view>

#include "pello/url/url.h"

namespace pello::url {

std::string href(const Url& url);
// Parses value as a whole new URL; false (url unchanged) on failure.
bool set_href(Url& url, std::string_view value);

std::string protocol(const Url& url);  // "https:"
void set_protocol(Url& url, std::string_view value);

std::string username(const Url& url);
void set_username(Url& url, std::string_view value);  // ignored when the URL cannot have one

std::string password(const Url& url);
void set_password(Url& url, std::string_view value);

// "Set the username/password" without the setters' check: any URL record, even one with no host.
void set_the_username(Url& url, std::string_view value);
void set_the_password(Url& url, std::string_view value);

std::string host(const Url& url);  // hostname plus ":port" when a port is set
void set_host(Url& url, std::string_view value);

std::string hostname(const Url& url);
void set_hostname(Url& url, std::string_view value);

std::string port(const Url& url);  // "" when none
void set_port(Url& url, std::string_view value);

std::string pathname(const Url& url);
void set_pathname(Url& url, std::string_view value);

std::string search(const Url& url);  // "?q" or "" (also for an empty query)
void set_search(Url& url, std::string_view value);

std::string hash(const Url& url);  // "#f" or ""
void set_hash(Url& url, std::string_view value);

}  // namespace pello::url
