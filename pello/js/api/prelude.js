// window.__PELLO__: the page's interface to the shell. The build joins the files of this folder into
// one script: this prelude, every module file in name order, then the epilogue. A module file adds
// one frozen object to `modules` and may use what the prelude defines.
(function () {
  'use strict';
  const internals = window.__PELLO_INTERNALS__;
  if (!internals || window.__PELLO__) return;

  const modules = {};

  // Sends a command; no arguments send an empty object.
  function invoke(cmd, args) {
    return internals.invoke(cmd, args === undefined ? {} : args);
  }

  // Sends a command of a built-in plugin.
  function pluginInvoke(plugin, command, args) {
    return invoke('plugin:' + plugin + '|' + command, args);
  }
