/*
 * Turns a parser state into readable text with one switch whose results are views of string
 * literals, so they stay valid for the whole run and callers have nothing to free.
 */
#include "pello/url/state.h"

namespace pello::url {

std::string_view to_string(State state) {
  switch (state) {
    case State::SchemeStart: return "scheme start";
    case State::Scheme: return "scheme";
    case State::NoScheme: return "no scheme";
    case State::SpecialRelativeOrAuthority: return "special relative or authority";
    case State::PathOrAuthority: return "path or authority";
    case State::Relative: return "relative";
    case State::RelativeSlash: return "relative slash";
    case State::SpecialAuthoritySlashes: return "special authority slashes";
    case State::SpecialAuthorityIgnoreSlashes: return "special authority ignore slashes";
    case State::Authority: return "authority";
    case State::Host: return "host";
    case State::Hostname: return "hostname";
    case State::Port: return "port";
    case State::File: return "file";
    case State::FileSlash: return "file slash";
    case State::FileHost: return "file host";
    case State::PathStart: return "path start";
    case State::Path: return "path";
    case State::OpaquePath: return "opaque path";
    case State::Query: return "query";
    case State::Fragment: return "fragment";
  }
  // Reached only when state holds a value that is no enumerator, say after a cast. Leaving out a
  // default case lets compilers that warn about unhandled enumerators point at a newly added
  // state.
  return "unknown";
}

}  // namespace pello::url
