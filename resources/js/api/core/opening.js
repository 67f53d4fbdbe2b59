// The page API, window.__BRIDGE__: one frozen namespace per area (core, event, window, webview,
// webviewWindow, app, path, image, menu, tray, dpi, mocks). Every function is a thin wrapper
// that sends "plugin:<plugin>|<command>" through __BRIDGE_INTERNALS__.invoke with the argument
// keys the shell's commands read; the shell's access control decides what a page may really
// do. The object is kept in the script variable __BRIDGE_IIFE__ and assigned (not defined) to
// window.__BRIDGE__, so the plug-in API scripts after this one can add their members to it.
var __BRIDGE_IIFE__ = (function () {
  'use strict';
  const SERIALIZE_TO_IPC_FN = '__BRIDGE_TO_IPC_KEY__';
  const internals = () => window.__BRIDGE_INTERNALS__;
  const namespace = (members) => Object.freeze(Object.assign(Object.create(null), members));

