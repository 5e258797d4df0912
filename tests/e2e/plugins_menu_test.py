#!/usr/bin/env python3
"""End to end: the shell's menu commands through window.__PELLO__.menu from the panel page of the
real program's main window (under Xvfb in the private environment).

    plugins_menu_test.py --binary <path of quvel-ostrel> [unittest arguments]
"""

import argparse
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402

BINARY = None
FIRST_START_SECONDS = 45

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


class MenuTest(unittest.TestCase):
    program = None

    @classmethod
    def setUpClass(cls):
        cls.platform = e2e.Platform()
        cls.platform.reset()
        cls.platform.page("/app/ostrel", "panel")
        cls.driver = e2e.Driver(cls.platform)
        program = e2e.Program(BINARY, "plugins-menu", env={"QUVEL_SHARED_SIGNIN": "0"})
        cls.program = program.start()
        try:
            cls.hello = cls.driver.wait_hello("the panel page", lambda h: h["data"]["role"] == "panel",
                                              0, FIRST_START_SECONDS)
        except e2e.TimedOut as timed_out:
            state = program.describe()
            program.stop()
            raise AssertionError("%s\n%s" % (timed_out, state)) from None

    @classmethod
    def tearDownClass(cls):
        if cls.program is not None:
            cls.program.stop()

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


def main(argv):
    global BINARY
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--binary", required=True)
    known, rest = parser.parse_known_args(argv)
    BINARY = os.path.abspath(known.binary)
    if not e2e.inside_environment():
        e2e.reexec_inside(__file__, argv)
    result = unittest.main(module=__name__, argv=[sys.argv[0]] + rest, exit=False,
                           testRunner=unittest.TextTestRunner(verbosity=2)).result
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
