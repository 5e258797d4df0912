/*
 * Turns accelerator text into modifier flags and an X key name, and writes that form out again in
 * GTK's syntax. parse_accelerator splits the text at plus signs, gives every part but the last to
 * apply_modifier and the last to key_name. Both compare in lower case, so the tables and literals
 * here must be lower case on the input side.
 */
#include "pello/plugins/menu_accelerator.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace pello {
namespace {

// Changes ASCII letters only, so the result does not depend on the locale and other bytes stay as
// they are.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Expects lowered text: an upper-case letter is not matched.
bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Named keys (in lower case) and their X names.
constexpr std::array<std::pair<std::string_view, std::string_view>, 47> kNamedKeys = {{
    {"space", "space"},         {"tab", "Tab"},
    {"enter", "Return"},        {"return", "Return"},
    {"backspace", "BackSpace"}, {"delete", "Delete"},
    {"del", "Delete"},          {"insert", "Insert"},
    {"home", "Home"},           {"end", "End"},
    {"pageup", "Page_Up"},      {"pagedown", "Page_Down"},
    {"up", "Up"},               {"down", "Down"},
    {"left", "Left"},           {"right", "Right"},
    {"arrowup", "Up"},          {"arrowdown", "Down"},
    {"arrowleft", "Left"},      {"arrowright", "Right"},
    {"esc", "Escape"},          {"escape", "Escape"},
    {"plus", "plus"},           {"minus", "minus"},
    {"printscreen", "Print"},   {"capslock", "Caps_Lock"},
    {"numlock", "Num_Lock"},    {"scrolllock", "Scroll_Lock"},
    {"volumeup", "XF86AudioRaiseVolume"},
    {"volumedown", "XF86AudioLowerVolume"},
    {"volumemute", "XF86AudioMute"},
    {"medianexttrack", "XF86AudioNext"},
    {"mediaprevioustrack", "XF86AudioPrev"},
    {"mediaplaypause", "XF86AudioPlay"},
    {"mediastop", "XF86AudioStop"},
    {"=", "equal"},             {"-", "minus"},
    {",", "comma"},             {".", "period"},
    {"/", "slash"},             {";", "semicolon"},
    {"'", "apostrophe"},        {"[", "bracketleft"},
    {"]", "bracketright"},      {"\\", "backslash"},
    {"`", "grave"},             {"+", "plus"},
}};

std::optional<std::string> key_name(std::string_view part) {
  std::string l = lower(part);
  if (l.size() == 1 && is_ascii_alnum(l[0])) return l;
  // F1 to F24.
  if (l.size() >= 2 && l.size() <= 3 && l[0] == 'f' && l[1] >= '1' && l[1] <= '9') {
    // "f12" starts with 1 and becomes 1 * 10 + 2 = 12, giving "F12"; "f25" is refused. The test
    // above wants a first digit of 1 to 9, so "f05" never gets here and finds no match in the
    // table.
    int n = l[1] - '0';
    if (l.size() == 3) {
      if (l[2] < '0' || l[2] > '9') return std::nullopt;
      n = n * 10 + (l[2] - '0');
    }
    if (n >= 1 && n <= 24) return "F" + std::to_string(n);
    return std::nullopt;
  }
  for (const auto& [name, x_name] : kNamedKeys)
    if (l == name) return std::string(x_name);
  return std::nullopt;
}

// Sets the modifier a part names; false when it names none.
bool apply_modifier(std::string_view part, Accelerator& a) {
  std::string l = lower(part);
  // The assignment is also the return value, so a match sets the flag and yields true. Naming a
  // modifier twice changes nothing.
  if (l == "cmdorctrl" || l == "commandorcontrol" || l == "ctrl" || l == "control") return a.control = true;
  if (l == "shift") return a.shift = true;
  if (l == "alt" || l == "option") return a.alt = true;
  if (l == "cmd" || l == "command" || l == "super" || l == "meta") return a.super = true;
  return false;
}

}  // namespace

Result<Accelerator> parse_accelerator(std::string_view text) {
  auto fail = [&](std::string why) -> Result<Accelerator> {
    return Err{"invalid accelerator `" + std::string(text) + "`: " + why};
  };
  // This message leaves the text out, unlike those of `fail`, so an oversized input is not echoed.
  if (text.size() > 64) return Err{std::string("invalid accelerator: longer than 64 characters")};
  // Split on "+"; a "+" at the very end after a separator is the plus key itself ("Ctrl++").
  std::vector<std::string_view> parts;
  // Pushes at least one part even for empty text, so parts.back() is valid below and "" fails as
  // an empty part.
  for (std::size_t start = 0;;) {
    std::size_t plus = text.find('+', start);
    parts.push_back(text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  // "Ctrl++" splits into "Ctrl", "" and "", which become "Ctrl" and "+". A lone "+" splits into
  // two empty parts and becomes the plus key. "Ctrl+" has just one empty part at the end and fails
  // below.
  if (parts.size() >= 2 && parts.back().empty() && parts[parts.size() - 2].empty()) {
    parts.pop_back();
    parts.back() = "+";
  }
  Accelerator a;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (part.empty()) return fail("an empty part");
    bool last = i + 1 == parts.size();
    if (!last) {
      if (!apply_modifier(part, a)) return fail("unknown modifier `" + std::string(part) + "`");
      continue;
    }
    // A modifier in last place, as in "Ctrl+Shift", means the key is absent. The flag this call
    // sets is lost with the failed result.
    if (apply_modifier(part, a)) return fail("no key after the modifiers");
    auto key = key_name(part);
    if (!key) return fail("unknown key `" + std::string(part) + "`");
    a.key = std::move(*key);
  }
  return a;
}

// The modifiers come out in a fixed order, whatever order they were typed in: "shift+ctrl+k" gives
// "<Control><Shift>k".
std::string gtk_accelerator_text(const Accelerator& a) {
  std::string out;
  if (a.control) out += "<Control>";
  if (a.shift) out += "<Shift>";
  if (a.alt) out += "<Alt>";
  if (a.super) out += "<Super>";
  return out + a.key;
}

}  // namespace pello
