#!/usr/bin/env python3
"""End to end: the shell's built-in groups through window.__PELLO__ from the panel page of the real
program's main window (under Xvfb in the private environment): a representative command of each
group, an image round trip, and the commands that stay refused. (The menu group has a suite of its
own, plugins_menu_test.py.)

    plugins_test.py --binary <path of quvel-ostrel> [unittest arguments]
"""

import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402

GROUPS = """
const P = window.__PELLO__;
const out = {};
const main = P.window.getCurrent();
out.window = [main.label, await main.title(), await main.isMaximized(), await main.scaleFactor()];
out.size = await main.innerSize();
out.monitors = (await P.window.availableMonitors()).map((m) => [m.size, m.scaleFactor]);
out.webviews = (await P.webview.getAll()).map((w) => [w.label, w.windowLabel]);
out.path = [await P.path.join("a", "..", "b//c/"), await P.path.basename("/x/y.txt", ".txt"),
            await P.path.resolveDirectory("home", "docs")];
out.app = [await P.app.name(), await P.app.bundleType()];
const rid = await P.image.new(new Uint8Array([1, 2, 3, 4, 5, 6, 7, 8]), 2, 1);
out.image = [await P.image.size(rid), Array.from(await P.image.rgba(rid))];
await P.image.close(rid);
try { await P.image.size(rid); out.closed = "still there"; } catch (e) { out.closed = e.replace(String(rid), "<rid>"); }
return out;
"""

REFUSED = """
const out = {};
for (const name of %s) {
  try { await window.__PELLO__.core.invoke(name, {}); out[name] = "answered"; } catch (e) { out[name] = e; }
}
return out;
"""


LISTEN_DRAGS = """
window.__drags = [];
await window.__PELLO__.window.onDragDrop((e) => window.__drags.push(e));
return location.href;
"""

DRAGS = """
for (let i = 0; i < 100 && !window.__drags.some((e) => e.type === "drop"); i++)
  await new Promise((r) => setTimeout(r, 50));
return {drags: window.__drags, href: location.href};
"""


class PluginsTest(e2e.PanelCase):
    @classmethod
    def setUpClass(cls):
        cls.start("plugins")
        cls.platform.page("/app/ostrel/drop", "drop")

    def test_each_group_answers_through_the_page_api(self):
        out = self.driver.run(self.hello, GROUPS)
        self.assertEqual(out["window"], ["main", "Ostrel", True, 1])
        self.assertEqual(out["size"], {"width": 1280, "height": 800})
        self.assertEqual(out["monitors"], [[{"width": 1280, "height": 800}, 1]])
        self.assertEqual(out["webviews"], [["main", "main"]])
        self.assertEqual(out["path"], ["b/c/", "y", os.path.join(self.program.home, "docs")])
        self.assertEqual(out["app"], ["Quvel-ostrel", None])
        self.assertEqual(out["image"], [{"width": 2, "height": 1}, [1, 2, 3, 4, 5, 6, 7, 8]])
        self.assertEqual(out["closed"], "resource <rid> not found")

    def test_commands_outside_the_default_set_stay_refused(self):
        names = ["plugin:window|set_title", "plugin:webview|set_webview_zoom", "plugin:app|app_hide",
                 "plugin:tray|new", "plugin:tray|get_by_id"]
        out = self.driver.run(self.hello, REFUSED % json.dumps(names))
        self.assertEqual(out, {
            "plugin:window|set_title": "Command plugin:window|set_title not allowed by ACL",
            "plugin:webview|set_webview_zoom": "Command plugin:webview|set_webview_zoom not allowed by ACL",
            "plugin:app|app_hide": "Command plugin:app|app_hide not allowed by ACL",
            "plugin:tray|new": "plugin tray not found",
            "plugin:tray|get_by_id": "plugin tray not found",
        })

    def test_files_dropped_on_an_opened_window_are_drag_events(self):
        since = self.platform.mark()
        self.assertEqual(self.driver.run(self.hello, e2e.CALL % (json.dumps("quvel_open_window"), json.dumps(
            {"url": "https://app.quvel.io/app/ostrel/drop", "label": "private-drop", "title": "drop target"}))),
            {"value": None})
        page = self.driver.wait_hello("the page of the opened window", lambda h: h["data"]["role"] == "drop", since)
        href = self.driver.run(page, LISTEN_DRAGS)
        # The agent drags two files of its own onto the window, again and again while it runs.
        agent = subprocess.Popen([os.environ["PELLO_X11_AGENT"], "--drag-to", "drop target", "--", "sleep", "4"])
        try:
            seen = self.driver.run(page, DRAGS)
        finally:
            agent.wait(timeout=30)
        types = [e["type"] for e in seen["drags"]]
        self.assertEqual(types[0], "enter", types)
        self.assertIn("drop", types)
        drop = next(e for e in seen["drags"] if e["type"] == "drop")
        self.assertEqual(sorted(os.path.basename(p) for p in drop["paths"]), ["pello drop \u00fc.txt", "second.txt"])
        self.assertEqual(seen["href"], href, "the drop did not navigate")
        time.sleep(0.5)
        self.assertEqual([h for h in self.driver.hellos(since) if h["data"]["role"] != "drop"], [],
                         "no page was loaded for the dropped files")


if __name__ == "__main__":
    sys.exit(e2e.run_suite(__file__, sys.argv[1:]))
