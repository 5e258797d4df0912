// Desktop page script, run at document start in the top frame of every panel window: the speech
// bridge for the panel's "quvel.tts.*" messages, then the scope guard. The two parts share nothing.
(function () {
  'use strict';

  if (window.__QUVEL_DESKTOP_BRIDGE_INSTALLED__) {
    return;
  }
  window.__QUVEL_DESKTOP_BRIDGE_INSTALLED__ = true;
  window.__QUVEL_DESKTOP__ = true;

  // The same value as platform_domain in config/settings.h (a unit test compares them).
  var PLATFORM_DOMAIN = 'quvel.io';
  var MAX_TEXT = 400;
  var PREFIX = 'quvel.tts.';

  var nativeTtsProbed = false;
  var nativeTtsAvailable = false;

  // The page itself, the platform's domain and its subdomains, and loopback hosts.
  function isTrustedOrigin(origin) {
    if (origin === window.location.origin) {
      return true;
    }
    var host;
    try {
      host = new URL(origin).hostname;
    } catch (e) {
      return false;
    }
    return host === PLATFORM_DOMAIN ||
      host.slice(-(PLATFORM_DOMAIN.length + 1)) === '.' + PLATFORM_DOMAIN ||
      host === 'localhost' || host === '127.0.0.1';
  }

  // A command through the shell's page object: its promise, or null when the object is missing.
  function invoke(cmd, args) {
    try {
      var api = window.__PELLO__;
      if (api && api.core && api.core.invoke) {
        return api.core.invoke(cmd, args);
      }
    } catch (e) {
      // fall through
    }
    return null;
  }

  // Asks the shell once per document whether native speech exists. Never rejects.
  function probeNativeTts() {
    if (nativeTtsProbed) {
      return Promise.resolve(nativeTtsAvailable);
    }
    nativeTtsProbed = true;
    var answer = invoke('tts_available', {});
    var thenable = false;
    try {
      thenable = !!answer && typeof answer.then === 'function';
    } catch (e) {
      thenable = false;
    }
    if (!thenable) {
      nativeTtsAvailable = false;
      return Promise.resolve(false);
    }
    return Promise.resolve(answer).then(function (value) {
      nativeTtsAvailable = !!value;
      return nativeTtsAvailable;
    }, function () {
      nativeTtsAvailable = false;
      return false;
    });
  }

  function speak(data) {
    var text = typeof data.text === 'string' ? data.text.slice(0, MAX_TEXT).trim() : '';
    if (!text) {
      return;
    }
    var lang = typeof data.lang === 'string' ? data.lang : 'fa-IR';
    var rate = typeof data.rate === 'number' && data.rate > 0 && data.rate <= 2 ? data.rate : 1.0;
    probeNativeTts().then(function (available) {
      if (available) {
        invoke('tts_speak', { text: text, lang: lang, rate: rate });
      }
    });
  }

  function ping(event) {
    var origin = event.origin;
    var source = event.source;
    probeNativeTts().then(function (available) {
      if (!available) {
        return;
      }
      try {
        (source || window).postMessage({ type: 'quvel.tts.pong' }, origin === 'null' ? '*' : origin);
      } catch (e) {
        // the sender is gone or refuses the message
      }
    });
  }

  window.addEventListener('message', function (event) {
    var data = event.data;
    if (!data || typeof data.type !== 'string' || data.type.slice(0, PREFIX.length) !== PREFIX) {
      return;
    }
    if (!isTrustedOrigin(event.origin)) {
      return;
    }
    switch (data.type) {
      case 'quvel.tts.speak':
        speak(data);
        break;
      case 'quvel.tts.stop':
        if (nativeTtsAvailable) {
          invoke('tts_stop', {});
        }
        break;
      case 'quvel.tts.ping':
        ping(event);
        break;
      default:
        break;
    }
  });
})();

// Scope guard: a window that lands on the platform's launcher (the root of the start address's
// origin, or a page the launcher sent it to) goes back to the start address, at most a few times.
(function () {
  'use strict';

  if (window.__QV_SCOPE_GUARD__) {
    return;
  }
  window.__QV_SCOPE_GUARD__ = true;

  var KEEP_PARAMS = ['auth', 'next', 'redirect', 'share', 'quvel_sso', 'signin', 'login', 'ticket'];
  var BOUNCE_KEY = 'quvel.scope.bounce';
  var MAX_BOUNCES = 3;
  var FRESH_MS = 15000;
  var MAX_QUERY_BOUNCES = 2;
  var INT32_MAX = 2147483647;

  function isLauncherEntry(path) {
    return path === '' || path === '/' || path === '/index.html' || path === '/index.htm' ||
      path === '/home';
  }

  function parseUrl(text) {
    try {
      return new URL(text);
    } catch (e) {
      return null;
    }
  }

  // Opaque origins ("null") are never the same origin as anything.
  function sameOrigin(a, b) {
    return a.origin !== 'null' && a.origin === b.origin;
  }

  // Where to send a window that is on hereStr, having come from refStr: the normalised start
  // address, or '' to leave the page alone.
  function scopeTarget(startStr, hereStr, refStr) {
    var start = parseUrl(startStr);
    var here = parseUrl(hereStr);
    if (!start || !here || !sameOrigin(here, start)) {
      return '';
    }
    var panel = /^\/app\/[^\/]+/.exec(start.pathname);
    if (!panel) {
      return '';
    }
    var own = panel[0];
    if (own === '/app/browser') {
      return '';
    }
    var path = here.pathname;
    if (path === own || path.indexOf(own + '/') === 0) {
      return '';
    }
    for (var i = 0; i < KEEP_PARAMS.length; i++) {
      if (here.searchParams.has(KEEP_PARAMS[i])) {
        return '';
      }
    }
    if (isLauncherEntry(path)) {
      return start.href;
    }
    if (refStr) {
      var ref = parseUrl(refStr);
      if (ref && sameOrigin(ref, start) && isLauncherEntry(ref.pathname)) {
        return start.href;
      }
    }
    return '';
  }

  window.__qvScopeTarget = scopeTarget;

  // Bounce count carried in the address, for windows whose session storage fails.
  function bounceByQuery(here, target) {
    var seen = 0;
    var found = /[?&]qvb=([0-9]+)/.exec(here);
    if (found) {
      seen = Math.min(Number(found[1]), INT32_MAX);
    }
    if (seen >= MAX_QUERY_BOUNCES) {
      return;
    }
    var next = new URL(target);
    next.searchParams.set('qvb', String(seen + 1));
    window.location.replace(next.href);
  }

  try {
    if (window.top !== window) {
      return;
    }
    var start = window.__QV_PANEL_URL;
    if (typeof start !== 'string' || !start) {
      return;
    }
    var here = String(window.location.href);
    var ref = '';
    try {
      ref = String(window.document.referrer || '');
    } catch (e) {
      ref = '';
    }
    var target = scopeTarget(start, here, ref);
    if (!target) {
      return;
    }

    var storage;
    var bounces = 0;
    try {
      storage = window.sessionStorage;
      var raw = storage.getItem(BOUNCE_KEY);
      if (raw) {
        var record = JSON.parse(raw);
        if (record && typeof record === 'object' && typeof record.t === 'number' &&
            Date.now() - record.t < FRESH_MS && typeof record.n === 'number') {
          bounces = record.n | 0;
        }
      }
      if (bounces >= MAX_BOUNCES) {
        return;
      }
      storage.setItem(BOUNCE_KEY, JSON.stringify({ n: bounces + 1, t: Date.now() }));
    } catch (e) {
      bounceByQuery(here, target);
      return;
    }
    window.location.replace(target);
  } catch (e) {
    // never break the page
  }
})();
