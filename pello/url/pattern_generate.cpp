/*
 * Writes a part list out in two notations: a regular expression that opens a capture group for
 * each part that is not fixed text, and a normalized pattern string. Names are gathered in the
 * same pass as the groups and in the same order. The pattern string is meant to be parsed again
 * into the same parts, so neighbouring parts are looked at before braces are left out.
 */
#include "pello/url/pattern_generate.h"

#include "pello/text/ascii.h"
#include "pello/url/pattern_text.h"

namespace pello::url {
namespace {

std::string_view modifier_text(PartModifier modifier) {
  switch (modifier) {
    case PartModifier::ZeroOrMore: return "*";
    case PartModifier::Optional: return "?";
    case PartModifier::OneOrMore: return "+";
    case PartModifier::None: break;
  }
  return "";
}

using text::is_ascii_digit;

// Four bytes hold any UTF-8 code point, so the rest of the text need not be decoded. Empty text
// gives 0.
char32_t first_code_point(std::string_view text) {
  std::u32string cps = to_code_points(text.substr(0, 4));
  return cps.empty() ? 0 : cps.front();
}

}  // namespace

RegexSource generate_regular_expression(const std::vector<Part>& parts, const PatternOptions& options) {
  RegexSource out;
  std::string& r = out.expression;
  r = "^";
  for (const Part& part : parts) {
    if (part.type == PartType::FixedText) {
      if (part.modifier == PartModifier::None) {
        r += escape_regexp_string(part.value);
      } else {
        // (?:<text>)<modifier>
        r += "(?:";
        r += escape_regexp_string(part.value);
        r += ")";
        r += modifier_text(part.modifier);
      }
      continue;
    }
    out.names.push_back(part.name);
    std::string value = part.value;
    if (part.type == PartType::SegmentWildcard)
      value = segment_wildcard_regexp(options);
    else if (part.type == PartType::FullWildcard)
      value = std::string(kFullWildcardRegexp);

    if (part.prefix.empty() && part.suffix.empty()) {
      // A repeated capture group would keep just its last round: "(a)+" on "aaa" captures "a". The
      // other branch therefore repeats an inner group and captures the whole run, "aaa".
      if (part.modifier == PartModifier::None || part.modifier == PartModifier::Optional) {
        // (<value>)<modifier>
        r += "(" + value + ")";
        r += modifier_text(part.modifier);
      } else {
        // ((?:<value>)<modifier>)
        r += "((?:" + value + ")";
        r += modifier_text(part.modifier);
        r += ")";
      }
      continue;
    }
    const std::string prefix = escape_regexp_string(part.prefix);
    const std::string suffix = escape_regexp_string(part.suffix);
    if (part.modifier == PartModifier::None || part.modifier == PartModifier::Optional) {
      // (?:<prefix>(<value>)<suffix>)<modifier>
      r += "(?:" + prefix + "(" + value + ")" + suffix + ")";
      // The modifier covers prefix and suffix too, so an optional group drops its "/" together
      // with its value.
      r += modifier_text(part.modifier);
      continue;
    }
    // Repeats keep the prefix and suffix between items but not around the whole run:
    // (?:<prefix>((?:<value>)(?:<suffix><prefix>(?:<value>))*)<suffix>)?
    r += "(?:" + prefix + "((?:" + value + ")(?:" + suffix + prefix + "(?:" + value + "))*)" + suffix + ")";
    // What is written so far demands at least one item, which is OneOrMore; the "?" also allows
    // none. With prefix "/", the input "/a/b" gives the group text "a/b".
    if (part.modifier == PartModifier::ZeroOrMore) r += "?";
  }
  r += "$";
  return out;
}

std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options) {
  std::string result;
  for (std::size_t index = 0; index < parts.size(); ++index) {
    const Part& part = parts[index];
    const Part* previous = index > 0 ? &parts[index - 1] : nullptr;
    const Part* next = index + 1 < parts.size() ? &parts[index + 1] : nullptr;

    if (part.type == PartType::FixedText) {
      if (part.modifier == PartModifier::None) {
        result += escape_pattern_string(part.value);
        continue;
      }
      // Braces make the modifier apply to the whole text: "{ab}?" rather than "ab?".
      result += "{" + escape_pattern_string(part.value) + "}";
      result += modifier_text(part.modifier);
      continue;
    }

    // A name that starts with a digit is not written, so its group stays unnamed in the text.
    const bool custom_name = !part.name.empty() && !is_ascii_digit(part.name.front());
    // A prefix equal to options.prefix is understood without braces, as in "/:id"; another one, or
    // any suffix, has to be tied to the group, as in "{a:id}".
    bool needs_grouping = !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix);

    if (!needs_grouping && custom_name && part.type == PartType::SegmentWildcard &&
        part.modifier == PartModifier::None && next != nullptr && next->prefix.empty() && next->suffix.empty()) {
      // ":name" directly followed by text that could continue the name.
      if (next->type == PartType::FixedText) {
        // ":id" followed by the text "x" would read back as ":idx", so it becomes "{:id}x".
        needs_grouping = !next->value.empty() && is_valid_name_code_point(first_code_point(next->value), false);
      } else {
        // An unnamed group after ":id" may be written as "(...)", which would read back as the
        // expression of ":id" itself.
        needs_grouping = !next->name.empty() && is_ascii_digit(next->name.front());
      }
    }
    // With prefix "/", the fixed text "/a/" followed by ":id" would read back with the last "/" as
    // the group's prefix; "/a/{:id}" keeps it in the text.
    if (!needs_grouping && part.prefix.empty() && previous != nullptr && previous->type == PartType::FixedText &&
        !previous->value.empty() && !options.prefix.empty() && previous->value.back() == options.prefix.front()) {
      needs_grouping = true;
    }

    if (needs_grouping) result += "{";
    result += escape_pattern_string(part.prefix);
    if (custom_name) result += ":" + part.name;
    if (part.type == PartType::Regexp) {
      result += "(" + part.value + ")";
    } else if (part.type == PartType::SegmentWildcard && !custom_name) {
      result += "(" + segment_wildcard_regexp(options) + ")";
    } else if (part.type == PartType::FullWildcard) {
      // A "*" right after a name, or after a group without a modifier, would be taken as a
      // modifier, so there the wildcard is spelled out in parentheses.
      if (!custom_name && (previous == nullptr || previous->type == PartType::FixedText ||
                           previous->modifier != PartModifier::None || needs_grouping || !part.prefix.empty())) {
        result += "*";
      } else {
        result += "(";
        result += kFullWildcardRegexp;
        result += ")";
      }
    }
    if (part.type == PartType::SegmentWildcard && custom_name && !part.suffix.empty() &&
        is_valid_name_code_point(first_code_point(part.suffix), false)) {
      // Keeps the suffix out of the name: name "id" with suffix "x" gives "{:id\x}".
      result += "\\";
    }
    result += escape_pattern_string(part.suffix);
    if (needs_grouping) result += "}";
    result += modifier_text(part.modifier);
  }
  return result;
}

}  // namespace pello::url
