// Accelerators written the platform-neutral way, and their GTK form.
#include <gtest/gtest.h>

#include "pello/plugins/menu_accelerator.h"

namespace pello {
namespace {

// Each row runs through parse_accelerator and then gtk_accelerator_text, so a mismatch may come
// from either step. The rows fix several rules at once: synonyms collapse ("Cmd+Meta+Command+1"
// gives a single <Super>), a lone letter comes out in lower case, and spaces around the parts are
// dropped. A plus sign is both separator and key: in "Ctrl++" the second one is the key, giving
// "<Control>plus".
TEST(MenuAccelerator, WrittenFormsBecomeGtkAccelerators) {
  struct Case {
    const char* text;
    const char* gtk;
  };
  const Case cases[] = {
      {"CmdOrCtrl+Shift+K", "<Control><Shift>k"},
      {"commandorcontrol+q", "<Control>q"},
      {"Ctrl+Alt+Delete", "<Control><Alt>Delete"},
      {"Control+Option+Del", "<Control><Alt>Delete"},
      {"Super+Space", "<Super>space"},
      {"Cmd+Meta+Command+1", "<Super>1"},
      {"Shift+F5", "<Shift>F5"},
      {"F24", "F24"},
      {"f12", "F12"},
      {"Alt+PageDown", "<Alt>Page_Down"},
      {"Ctrl+Plus", "<Control>plus"},
      {"Ctrl++", "<Control>plus"},
      {"+", "plus"},
      {"Ctrl+-", "<Control>minus"},
      {"Ctrl+=", "<Control>equal"},
      {"Ctrl+[", "<Control>bracketleft"},
      {"Ctrl+\\", "<Control>backslash"},
      {"Ctrl+ArrowUp", "<Control>Up"},
      {"Esc", "Escape"},
      {"Ctrl+Enter", "<Control>Return"},
      {" Ctrl + Shift + z ", "<Control><Shift>z"},
      {"VolumeUp", "XF86AudioRaiseVolume"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_accelerator(c.text);
    // ASSERT rather than EXPECT, because the next line dereferences the result, which holds no
    // accelerator after a failure.
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error();
    EXPECT_EQ(gtk_accelerator_text(*parsed), c.gtk) << c.text;
  }
}

TEST(MenuAccelerator, RefusalsSayWhy) {
  struct Case {
    // A std::string and not a const char* as in the test above, since one row holds a NUL byte, at
    // which a C string would end.
    std::string text;
    std::string error;
  };
  // The last part is the key and whatever stands before it must be a modifier, which is why
  // "K+Ctrl" and "Ctrl+K+L" both blame `K`. The 65-character row is one past the limit, and its
  // message leaves the text out instead of quoting it.
  const Case cases[] = {
      {"", "invalid accelerator ``: an empty part"},
      {"Ctrl+", "invalid accelerator `Ctrl+`: an empty part"},
      {"Ctrl++K", "invalid accelerator `Ctrl++K`: an empty part"},
      {"Hyper+K", "invalid accelerator `Hyper+K`: unknown modifier `Hyper`"},
      {"Ctrl+Shift", "invalid accelerator `Ctrl+Shift`: no key after the modifiers"},
      {"K+Ctrl", "invalid accelerator `K+Ctrl`: unknown modifier `K`"},
      {"Ctrl+K+L", "invalid accelerator `Ctrl+K+L`: unknown modifier `K`"},
      {"Ctrl+Foo", "invalid accelerator `Ctrl+Foo`: unknown key `Foo`"},
      {"F0", "invalid accelerator `F0`: unknown key `F0`"},
      {"F25", "invalid accelerator `F25`: unknown key `F25`"},
      {"Ctrl+\xc3\xa9", "invalid accelerator `Ctrl+\xc3\xa9`: unknown key `\xc3\xa9`"},
      {std::string("Ctrl+") + '\0', std::string("invalid accelerator `Ctrl+") + '\0' + "`: unknown key `" + '\0' + "`"},
      {std::string(65, 'K'), "invalid accelerator: longer than 64 characters"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_accelerator(c.text);
    ASSERT_FALSE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed.error(), c.error);
  }
}

}  // namespace
}  // namespace pello
