// The webview group through window.__PELLO__.webview: the main window's one webview (800 by 600),
// and the developer tools toggle with the tools off and on (PELLO_DEVTOOLS of the case).
(function () {
  'use strict';
  const { invoke, sleep, expectEq, expectReject } = window.__shellTest;
  const V = window.__PELLO__.webview;
  const off = 'the developer tools are off (start the program with PELLO_DEVTOOLS=1)';

  window.__shellCases['webview.queries'] = async function () {
    const current = V.getCurrent();
    expectEq([current.label, current.windowLabel], ['main', 'main'], 'current webview');
    expectEq((await V.getAll()).map((v) => [v.label, v.windowLabel]), [['main', 'main']], 'all webviews');
    expectEq([await current.position(), await current.size()], [{ x: 0, y: 0 }, { width: 800, height: 600 }],
      'the webview fills its window');
    for (const label of ['nope', 'main ', '']) {
      await expectReject(invoke('plugin:webview|webview_position', { label: label }), 'window `' + label + '` not found',
        'position of webview ' + JSON.stringify(label));
    }
    await expectReject(invoke('plugin:webview|set_webview_size', { label: 'main', value: { width: 1, height: 1 } }),
      'Command plugin:webview|set_webview_size not allowed by ACL', 'a command outside the default set');
  };

  window.__shellCases['webview.devtools_off'] = async function () {
    await expectReject(V.getCurrent().toggleDevtools(), off, 'the toggle with the tools off');
    await expectReject(invoke('plugin:webview|internal_toggle_devtools', { label: 'nope' }), 'window `nope` not found',
      'the toggle of a webview that is not there');
  };

  window.__shellCases['webview.devtools_on'] = async function () {
    const current = V.getCurrent();
    expectEq(await current.toggleDevtools(), null, 'the toggle opens the tools');
    await sleep(500);
    expectEq(await current.toggleDevtools(), null, 'the toggle closes them');
    expectEq(await current.toggleDevtools(), null, 'and opens them again');
    await sleep(300);
    expectEq((await V.getAll()).length, 1, 'the tools are no webview of the application');
    await expectReject(invoke('plugin:webview|internal_toggle_devtools', { label: 'nope' }), 'window `nope` not found',
      'the toggle of a webview that is not there');
  };
})();
