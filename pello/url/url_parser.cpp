// The basic URL parser: one loop over one state enum, each state's steps summarised above it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pello/text/ascii.h"
#include "pello/text/utf8.h"
#include "pello/url/fast_path.h"
#include "pello/url/host.h"
#include "pello/url/percent_encode.h"
#include "pello/url/url.h"

namespace pello::url {

namespace {

constexpr int kEof = -1;

// The state machine reads code units as ints (kEof past the end); these take them as such.
bool is_alpha(int c) { return c != kEof && text::is_ascii_alpha(static_cast<char>(c)); }
bool is_digit(int c) { return c != kEof && text::is_ascii_digit(static_cast<char>(c)); }
char to_lower(int c) { return text::ascii_to_lower(static_cast<char>(c)); }

// Two code points: an ASCII letter, then ':' or '|'.
bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view s) { return s.size() == 2 && is_alpha(s[0]) && s[1] == ':'; }
// A drive letter, alone or followed by '/', '\', '?' or '#'.
bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  char third = s[2];
  return third == '/' || third == '\\' || third == '?' || third == '#';
}

bool is_percent_2e(std::string_view s) {
  return s.size() == 3 && s[0] == '%' && s[1] == '2' && (s[2] == 'e' || s[2] == 'E');
}
bool is_single_dot(std::string_view s) { return s == "." || is_percent_2e(s); }
bool is_double_dot(std::string_view s) {
  if (s == "..") return true;
  if (s.size() == 4)
    return (s[0] == '.' && is_percent_2e(s.substr(1))) || (is_percent_2e(s.substr(0, 3)) && s[3] == '.');
  return s.size() == 6 && is_percent_2e(s.substr(0, 3)) && is_percent_2e(s.substr(3));
}

bool is_tab_or_newline(char c) { return c == '\t' || c == '\n' || c == '\r'; }

// Bytes the scans of the state machine stop at; a scan names the kinds it stops for.
enum : std::uint8_t {
  kSlash = 1,          // '/'
  kBackslash = 2,      // '\\', a slash in special URLs
  kQueryOrHash = 4,    // '?' and '#'
  kPortOrBracket = 8,  // ':', '[' and ']' (the host state)
};

constexpr std::array<std::uint8_t, 256> make_stop_bytes() {
  std::array<std::uint8_t, 256> table{};
  table['/'] = kSlash;
  table['\\'] = kBackslash;
  table['?'] = table['#'] = kQueryOrHash;
  table[':'] = table['['] = table[']'] = kPortOrBracket;
  return table;
}
constexpr std::array<std::uint8_t, 256> kStopBytes = make_stop_bytes();
bool stops_at(char c, std::uint8_t kinds) { return (kStopBytes[static_cast<unsigned char>(c)] & kinds) != 0; }

// Trims C0 controls and spaces at both ends (only for a fresh URL), drops every tab and
// newline, and turns ill-formed UTF-8 into U+FFFD. Copies only when something changes.
std::string_view prepare_input(std::string_view input, bool trim, std::string& storage) {
  if (trim) {
    while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) input.remove_prefix(1);
    while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);
  }
  // One pass the compiler can vectorize: the high bits and the lowest byte; only a byte as low
  // as '\r' can be a tab or newline.
  unsigned char high = 0;
  unsigned char lowest = 0xFF;
  for (char ch : input) {
    const auto c = static_cast<unsigned char>(ch);
    high |= c;
    lowest = std::min(lowest, c);
  }
  const bool has_tab_or_newline = lowest <= '\r' && std::any_of(input.begin(), input.end(), is_tab_or_newline);
  const bool ascii = high < 0x80;
  if (has_tab_or_newline) {
    storage.reserve(input.size());
    for (char c : input) {
      if (!is_tab_or_newline(c)) storage.push_back(c);
    }
    input = storage;
  }
  if (!ascii && !pello::text::is_valid_utf8(input)) {
    std::string fixed = pello::text::to_valid_utf8(input);
    storage = std::move(fixed);
    input = storage;
  }
  return input;
}

bool run_parser(std::string_view raw_input, const Url* base, Url& url, std::optional<State> state_override) {
  std::string storage;
  const std::string_view in = prepare_input(raw_input, !state_override, storage);
  const auto n = static_cast<std::ptrdiff_t>(in.size());
  const bool override_given = state_override.has_value();

  State state = state_override.value_or(State::SchemeStart);
  std::string buffer;
  bool special = url.is_special();
  std::ptrdiff_t p = 0;

  auto at = [&](std::ptrdiff_t i) -> int {
    return i >= 0 && i < n ? static_cast<unsigned char>(in[static_cast<std::size_t>(i)]) : kEof;
  };
  auto rest = [&](std::ptrdiff_t i) { return in.substr(static_cast<std::size_t>(i)); };
  auto slice = [&](std::ptrdiff_t from, std::ptrdiff_t to) {
    return in.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  };
  // The code points that end an authority, host or port (and a path segment).
  auto ends_authority = [&](int c) { return c == kEof || c == '/' || c == '?' || c == '#' || (special && c == '\\'); };
  // The first position from `from` on whose byte is of one of the kinds, else the end.
  auto scan_to = [&](std::ptrdiff_t from, std::uint8_t kinds) {
    while (from < n && !stops_at(in[static_cast<std::size_t>(from)], kinds)) ++from;
    return from;
  };
  // The bytes that end an authority; with kSlash alone those that end a path segment.
  auto slashes = [&] { return static_cast<std::uint8_t>(special ? kSlash | kBackslash : kSlash); };

  for (;;) {
    int c = at(p);
    switch (state) {
      // scheme start state: a letter begins a scheme; else, without an override, there is none.
      case State::SchemeStart:
        if (is_alpha(c)) {
          buffer.push_back(to_lower(c));
          state = State::Scheme;
        } else if (!override_given) {
          state = State::NoScheme;
          --p;
        } else {
          return false;
        }
        break;

      // scheme state: collect [a-z0-9+-.] up to ':', then pick the state for what follows.
      case State::Scheme: {
        auto is_scheme_char = [](int ch) {
          return is_alpha(ch) || is_digit(ch) || ch == '+' || ch == '-' || ch == '.';
        };
        std::ptrdiff_t end = p;
        while (is_scheme_char(at(end))) ++end;
        const std::size_t from = buffer.size();
        buffer.append(slice(p, end));
        for (std::size_t i = from; i < buffer.size(); ++i) buffer[i] = to_lower(buffer[i]);
        p = end;
        c = at(p);
        if (c == ':') {
          if (override_given) {
            // A setter may not switch between special and non-special schemes, nor make a
            // URL with credentials, a port or an empty host into a file URL or out of one.
            bool buffer_special = is_special_scheme(buffer);
            if (special != buffer_special) return true;
            if ((url.includes_credentials() || url.port) && buffer == "file") return true;
            if (url.scheme == "file" && url.host && url.host->empty()) return true;
          }
          url.scheme = std::move(buffer);
          buffer.clear();
          special = is_special_scheme(url.scheme);
          if (override_given) {
            if (url.port && url.port == default_port(url.scheme)) url.port.reset();
            return true;
          }
          buffer.clear();
          if (url.scheme == "file") {
            state = State::File;
          } else if (special && base != nullptr && base->scheme == url.scheme) {
            state = State::SpecialRelativeOrAuthority;
          } else if (special) {
            state = State::SpecialAuthoritySlashes;
          } else if (at(p + 1) == '/') {
            state = State::PathOrAuthority;
            ++p;
          } else {
            url.opaque_path = true;
            url.path.clear();
            state = State::OpaquePath;
          }
        } else if (!override_given) {
          // Not a scheme after all: start over without one.
          buffer.clear();
          state = State::NoScheme;
          p = -1;
        } else {
          return false;
        }
        break;
      }

      // no scheme state: needs a base; a fragment-only input may follow an opaque-path base.
      case State::NoScheme:
        if (base == nullptr || (base->opaque_path && c != '#')) return false;
        if (base->opaque_path && c == '#') {
          url.scheme = base->scheme;
          special = is_special_scheme(url.scheme);
          url.path = base->path;
          url.opaque_path = true;
          url.query = base->query;
          url.fragment.emplace();
          state = State::Fragment;
        } else if (base->scheme != "file") {
          state = State::Relative;
          --p;
        } else {
          state = State::File;
          --p;
        }
        break;

      // special relative or authority state: "//" starts an authority, else relative to base.
      case State::SpecialRelativeOrAuthority:
        if (c == '/' && at(p + 1) == '/') {
          state = State::SpecialAuthorityIgnoreSlashes;
          ++p;
        } else {
          state = State::Relative;
          --p;
        }
        break;

      // path or authority state: a second '/' starts an authority.
      case State::PathOrAuthority:
        if (c == '/') {
          state = State::Authority;
        } else {
          state = State::Path;
          --p;
        }
        break;

      // relative state: take the base's scheme; a slash goes on, else copy more of the base.
      case State::Relative:
        url.scheme = base->scheme;
        special = is_special_scheme(url.scheme);
        if (c == '/' || (special && c == '\\')) {
          state = State::RelativeSlash;
        } else {
          url.username = base->username;
          url.password = base->password;
          url.host = base->host;
          url.port = base->port;
          url.path = base->path;
          url.query = base->query;
          if (c == '?') {
            url.query.emplace();
            state = State::Query;
          } else if (c == '#') {
            url.fragment.emplace();
            state = State::Fragment;
          } else if (c != kEof) {
            url.query.reset();
            url.shorten_path();
            state = State::Path;
            --p;
          }
        }
        break;

      // relative slash state: "//" (or "\\" when special) is an authority, else a base-host path.
      case State::RelativeSlash:
        if (special && (c == '/' || c == '\\')) {
          state = State::SpecialAuthorityIgnoreSlashes;
        } else if (c == '/') {
          state = State::Authority;
        } else {
          url.username = base->username;
          url.password = base->password;
          url.host = base->host;
          url.port = base->port;
          state = State::Path;
          --p;
        }
        break;

      // special authority slashes state: expect "//", go on without them all the same.
      case State::SpecialAuthoritySlashes:
        if (c == '/' && at(p + 1) == '/') {
          state = State::SpecialAuthorityIgnoreSlashes;
          ++p;
        } else {
          state = State::SpecialAuthorityIgnoreSlashes;
          --p;
        }
        break;

      // special authority ignore slashes state: skip any further slashes and backslashes.
      case State::SpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
          state = State::Authority;
          --p;
        }
        break;

      // authority state: everything before the last '@' of the authority is userinfo, split at
      // its first ':' into username and password (each '@' inside it is encoded, as "%40").
      case State::Authority: {
        const std::ptrdiff_t end = scan_to(p, slashes() | kQueryOrHash);
        std::string_view authority = slice(p, end);
        std::size_t last_at = authority.rfind('@');
        if (last_at != std::string_view::npos) {
          std::string_view userinfo = authority.substr(0, last_at);
          std::size_t colon = userinfo.find(':');
          utf8_percent_encode(userinfo.substr(0, colon), kUserinfoSet, url.username);
          if (colon != std::string_view::npos) {
            utf8_percent_encode(userinfo.substr(colon + 1), kUserinfoSet, url.password);
          }
          // Credentials without a host.
          if (last_at + 1 == authority.size()) return false;
          p += static_cast<std::ptrdiff_t>(last_at);
        } else {
          --p;
        }
        state = State::Host;
        break;
      }

      // host state / hostname state: the host runs to ':' (outside brackets) or the end of the
      // authority; a setter on a file URL goes to the file host state instead.
      case State::Host:
      case State::Hostname: {
        if (override_given && url.scheme == "file") {
          --p;
          state = State::FileHost;
          break;
        }
        std::ptrdiff_t end = p;
        bool inside_brackets = false;
        for (; end < n; ++end) {
          const char ch = in[static_cast<std::size_t>(end)];
          if (!stops_at(ch, kSlash | kBackslash | kQueryOrHash | kPortOrBracket)) continue;
          if (ch == ':' && !inside_brackets) break;
          if (ch == '/' || ch == '?' || ch == '#' || (special && ch == '\\')) break;
          if (ch == '[') inside_brackets = true;
          if (ch == ']') inside_brackets = false;
        }
        std::string_view host_text = slice(p, end);
        p = end;
        c = at(p);
        if (c == ':') {
          // A port follows: the host may not be empty, and the hostname setter takes no port.
          if (host_text.empty()) return false;
          if (state_override == State::Hostname) return false;
          auto host = parse_host(host_text, !special);
          if (!host) return false;
          url.host = std::move(host).value();
          state = State::Port;
        } else {
          --p;
          if (special && host_text.empty()) return false;
          if (override_given && host_text.empty() && (url.includes_credentials() || url.port)) return false;
          auto host = parse_host(host_text, !special);
          if (!host) return false;
          url.host = std::move(host).value();
          state = State::PathStart;
          if (override_given) return true;
        }
        break;
      }

      // port state: decimal digits up to the end of the authority (any non-digit for a setter);
      // the scheme's default port is stored as no port.
      case State::Port: {
        std::ptrdiff_t end = p;
        while (is_digit(at(end))) ++end;
        std::string_view digits = slice(p, end);
        p = end;
        c = at(p);
        if (ends_authority(c) || override_given) {
          if (!digits.empty()) {
            std::uint32_t port = 0;
            for (char d : digits) {
              port = port * 10 + static_cast<std::uint32_t>(d - '0');
              if (port > 65535) return false;
            }
            if (default_port(url.scheme) == port) {
              url.port.reset();
            } else {
              url.port = static_cast<std::uint16_t>(port);
            }
            if (override_given) return true;
          }
          if (override_given) return false;
          state = State::PathStart;
          --p;
        } else {
          return false;
        }
        break;
      }

      // file state: a file URL; without a slash it is relative to a file base (whose path it
      // keeps unless the rest starts with a drive letter).
      case State::File:
        url.scheme = "file";
        special = true;
        url.host.emplace();
        if (c == '/' || c == '\\') {
          state = State::FileSlash;
        } else if (base != nullptr && base->scheme == "file") {
          url.host = base->host;
          url.path = base->path;
          url.query = base->query;
          if (c == '?') {
            url.query.emplace();
            state = State::Query;
          } else if (c == '#') {
            url.fragment.emplace();
            state = State::Fragment;
          } else if (c != kEof) {
            url.query.reset();
            if (!starts_with_windows_drive_letter(rest(p))) {
              url.shorten_path();
            } else {
              url.path.clear();
            }
            state = State::Path;
            --p;
          }
        } else {
          state = State::Path;
          --p;
        }
        break;

      // file slash state: a second slash starts a host; else keep the base's host and drive.
      case State::FileSlash:
        if (c == '/' || c == '\\') {
          state = State::FileHost;
        } else {
          if (base != nullptr && base->scheme == "file") {
            url.host = base->host;
            if (!starts_with_windows_drive_letter(rest(p)) &&
                is_normalized_windows_drive_letter(base->first_path_segment())) {
              url.append_path_segment(base->first_path_segment());
            }
          }
          state = State::Path;
          --p;
        }
        break;

      // file host state: a drive letter here is the first path segment; "localhost" is no host.
      case State::FileHost:
        if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
          --p;
          if (!override_given && is_windows_drive_letter(buffer)) {
            state = State::Path;  // buffer becomes the first segment
          } else if (buffer.empty()) {
            url.host.emplace();
            if (override_given) return true;
            state = State::PathStart;
          } else {
            auto host = parse_host(buffer, !special);
            if (!host) return false;
            if (*host == "localhost") host->clear();
            url.host = std::move(host).value();
            if (override_given) return true;
            buffer.clear();
            state = State::PathStart;
          }
        } else {
          buffer.push_back(static_cast<char>(c));
        }
        break;

      // path start state: special URLs always get a path; others may go straight to the query
      // or fragment.
      case State::PathStart:
        if (special) {
          state = State::Path;
          if (c != '/' && c != '\\') --p;
        } else if (!override_given && c == '?') {
          url.query.emplace();
          state = State::Query;
        } else if (!override_given && c == '#') {
          url.fragment.emplace();
          state = State::Fragment;
        } else if (c != kEof) {
          state = State::Path;
          if (c != '/') --p;
        } else if (override_given && !url.host) {
          url.path.push_back('/');
        }
        break;

      // path state: collect a segment (path percent-encode set) up to a separator, then resolve
      // "." and ".." and normalise a leading drive letter of a file URL.
      case State::Path: {
        // A segment ends at a slash, and at '?' or '#' but for a setter.
        const std::ptrdiff_t end = scan_to(p, override_given ? slashes() : slashes() | kQueryOrHash);
        if (end > p) {
          utf8_percent_encode(slice(p, end), kPathSet, buffer);
          p = end;
          c = at(p);
        }
        bool slash = c == '/' || (special && c == '\\');
        if (is_double_dot(buffer)) {
          url.shorten_path();
          if (!slash) url.path.push_back('/');
        } else if (is_single_dot(buffer)) {
          if (!slash) url.path.push_back('/');
        } else {
          if (url.scheme == "file" && url.path.empty() && is_windows_drive_letter(buffer)) buffer[1] = ':';
          url.append_path_segment(buffer);
        }
        buffer.clear();
        if (c == '?') {
          url.query.emplace();
          state = State::Query;
        } else if (c == '#') {
          url.fragment.emplace();
          state = State::Fragment;
        }
        break;
      }

      // opaque path state: everything up to '?' or '#' (C0 control set); a space right before
      // either is encoded so it survives.
      case State::OpaquePath:
        url.opaque_path = true;
        if (c == '?') {
          url.query.emplace();
          state = State::Query;
        } else if (c == '#') {
          url.fragment.emplace();
          state = State::Fragment;
        } else if (c == ' ') {
          int next = at(p + 1);
          url.path += (next == '?' || next == '#') ? "%20" : " ";
        } else if (c != kEof) {
          std::ptrdiff_t end = p;
          for (int ch = at(end); ch != kEof && ch != '?' && ch != '#' && ch != ' '; ch = at(++end)) {}
          utf8_percent_encode(slice(p, end), kC0ControlSet, url.path);
          p = end - 1;
        }
        break;

      // query state: up to '#' (or the end, for a setter), in the (special-)query set.
      case State::Query: {
        if (!url.query) url.query.emplace();
        std::ptrdiff_t end = n;
        if (!override_given && p < n) {
          const std::size_t hash = in.find('#', static_cast<std::size_t>(p));
          if (hash != std::string_view::npos) end = static_cast<std::ptrdiff_t>(hash);
        }
        if (p > end) end = p;
        utf8_percent_encode(slice(p, end), special ? kSpecialQuerySet : kQuerySet, *url.query);
        p = end;
        if (at(p) == '#') {
          url.fragment.emplace();
          state = State::Fragment;
        }
        break;
      }

      // fragment state: the rest, in the fragment set.
      case State::Fragment:
        if (!url.fragment) url.fragment.emplace();
        if (c != kEof) {
          utf8_percent_encode(rest(p), kFragmentSet, *url.fragment);
          p = n;
        }
        break;
    }
    if (p >= n) break;
    ++p;
  }
  return true;
}

// Parses straight into the result's storage (one named return lets the compiler elide it),
// moving only an empty record; a default-made one, as value-initializing would zero it all first.
pello::Result<Url, ParseError> parse_into_result(std::string_view input, const Url* base, bool fast_path) {
  Url empty;
  pello::Result<Url, ParseError> result{std::move(empty)};
  Url& url = result.value();
  if (!(fast_path && parse_common_address(input, url)) && !run_parser(input, base, url, std::nullopt)) {
    result = pello::Err{ParseError::Failure};
  }
  return result;
}

}  // namespace

pello::Result<Url, ParseError> parse_with_state_machine(std::string_view input, const Url* base) {
  return parse_into_result(input, base, false);
}

pello::Result<Url, ParseError> parse(std::string_view input, const Url* base) {
  return parse_into_result(input, base, true);
}

bool parse_with_override(std::string_view input, Url& url, State state_override) {
  return run_parser(input, nullptr, url, state_override);
}

}  // namespace pello::url
