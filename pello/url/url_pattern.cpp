/*
 * Turns a pattern into eight compiled components and matches addresses against them. The string
 * form of create() reduces to the dictionary form, which fills in and compiles the components in
 * turn and stops at the first that fails. exec() and test() turn their input into eight plain
 * texts with inputs_of() and hand them to match(), which pairs each text with its component. An
 * input that yields no texts counts as a non-match, not as an error.
 */
#include "pello/url/url_pattern.h"

#include "pello/url/pattern_canonicalize.h"
#include "pello/url/pattern_component.h"
#include "pello/url/pattern_constructor.h"
#include "pello/url/pattern_regex.h"
#include "pello/url/url.h"

namespace pello::url {

// Plain strings, not optionals: an absent part and an empty one look the same to match(), so a URL
// without a query is compared as the empty search text.
struct UrlPattern::Inputs {
  std::string protocol, username, password, hostname, port, pathname, search, hash;
};

namespace {

// Judges by the first two characters alone whether the pattern opens with a bracket, be it bare,
// in a group or escaped: "[::1]" and "{[::1]}" give true, "a[" gives false. The answer picks the
// canonicalizer in create().
bool hostname_pattern_is_ipv6(std::string_view input) {
  if (input.size() < 2) return false;
  return input[0] == '[' || ((input[0] == '{' || input[0] == '\\') && input[1] == '[');
}

// Components match from the start: an unset one is the empty text.
UrlPatternInit empty_components() {
  UrlPatternInit init;
  init.protocol = init.username = init.password = init.hostname = init.port = init.pathname = init.search = init.hash =
      std::string();
  return init;
}

}  // namespace

Result<UrlPattern> UrlPattern::create(std::string_view input, std::optional<std::string_view> base,
                                      UrlPatternOptions options) {
  Result<UrlPatternInit> init = parse_constructor_string(input);
  if (!init) return Err{init.take_error()};
  if (!base && !init->protocol) return Err{std::string("a relative pattern needs a base URL")};
  // The base travels inside the dictionary, so that the other create() handles both forms alike.
  if (base) init->base_url = std::string(*base);
  return create(*init, options);
}

Result<UrlPattern> UrlPattern::create(const UrlPatternInit& init, UrlPatternOptions options) {
  Result<UrlPatternInit> processed_result = process_url_pattern_init(init, InitKind::Pattern);
  if (!processed_result) return Err{processed_result.take_error()};
  UrlPatternInit& p = *processed_result;
  // Only unset fields become the wildcard; one set to the empty text stays empty. After the loop
  // every field holds a value, which the dereferences below rely on.
  for (std::optional<std::string>* field :
       {&p.protocol, &p.username, &p.password, &p.hostname, &p.port, &p.pathname, &p.search, &p.hash}) {
    if (!*field) *field = "*";
  }
  if (is_special_scheme(*p.protocol)) {
    const std::optional<std::uint16_t> port = default_port(*p.protocol);
    // With protocol "https" and port "443" the port pattern becomes empty, the text inputs_of()
    // gives for a URL whose port is unset. The comparison is on the exact text, so "44*" is left
    // alone.
    if (port && *p.port == std::to_string(*port)) p.port = std::string();
  }

  UrlPattern pattern;
  // Writes `out` only on success. Once `step` holds an error, each later `if (step)` skips its
  // work, so the first error is the one returned at the end.
  auto compile = [](const std::string& text, const EncodingCallback& encode, const PatternOptions& opts,
                    Component& out) -> Result<Ok> {
    Result<Component> component = compile_component(text, encode, opts);
    if (!component) return Err{component.take_error()};
    out = std::move(component).value();
    return Ok{};
  };
  const PatternOptions defaults = default_pattern_options();
  Result<Ok> step = compile(*p.protocol, canonicalize_protocol, defaults, pattern.protocol_);
  if (step) step = compile(*p.username, canonicalize_username, defaults, pattern.username_);
  if (step) step = compile(*p.password, canonicalize_password, defaults, pattern.password_);
  if (step) {
    step =
        compile(*p.hostname, hostname_pattern_is_ipv6(*p.hostname) ? canonicalize_ipv6_hostname : canonicalize_hostname,
                hostname_pattern_options(), pattern.hostname_);
  }
  if (step) {
    step = compile(
        *p.port, [](std::string_view value) { return canonicalize_port(value); }, defaults, pattern.port_);
  }
  // The case option reaches only pathname, search and hash; the components above are compiled
  // without it.
  PatternOptions compile_options = defaults;
  compile_options.ignore_case = options.ignore_case;
  // Reads the compiled protocol_, so this has to stay after the protocol step.
  if (step) {
    // The rules for paths hang on the protocol; one that cannot tell is refused.
    const Result<bool, MatchError> special = protocol_component_matches_special_scheme(pattern.protocol_);
    if (!special.ok()) return Err{"protocol pattern: " + std::string(to_string(special.error()))};
    if (*special) {
      PatternOptions path_options = pathname_pattern_options();
      path_options.ignore_case = options.ignore_case;
      step = compile(*p.pathname, canonicalize_pathname, path_options, pattern.pathname_);
    } else {
      step = compile(*p.pathname, canonicalize_opaque_pathname, compile_options, pattern.pathname_);
    }
  }
  if (step) step = compile(*p.search, canonicalize_search, compile_options, pattern.search_);
  if (step) step = compile(*p.hash, canonicalize_hash, compile_options, pattern.hash_);
  if (!step) return Err{step.take_error()};
  return pattern;
}

bool UrlPattern::has_regexp_groups() const {
  return protocol_.has_regexp_groups || username_.has_regexp_groups || password_.has_regexp_groups ||
         hostname_.has_regexp_groups || port_.has_regexp_groups || pathname_.has_regexp_groups ||
         search_.has_regexp_groups || hash_.has_regexp_groups;
}

namespace {

// No value when the input does not fit.
Result<std::optional<UrlPatternComponentResult>, MatchError> match_component(const UrlPattern::Component& component,
                                                                             const std::string& input,
                                                                             bool with_groups) {
  using Answer = std::optional<UrlPatternComponentResult>;
  // There are three outcomes: an error, no value for a non-match, a value for a match. Without
  // groups the value is an empty struct that merely says yes.
  if (!with_groups) {
    Result<bool, MatchError> matched = component_match(component, input);
    if (!matched.ok()) return Err{matched.error()};
    return *matched ? Answer(UrlPatternComponentResult{}) : Answer();
  }
  Result<std::optional<GroupTexts>, MatchError> groups = component_match_groups(component, input);
  if (!groups) return Err{groups.error()};
  if (!*groups) return Answer();
  UrlPatternComponentResult result;
  result.input = input;
  // Only the parts' own groups count: the list of names says how many there are.
  for (std::size_t i = 0; i < component.names.size(); ++i) {
    // Texts beyond the names are left out, and a name without a text gets no value: names a and b
    // with the single text "1" give a = "1" and b no value.
    std::optional<std::string> value = i < (*groups)->size() ? (**groups)[i] : std::nullopt;
    // For "(x)?" matched against nothing, the empty text is turned into no value; a group without
    // the flag, or past the end of the flags, keeps its empty text.
    if (value && value->empty() && i < component.empty_means_absent.size() && component.empty_means_absent[i]) {
      value.reset();
    }
    result.groups.emplace_back(component.names[i], std::move(value));
  }
  return Answer(std::move(result));
}

}  // namespace

Result<std::optional<UrlPatternResult>, MatchError> UrlPattern::match(const Inputs& in, bool with_groups) const {
  UrlPatternResult result;
  // Ties each component to its text and its slot in `result` by pointer, so `result` may be moved
  // away only after the loop.
  const std::pair<const Component*, std::pair<const std::string*, UrlPatternComponentResult*>> table[] = {
      {&protocol_, {&in.protocol, &result.protocol}},
      {&username_, {&in.username, &result.username}},
      {&password_, {&in.password, &result.password}},
      {&hostname_, {&in.hostname, &result.hostname}},
      {&port_, {&in.port, &result.port}},
      {&pathname_, {&in.pathname, &result.pathname}},
      {&search_, {&in.search, &result.search}},
      {&hash_, {&in.hash, &result.hash}},
  };
  // A component that does not fit settles the answer; one that could not be worked out only
  // when every other one fits.
  std::optional<MatchError> error;
  for (const auto& [component, io] : table) {
    Result<std::optional<UrlPatternComponentResult>, MatchError> one =
        match_component(*component, *io.first, with_groups);
    if (!one) {
      // Going on lets a later non-match override the error: if pathname gives an error and hash
      // does not fit, the answer is no value. With several errors the last one is reported.
      error = one.error();
      continue;
    }
    if (!*one) return std::optional<UrlPatternResult>();
    *io.second = std::move(**one);
  }
  if (error) return Err{*error};
  return std::optional<UrlPatternResult>(std::move(result));
}

namespace {

UrlPattern::Inputs inputs_of(const Url& url) {
  UrlPattern::Inputs in;
  in.protocol = url.scheme;
  in.username = url.username;
  in.password = url.password;
  in.hostname = url.host.value_or("");
  in.port = url.port ? std::to_string(*url.port) : std::string();
  in.pathname = url.serialize_path();
  in.search = url.query.value_or("");
  in.hash = url.fragment.value_or("");
  return in;
}

std::optional<UrlPattern::Inputs> inputs_of(std::string_view input, std::optional<std::string_view> base) {
  std::optional<Url> base_url;
  // A base that does not parse ends the matter, even when `input` is a full address of its own.
  if (base) {
    auto parsed = parse(*base);
    if (!parsed) return std::nullopt;
    base_url = std::move(parsed).value();
  }
  auto url = parse(input, base_url ? &*base_url : nullptr);
  if (!url) return std::nullopt;
  return inputs_of(*url);
}

std::optional<UrlPattern::Inputs> inputs_of(const UrlPatternInit& input) {
  // Components left out of the input start as empty text, whereas create() turns those left out of
  // a pattern into "*".
  Result<UrlPatternInit> applied = process_url_pattern_init(input, InitKind::Url, empty_components());
  if (!applied) return std::nullopt;
  UrlPattern::Inputs in;
  in.protocol = applied->protocol.value_or("");
  in.username = applied->username.value_or("");
  in.password = applied->password.value_or("");
  in.hostname = applied->hostname.value_or("");
  in.port = applied->port.value_or("");
  in.pathname = applied->pathname.value_or("");
  in.search = applied->search.value_or("");
  in.hash = applied->hash.value_or("");
  return in;
}

}  // namespace

Result<std::optional<UrlPatternResult>, MatchError> UrlPattern::exec(const Url& url) const {
  return match(inputs_of(url), true);
}

Result<std::optional<UrlPatternResult>, MatchError> UrlPattern::exec(std::string_view input,
                                                                     std::optional<std::string_view> base) const {
  std::optional<Inputs> in = inputs_of(input, base);
  if (!in) return std::optional<UrlPatternResult>();
  return match(*in, true);
}

Result<std::optional<UrlPatternResult>, MatchError> UrlPattern::exec(const UrlPatternInit& input) const {
  std::optional<Inputs> in = inputs_of(input);
  if (!in) return std::optional<UrlPatternResult>();
  return match(*in, true);
}

namespace {

// Keeps an error, and otherwise says whether the optional inside holds a value: a Result with an
// empty optional is a success and has to come out as false.
Result<bool, MatchError> verdict(const Result<std::optional<UrlPatternResult>, MatchError>& match) {
  if (!match) return Err{match.error()};
  return match->has_value();
}

}  // namespace

Result<bool, MatchError> UrlPattern::test(std::string_view input, std::optional<std::string_view> base) const {
  std::optional<Inputs> in = inputs_of(input, base);
  // This is a successful Result holding false, not an error.
  if (!in) return false;
  return verdict(match(*in, false));
}

Result<bool, MatchError> UrlPattern::test(const Url& url) const { return verdict(match(inputs_of(url), false)); }

Result<bool, MatchError> UrlPattern::test(const UrlPatternInit& input) const {
  std::optional<Inputs> in = inputs_of(input);
  if (!in) return false;
  return verdict(match(*in, false));
}

}  // namespace pello::url
