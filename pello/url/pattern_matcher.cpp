#include "pello/url/pattern_matcher.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "pello/url/pattern_text.h"

namespace pello::url {

namespace {

enum class Op : std::uint8_t {
  Text,           // the fixed text texts[a]
  Any,            // one code point ("[^]")
  AnyButLineEnd,  // one code point but \n, \r, U+2028 and U+2029 (".")
  AnyButDelimiter,
  Split,  // go on at a; should that fail, at b
  Jump,   // go on at a
  Save,   // group slot a takes the position
  Match,  // succeeds at the end of the input
};

struct Instruction {
  Op op = Op::Match;
  std::uint32_t a = 0;
  std::uint32_t b = 0;
};

}  // namespace

class PartMatcher {
 public:
  std::vector<Instruction> program;
  std::vector<std::string> texts;      // UTF-8, as written
  std::vector<std::u32string> folded;  // the same, case-folded, when ignore_case
  std::u32string delimiter;            // code points a segment wildcard stops at
  bool ignore_case = false;
  std::uint32_t slots = 0;  // two per group
};

namespace {

// Writes the program for a part list the way generate_regular_expression writes its expression.
class ProgramBuilder {
 public:
  explicit ProgramBuilder(PartMatcher& m) : m_(m) {}

  void build(const std::vector<Part>& parts) {
    for (const Part& part : parts) {
      if (part.type == PartType::FixedText) {
        repeat(part.modifier, [&] { text(part.value); });
        continue;
      }
      const std::uint32_t open = m_.slots++;
      const std::uint32_t close = m_.slots++;
      auto value = [&] { wildcard(part.type); };
      auto save = [&](std::uint32_t slot) { emit({Op::Save, slot, 0}); };
      const bool repeated = part.modifier == PartModifier::ZeroOrMore || part.modifier == PartModifier::OneOrMore;
      if (part.prefix.empty() && part.suffix.empty()) {
        if (repeated) {
          // ((?:<value>)<modifier>)
          save(open);
          repeat(part.modifier, value);
          save(close);
        } else {
          // (<value>)<modifier>
          repeat(part.modifier, [&] {
            save(open);
            value();
            save(close);
          });
        }
        continue;
      }
      if (!repeated) {
        // (?:<prefix>(<value>)<suffix>)<modifier>
        repeat(part.modifier, [&] {
          text(part.prefix);
          save(open);
          value();
          save(close);
          text(part.suffix);
        });
        continue;
      }
      // (?:<prefix>((?:<value>)(?:<suffix><prefix>(?:<value>))*)<suffix>), "?" after it for "*"
      auto items = [&] {
        text(part.prefix);
        save(open);
        value();
        repeat(PartModifier::ZeroOrMore, [&] {
          text(part.suffix);
          text(part.prefix);
          value();
        });
        save(close);
        text(part.suffix);
      };
      repeat(part.modifier == PartModifier::ZeroOrMore ? PartModifier::Optional : PartModifier::None, items);
    }
    emit({Op::Match, 0, 0});
  }

 private:
  std::uint32_t here() const { return static_cast<std::uint32_t>(m_.program.size()); }
  std::uint32_t emit(Instruction instruction) {
    m_.program.push_back(instruction);
    return here() - 1;
  }

  void text(const std::string& value) {
    if (value.empty()) return;
    m_.texts.push_back(value);
    if (m_.ignore_case) {
      std::u32string folded = to_code_points(value);
      for (char32_t& c : folded) c = static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
      m_.folded.push_back(std::move(folded));
    }
    emit({Op::Text, static_cast<std::uint32_t>(m_.texts.size() - 1), 0});
  }

  // "[^<delimiter>]+?" (lazy) or ".*" (greedy).
  void wildcard(PartType type) {
    if (type == PartType::FullWildcard) {
      greedy_star([&] { emit({Op::AnyButLineEnd, 0, 0}); });
      return;
    }
    const Op one = m_.delimiter.empty() ? Op::Any : Op::AnyButDelimiter;
    const std::uint32_t loop = emit({one, 0, 0});
    const std::uint32_t split = emit({Op::Split, 0, loop});
    m_.program[split].a = here();
  }

  // <body><modifier>, greedy as in the generated expressions.
  void repeat(PartModifier modifier, const std::function<void()>& body) {
    switch (modifier) {
      case PartModifier::None: body(); return;
      case PartModifier::Optional: {
        const std::uint32_t split = emit({Op::Split, 0, 0});
        m_.program[split].a = here();
        body();
        m_.program[split].b = here();
        return;
      }
      case PartModifier::ZeroOrMore: greedy_star(body); return;
      case PartModifier::OneOrMore: {
        const std::uint32_t loop = here();
        body();
        const std::uint32_t split = emit({Op::Split, loop, 0});
        m_.program[split].b = here();
        return;
      }
    }
  }

  void greedy_star(const std::function<void()>& body) {
    const std::uint32_t split = emit({Op::Split, 0, 0});
    m_.program[split].a = here();
    body();
    emit({Op::Jump, split, 0});
    m_.program[split].b = here();
  }

  PartMatcher& m_;
};

constexpr std::uint32_t kNoSlot = UINT32_MAX;
// The search marks each (instruction, position) it visits in a bit set of this many bits at most.
constexpr std::uint64_t kMaxStates = std::uint64_t{1} << 28;

// Decodes the code point at pos (U+FFFD for an ill-formed sequence, as the regular expression
// engine reads UTF-8) and moves pos past it.
char32_t next_code_point(std::string_view in, std::size_t& pos) {
  const auto length = static_cast<int32_t>(in.size());
  auto i = static_cast<int32_t>(pos);
  UChar32 c = 0;
  U8_NEXT(reinterpret_cast<const uint8_t*>(in.data()), i, length, c);
  pos = static_cast<std::size_t>(i);
  return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

bool text_at(const PartMatcher& m, std::uint32_t index, std::string_view in, std::size_t& pos) {
  if (!m.ignore_case) {
    const std::string& text = m.texts[index];
    if (in.size() - pos < text.size() || std::memcmp(in.data() + pos, text.data(), text.size()) != 0) return false;
    pos += text.size();
    return true;
  }
  std::size_t at = pos;
  for (char32_t want : m.folded[index]) {
    if (at >= in.size()) return false;
    const auto c = static_cast<UChar32>(next_code_point(in, at));
    if (static_cast<char32_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT)) != want) return false;
  }
  pos = at;
  return true;
}

// One step of the search: a state to visit, or a group slot to restore when backing out.
struct Frame {
  std::uint32_t pc = 0;
  std::size_t pos = 0;
  std::uint32_t slot = kNoSlot;
  std::int64_t old_value = -1;
};

// Depth first, first choice first, like a backtracking engine; a state seen before is not
// entered again. Without captures the search still follows a path a backtracking engine could
// take, but a state that failed once fails again (no back-references), and one still on the
// path is an empty loop round, which the engines refuse too. So each state costs one step.
Result<bool, MatchError> search(const PartMatcher& m, std::string_view in, std::vector<std::int64_t>* slots) {
  const std::size_t width = in.size() + 1;
  const std::size_t states = m.program.size() * width;
  if (in.size() >= kMaxStates || states / width != m.program.size() || states > kMaxStates) {
    return Err{MatchError::TooLarge};
  }
  std::vector<std::uint64_t> seen((states + 63) / 64);
  std::vector<Frame> stack;
  stack.push_back({0, 0, kNoSlot, -1});
  while (!stack.empty()) {
    const Frame frame = stack.back();
    stack.pop_back();
    if (frame.slot != kNoSlot) {
      (*slots)[frame.slot] = frame.old_value;
      continue;
    }
    std::uint32_t pc = frame.pc;
    std::size_t pos = frame.pos;
    for (bool alive = true; alive;) {
      const std::size_t state = pc * width + pos;
      if ((seen[state / 64] >> (state % 64)) & 1U) break;
      seen[state / 64] |= std::uint64_t{1} << (state % 64);
      const Instruction& ins = m.program[pc];
      switch (ins.op) {
        case Op::Match:
          if (pos == in.size()) return true;
          alive = false;
          break;
        case Op::Text:
          alive = text_at(m, ins.a, in, pos);
          ++pc;
          break;
        case Op::Any:
        case Op::AnyButLineEnd:
        case Op::AnyButDelimiter: {
          if (pos == in.size()) {
            alive = false;
            break;
          }
          const char32_t c = next_code_point(in, pos);
          if (ins.op == Op::AnyButLineEnd) {
            alive = c != U'\n' && c != U'\r' && c != 0x2028 && c != 0x2029;
          } else if (ins.op == Op::AnyButDelimiter) {
            alive = m.delimiter.find(c) == std::u32string::npos;
          }
          ++pc;
          break;
        }
        case Op::Split:
          stack.push_back({ins.b, pos, kNoSlot, -1});
          pc = ins.a;
          break;
        case Op::Jump: pc = ins.a; break;
        case Op::Save:
          if (slots != nullptr) {
            stack.push_back({0, 0, ins.a, (*slots)[ins.a]});
            (*slots)[ins.a] = static_cast<std::int64_t>(pos);
          }
          ++pc;
          break;
      }
    }
  }
  return false;
}

}  // namespace

std::shared_ptr<const PartMatcher> compile_part_matcher(const std::vector<Part>& parts, const PatternOptions& options) {
  auto matcher = std::make_shared<PartMatcher>();
  matcher->ignore_case = options.ignore_case;
  matcher->delimiter = to_code_points(options.delimiter);
  ProgramBuilder(*matcher).build(parts);
  return matcher;
}

Result<bool, MatchError> part_match(const PartMatcher& matcher, std::string_view input) {
  return search(matcher, input, nullptr);
}

Result<std::optional<GroupTexts>, MatchError> part_match_groups(const PartMatcher& matcher, std::string_view input) {
  std::vector<std::int64_t> slots(matcher.slots, -1);
  Result<bool, MatchError> found = search(matcher, input, &slots);
  if (!found.ok()) return Err{found.error()};
  if (!*found) return std::optional<GroupTexts>();
  GroupTexts groups;
  groups.reserve(matcher.slots / 2);
  for (std::size_t i = 0; i + 1 < slots.size(); i += 2) {
    if (slots[i] < 0 || slots[i + 1] < slots[i]) {
      groups.emplace_back(std::nullopt);
      continue;
    }
    const auto start = static_cast<std::size_t>(slots[i]);
    groups.emplace_back(std::string(input.substr(start, static_cast<std::size_t>(slots[i + 1]) - start)));
  }
  return std::optional<GroupTexts>(std::move(groups));
}

}  // namespace pello::url
