// The origin of a page command as the access check sees it: local or remote.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pello::acl {

struct Origin {
  enum class Kind { Local, Remote };
  Kind kind = Kind::Remote;
  std::string url;  // remote: the page's address (or "Origin" header) as text, parsed by the check

  static Origin local() { return {Kind::Local, {}}; }
  static Origin remote(std::string address) { return {Kind::Remote, std::move(address)}; }
};

// Where the application's own pages live.
struct LocalPages {
  std::string base_url = "pello://localhost";
  std::vector<std::string> uri_schemes;  // schemes the application serves itself; none here
};

inline constexpr std::string_view kLocalBaseUrl = "pello://localhost";

// The base address of the local pages: pages_dir itself when it is an http(s) address, else
// (a folder of built-in pages) "pello://localhost".
std::string local_base_url(std::string_view pages_dir);

// Local: scheme "pello" with host "localhost" (any port, path, query, fragment); or the base's
// scheme, host and port; or one of the application's own schemes. Anything else, an address
// that does not parse included, is remote.
bool is_local_origin(std::string_view address, const LocalPages& pages = {});

Origin classify_origin(std::string_view address, const LocalPages& pages = {});

}  // namespace pello::acl
