// The path separators of this platform, __BRIDGE_INTERNALS__.plugins.path = {sep, delimiter},
// which the path functions of the page API read without a round trip to the shell.
(function () {
  'use strict';
  Object.defineProperty(window.__BRIDGE_INTERNALS__.plugins, 'path', {
    value: Object.freeze({ sep: '/', delimiter: ':' }),
  });
})();
