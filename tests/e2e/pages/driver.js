// The test's hand inside the webview. Every page of the fake platform loads this script. It reports
// the page's state once ("hello"), then asks the fake server for steps meant for this very page
// load (/__e2e/step/<load>), runs each one as the body of an async function and posts the outcome
// back (/__e2e/result). The test reads the posts from the server's record.
(function () {
  "use strict";
  var load = Date.now().toString(36) + "-" + Math.random().toString(36).slice(2, 10);
  var AsyncFunction = Object.getPrototypeOf(async function () {}).constructor;
  var stopped = false;

  function safe(read) {
    try {
      return read();
    } catch (e) {
      return "<threw " + (e && e.name) + ">";
    }
  }

  function post(kind, data) {
    var body = JSON.stringify({ kind: kind, load: load, href: location.href, at: Date.now(), data: data });
    return fetch("/__e2e/result", {
      method: "POST",
      body: body,
      cache: "no-store",
      keepalive: true,
      headers: { "Content-Type": "application/json" },
    }).catch(function () {});
  }

  function snapshot() {
    var invoke = safe(function () {
      return typeof (window.__PELLO__ && window.__PELLO__.core && window.__PELLO__.core.invoke);
    });
    return {
      role: document.documentElement.getAttribute("data-role"),
      title: document.title,
      referrer: safe(function () { return document.referrer; }),
      cookie: safe(function () { return document.cookie; }),
      has_panel_url: "__QV_PANEL_URL" in window,
      panel_url: window.__QV_PANEL_URL === undefined ? null : window.__QV_PANEL_URL,
      has_boot_lang: "__QV_BOOT_LANG" in window,
      boot_lang: window.__QV_BOOT_LANG === undefined ? null : window.__QV_BOOT_LANG,
      desktop: window.__QUVEL_DESKTOP__ === true,
      bridge_installed: window.__QUVEL_DESKTOP_BRIDGE_INSTALLED__ === true,
      scope_guard: window.__QV_SCOPE_GUARD__ === true,
      scope_target: typeof window.__qvScopeTarget,
      invoke: invoke,
      bounce: safe(function () { return sessionStorage.getItem("quvel.scope.bounce"); }),
    };
  }

  function describe(error) {
    if (error && typeof error === "object" && "name" in error) return { name: error.name, message: String(error.message) };
    return { name: typeof error, message: String(error) };
  }

  window.addEventListener("error", function (e) { post("page-error", String(e.message)); });
  window.addEventListener("unhandledrejection", function (e) { post("page-rejection", describe(e.reason)); });
  window.addEventListener("pagehide", function () { stopped = true; });

  function sleep(ms) {
    return new Promise(function (resolve) { setTimeout(resolve, ms); });
  }

  async function poll() {
    while (!stopped) {
      var step = null;
      try {
        var answer = await fetch("/__e2e/step/" + load, { cache: "no-store" });
        if (answer.ok) step = await answer.json();
      } catch (e) {
        step = null;
      }
      if (step && step.id) {
        var outcome;
        try {
          outcome = { id: step.id, ok: true, value: await new AsyncFunction(step.js)() };
        } catch (e) {
          outcome = { id: step.id, ok: false, error: describe(e) };
        }
        await post("result", outcome);
      } else {
        await sleep(100);
      }
    }
  }

  window.__E2E_SNAPSHOT__ = snapshot;
  post("hello", snapshot()).then(poll);
})();
