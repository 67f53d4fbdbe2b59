// The opener part of the page API, __BRIDGE__.opener (also the script variable
// __BRIDGE_PLUGIN_OPENER__): open an address or a file with the desktop's default program or a
// named one, and show files in the file manager. Added only to pages that have the page API.
var __BRIDGE_PLUGIN_OPENER__ = (function () {
  'use strict';
  const invoke = (cmd, args) => window.__BRIDGE_INTERNALS__.invoke(cmd, args);

  function openUrl(url, openWith) {
    return invoke('plugin:opener|open_url', { url, with: openWith });
  }

  function openPath(path, openWith) {
    return invoke('plugin:opener|open_path', { path, with: openWith });
  }

  function revealItemInDir(paths) {
    return invoke('plugin:opener|reveal_item_in_dir', { paths: typeof paths === 'string' ? [paths] : paths });
  }

  return Object.freeze({ openUrl, openPath, revealItemInDir });
})();
if (window.__BRIDGE__) {
  Object.defineProperty(window.__BRIDGE__, 'opener', { value: __BRIDGE_PLUGIN_OPENER__ });
}
