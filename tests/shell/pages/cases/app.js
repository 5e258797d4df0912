// The app group's cases beyond the identity queries of the driver.
(function () {
  'use strict';
  const { invoke, expectEq } = window.__shellTest;
  window.__shellCases['app.multiple_windows'] = async function () {
    expectEq(await invoke('plugin:app|supports_multiple_windows'), true, 'supports_multiple_windows');
  };
})();
