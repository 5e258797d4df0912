#!/usr/bin/env python3
"""End to end: the shell's menu commands through window.__PELLO__.menu from the panel page of the
real program's main window (under Xvfb in the private environment).

    plugins_menu_test.py --binary <path of quvel-ostrel> [unittest arguments]
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402

# Builds a menu, reads it back, is refused a cycle, then shows it as the window's menu bar and
# lets go of it again; the answer tells what the page saw.
MENU_STEPS = """
const M = window.__PELLO__.menu;
const open = await M.MenuItem.new({id: "open", text: "&Open", accelerator: "CmdOrCtrl+O"});
const file = await M.Submenu.new({id: "file", text: "&File", items: [open]});
const bar = await M.Menu.new({items: [file, await M.PredefinedMenuItem.new({item: "quit"})]});
const out = {};
out.items = (await bar.items()).map((e) => [e.constructor.name, e.id]);
out.text = await (await bar.get("open")).text();
try { await file.append(file); out.cycle = "appended"; } catch (e) { out.cycle = e; }
try { await window.__PELLO__.core.invoke("plugin:menu|set_as_help_menu_for_nsapp", {rid: bar.rid}); }
catch (e) { out.nsapp = e; }
const full = window.innerHeight;
await bar.setAsWindowMenu();
const until = async (test) => {
  for (let i = 0; i < 100 && !test(); i++) await new Promise((r) => setTimeout(r, 50));
  return test();
};
out.barShown = await until(() => window.innerHeight < full);
await bar.close();
out.barGone = await until(() => window.innerHeight === full);
out.itemKept = await open.text();
try { await bar.items(); } catch (e) { out.closed = e.replace(String(bar.rid), "<rid>"); }
return out;
"""


# Makes a popup of a plain and a check item, with an action on each and a listener of the raw
# event, and shows it over the webview; what arrives is kept in window.__menuSeen.
POPUP_STEPS = """
const M = window.__PELLO__.menu;
const seen = window.__menuSeen = {events: [], actions: []};
await window.__PELLO__.event.listen("pello://menu/activated", (e) => seen.events.push(e.payload));
const pick = await M.MenuItem.new({id: "pick", text: "Pick me",
  action: (e) => seen.actions.push([e.id, e.item.rid === pick.rid])});
const tick = await M.CheckMenuItem.new({id: "tick", text: "Tick me",
  action: (e) => seen.actions.push([e.id, e.checked])});
window.__menuPopup = await M.Menu.new({items: [pick, tick]});
await window.__menuPopup.popup({x: 40, y: 40});
return true;
"""

# Waits (bounded) for the page to have seen `count` activations, then shows the popup again.
def seen_steps(count, again):
    return """
for (let i = 0; i < 100 && window.__menuSeen.events.length < %d; i++)
  await new Promise((r) => setTimeout(r, 50));
const seen = JSON.parse(JSON.stringify(window.__menuSeen));
%s
return seen;
""" % (count, "await window.__menuPopup.popup({x: 40, y: 40});" if again else "")


def shown_popup_menu():
    """(x, y, width, height) of the popup menu shown on the display, or None."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True, timeout=10)
    for line in tree.stdout.splitlines():
        line = line.strip()
        if not line.startswith("0x"):
            continue
        window = line.split()[0]
        kind = subprocess.run(["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"], capture_output=True,
                              text=True, timeout=10).stdout
        if "_NET_WM_WINDOW_TYPE_POPUP_MENU" not in kind:
            continue
        info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True, timeout=10).stdout
        fields = dict(l.strip().split(":", 1) for l in info.splitlines() if ":" in l)
        if fields.get("Map State", "").strip() != "IsViewable":
            continue
        return tuple(int(fields[k].strip()) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                                      "Width", "Height"))
    return None


def click_popup(fraction):
    """Clicks the shown popup menu in the middle across, at `fraction` of its height."""
    e2e.wait_until("a popup menu on the display", shown_popup_menu, 15)
    time.sleep(0.3)  # let it settle where it is shown
    x, y, width, height = e2e.wait_until("the popup menu", shown_popup_menu, 5)
    e2e.click(x + width // 2, y + int(height * fraction))
    e2e.wait_until("the popup menu to close", lambda: shown_popup_menu() is None, 10)


class MenuTest(e2e.PanelCase):
    @classmethod
    def setUpClass(cls):
        cls.start("plugins-menu")

    def test_menu_through_the_page_api(self):
        seen = self.driver.run(self.hello, MENU_STEPS, seconds=20)
        self.assertEqual(seen, {
            "items": [["Submenu", "file"], ["PredefinedMenuItem", seen["items"][1][1]]],
            "text": "&Open",
            "cycle": "a submenu cannot hold itself",
            "nsapp": "set_as_help_menu_for_nsapp is not supported on Linux",
            "barShown": True,
            "barGone": True,
            "itemKept": "&Open",
            "closed": "resource <rid> not found",
        })
        self.assertTrue(self.program.alive(), self.program.describe())


    def test_popup_item_clicked_reaches_the_page(self):
        self.assertTrue(self.driver.run(self.hello, POPUP_STEPS, seconds=20))
        click_popup(0.25)
        first = self.driver.run(self.hello, seen_steps(1, again=True), seconds=20)
        self.assertEqual(first, {"events": [{"id": "pick"}], "actions": [["pick", True]]})
        click_popup(0.75)
        seen = self.driver.run(self.hello, seen_steps(2, again=False), seconds=20)
        self.assertEqual(seen, {
            "events": [{"id": "pick"}, {"id": "tick", "checked": True}],
            "actions": [["pick", True], ["tick", True]],
        })
        self.assertTrue(self.program.alive(), self.program.describe())


if __name__ == "__main__":
    sys.exit(e2e.run_suite(__file__, sys.argv[1:]))
