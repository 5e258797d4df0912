#include "pello/url/pattern_component.h"

#include <array>

#include "pello/url/pattern_generate.h"
#include "pello/url/pattern_regex.h"

namespace pello::url {

Result<UrlPattern::Component> compile_component(std::string_view input,
                                                const EncodingCallback& encode,
                                                const PatternOptions& options) {
  Result<std::vector<Part>> parts = parse_pattern_string(input, options, encode);
  if (!parts) return Err{parts.take_error()};
  RegexSource source = generate_regular_expression(*parts, options);
  Result<std::shared_ptr<const CompiledRegex>> regex =
      regex_compile(source.expression, options.ignore_case);
  if (!regex) return Err{regex.take_error()};

  UrlPattern::Component component;
  component.pattern = generate_pattern_string(*parts, options);
  component.regex = std::move(regex).value();
  component.names = std::move(source.names);
  for (const Part& part : *parts) {
    if (part.type == PartType::Regexp) component.has_regexp_groups = true;
    if (part.type != PartType::FixedText) {
      component.empty_means_absent.push_back(part.modifier == PartModifier::Optional &&
                                             part.prefix.empty() && part.suffix.empty());
    }
  }
  return component;
}

bool protocol_component_matches_special_scheme(const UrlPattern::Component& protocol) {
  static constexpr std::array<std::string_view, 6> kSpecial = {"ftp", "file", "http",
                                                               "https", "ws", "wss"};
  if (!protocol.regex) return false;
  for (std::string_view scheme : kSpecial) {
    if (regex_match(*protocol.regex, scheme)) return true;
  }
  return false;
}

}  // namespace pello::url
