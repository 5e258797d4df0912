/*
 * Reads parts of a Url record as strings, and writes them either by percent-encoding credentials
 * directly or by running the basic URL parser from the state that matches the part. Setters that
 * run it with a state override drop its result, so a rejected value raises no error. The parser
 * appends to path, query and fragment, so their old text is emptied first.
 */
#include "pello/url/url_api.h"

#include "pello/url/percent_encode.h"

namespace pello::url {

std::string href(const Url& url) { return url.href(); }

bool set_href(Url& url, std::string_view value) {
  // Parsed without a base, so a relative value such as "/a" fails.
  auto parsed = parse(value);
  if (!parsed) return false;
  url = std::move(parsed).value();
  return true;
}

std::string protocol(const Url& url) { return url.scheme + ":"; }

void set_protocol(Url& url, std::string_view value) {
  std::string input(value);
  // The scheme state succeeds only at a ':'; given "https:", it stops at the first one and leaves
  // the second unread.
  input.push_back(':');
  (void)parse_with_override(input, url, State::SchemeStart);
}

std::string username(const Url& url) { return url.username; }

void set_the_username(Url& url, std::string_view value) { url.username = utf8_percent_encode(value, kUserinfoSet); }
void set_the_password(Url& url, std::string_view value) { url.password = utf8_percent_encode(value, kUserinfoSet); }

void set_username(Url& url, std::string_view value) {
  if (url.cannot_have_username_password_port()) return;
  set_the_username(url, value);
}

std::string password(const Url& url) { return url.password; }

void set_password(Url& url, std::string_view value) {
  if (url.cannot_have_username_password_port()) return;
  set_the_password(url, value);
}

std::string host(const Url& url) {
  if (!url.host) return {};
  if (!url.port) return *url.host;
  return *url.host + ":" + std::to_string(*url.port);
}

void set_host(Url& url, std::string_view value) {
  if (url.has_opaque_path()) return;
  (void)parse_with_override(value, url, State::Host);
}

std::string hostname(const Url& url) { return url.host.value_or(std::string()); }

void set_hostname(Url& url, std::string_view value) {
  // For a non-file URL, "h:81" fails at the ':' before the host is stored, whereas set_host takes
  // both host and port.
  if (url.has_opaque_path()) return;
  (void)parse_with_override(value, url, State::Hostname);
}

std::string port(const Url& url) { return url.port ? std::to_string(*url.port) : std::string(); }

void set_port(Url& url, std::string_view value) {
  if (url.cannot_have_username_password_port()) return;
  // The port state fails when it finds no digits, so removing the port needs its own branch.
  if (value.empty()) {
    url.port.reset();
    return;
  }
  (void)parse_with_override(value, url, State::Port);
}

std::string pathname(const Url& url) { return url.serialize_path(); }

void set_pathname(Url& url, std::string_view value) {
  if (url.has_opaque_path()) return;
  // Without this, setting "/a" on a path "/x" would give "/x/a".
  url.path.clear();
  (void)parse_with_override(value, url, State::PathStart);
}

std::string search(const Url& url) {
  if (!url.query || url.query->empty()) return {};
  return "?" + *url.query;
}

void set_search(Url& url, std::string_view value) {
  if (value.empty()) {
    url.query.reset();
    return;
  }
  if (value.front() == '?') value.remove_prefix(1);
  // A value of just "?" leaves an empty query, not a null one: href still ends the query part with
  // "?" while search returns "".
  url.query.emplace();
  (void)parse_with_override(value, url, State::Query);
}

std::string hash(const Url& url) {
  if (!url.fragment || url.fragment->empty()) return {};
  return "#" + *url.fragment;
}

void set_hash(Url& url, std::string_view value) {
  if (value.empty()) {
    url.fragment.reset();
    return;
  }
  if (value.front() == '#') value.remove_prefix(1);
  url.fragment.emplace();
  (void)parse_with_override(value, url, State::Fragment);
}

}  // namespace pello::url
