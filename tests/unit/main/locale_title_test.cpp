#include "src/main/locale_title.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using quvel::app_title_for_locale;
using quvel::is_persian_locale;
using Env = std::map<std::string, std::string, std::less<>>;

quvel::EnvLookup lookup_in(const Env& env, std::vector<std::string>* asked = nullptr) {
  return [&env, asked](std::string_view name) -> std::optional<std::string> {
    if (asked) asked->emplace_back(name);
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
}

struct TitleCase {
  const char* what;
  Env env;
  bool persian;
};

TEST(AppTitle, ChoosesByLocale) {
  const std::vector<TitleCase> cases = {
      {"nothing set", {}, false},
      {"LANG alone", {{"LANG", "fa_IR.UTF-8"}}, true},
      {"LC_MESSAGES alone", {{"LC_MESSAGES", "fa_IR"}}, true},
      {"empty LC_ALL is passed over", {{"LC_ALL", ""}, {"LANG", "fa_IR.UTF-8"}}, true},
      {"blank LC_ALL is passed over", {{"LC_ALL", " \t\xC2\xA0"}, {"LANG", "fa_IR.UTF-8"}}, true},
      {"first non-empty variable decides", {{"LC_ALL", "en_US.UTF-8"}, {"LANG", "fa_IR.UTF-8"}}, false},
      {"LC_ALL before LC_MESSAGES", {{"LC_ALL", "fa_IR"}, {"LC_MESSAGES", "en_US"}}, true},
      {"LC_MESSAGES before LANG", {{"LC_MESSAGES", "en_US"}, {"LANG", "fa_IR"}}, false},
      {"locale is trimmed", {{"LANG", "  fa_IR.UTF-8\n"}}, true},
      {"C locale ignores LANGUAGE", {{"LC_ALL", "C"}, {"LANG", "fa_IR"}, {"LANGUAGE", "fa"}}, false},
      {"C. prefix ignores LANGUAGE", {{"LANG", "C.UTF-8"}, {"LANGUAGE", "fa"}}, false},
      {"C with blanks is still C", {{"LANG", " C "}, {"LANGUAGE", "fa"}}, false},
      {"POSIX ignores LANGUAGE", {{"LANG", "POSIX"}, {"LANGUAGE", "fa"}}, false},
      {"only exact POSIX stops", {{"LANG", "POSIX.UTF-8"}, {"LANGUAGE", "fa"}}, true},
      {"small c is an ordinary locale", {{"LANG", "c"}, {"LANGUAGE", "fa"}}, true},
      {"small posix is an ordinary locale", {{"LANG", "posix"}, {"LANGUAGE", "fa"}}, true},
      {"C_ is no C locale", {{"LANG", "C_X"}, {"LANGUAGE", "fa"}}, true},
      {"first LANGUAGE entry decides", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fa:en"}}, true},
      {"later entries are ignored", {{"LANG", "fa_IR.UTF-8"}, {"LANGUAGE", "en:fa"}}, false},
      {"empty entries are skipped", {{"LANG", "en_US"}, {"LANGUAGE", " : :fa_IR:en"}}, true},
      {"entries are trimmed", {{"LANG", "fa_IR"}, {"LANGUAGE", ":\ten :fa"}}, false},
      {"all entries empty: locale decides", {{"LANG", "fa_IR.UTF-8"}, {"LANGUAGE", " : :: "}}, true},
      {"empty LANGUAGE: locale decides", {{"LANG", "fa_IR.UTF-8"}, {"LANGUAGE", ""}}, true},
      {"LANGUAGE alone is not enough", {{"LANGUAGE", "fa"}}, false},
      {"LANGUAGE with blank locales", {{"LC_ALL", " "}, {"LANG", ""}, {"LANGUAGE", "fa"}}, false},
      {"invalid UTF-8 counts as unset", {{"LC_ALL", "en_US\xFF"}, {"LANG", "fa_IR"}}, true},
      {"invalid LANGUAGE counts as unset", {{"LANG", "fa_IR"}, {"LANGUAGE", "en\xC0\xAF"}}, true},
      {"invalid everywhere", {{"LC_ALL", "\xFF"}, {"LC_MESSAGES", "\xED\xA0\x80"}, {"LANG", "\x80"}}, false},
      {"odd locale text", {{"LANG", "@:._-"}}, false},
      {"Persian words are not a code", {{"LANG", "\xD9\x81\xD8\xA7\xD8\xB1\xD8\xB3\xDB\x8C"}}, false},
  };
  for (const auto& c : cases) {
    const std::string expected(c.persian ? quvel::persian_title : quvel::default_title);
    EXPECT_EQ(app_title_for_locale(lookup_in(c.env)), expected) << c.what;
  }
}

TEST(AppTitle, LanguageIsNotReadWithoutAUsableLocale) {
  for (const Env& env : {Env{}, Env{{"LANG", "C"}}, Env{{"LC_ALL", "POSIX"}}, Env{{"LANG", "C.UTF-8"}}}) {
    std::vector<std::string> asked;
    const Env with_language = [&] {
      Env e = env;
      e["LANGUAGE"] = "fa";
      return e;
    }();
    EXPECT_EQ(app_title_for_locale(lookup_in(with_language, &asked)), quvel::default_title);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "LANGUAGE"), 0);
  }
}

TEST(AppTitle, PersianTitleIsTheProductNameInPersianScript) {
  EXPECT_EQ(quvel::persian_title, "\u0627\u0648\u0633\u062A\u0631\u0644");
}

TEST(IsPersianLocale, Table) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"fa", true},
      {"FA", true},
      {"Fa-IR", true},
      {"fa.UTF-8", true},
      {"fa_IR.UTF-8", true},
      {"fa@latin", true},
      {"  fa  ", true},
      {"\tfa\n", true},
      {"\xC2\xA0"
       "fa\xE3\x80\x80",
       true},  // Unicode blanks around it
      {"fas", true},
      {"PER_IR", true},
      {"pes_AF", true},
      {"prs", true},
      {"prs-AF", true},
      {"far", false},
      {"f", false},
      {"ps", false},
      {"en", false},
      {"", false},
      {"   ", false},
      {"_fa", false},
      {"-fa", false},
      {"fa x", false},
      {"\xEF\xBD\x86\xEF\xBD\x81", false},  // full-width "fa"
      {"\xEF\xBC\xA6\xEF\xBC\xA1", false},  // full-width "FA"
      {std::string("fa\0", 3), false},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(is_persian_locale(text), expected) << testing::PrintToString(text);
  }
}

}  // namespace
