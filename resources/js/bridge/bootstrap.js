// Marks the page as bridged (window.isBridge, fixed to true) and creates the object every
// other bridge script hangs its members on, window.__BRIDGE_INTERNALS__ with an empty
// "plugins" table. Both are defined rather than assigned, so page code cannot replace them.
(function () {
  'use strict';
  Object.defineProperty(window, 'isBridge', { value: true });
  if (!Object.prototype.hasOwnProperty.call(window, '__BRIDGE_INTERNALS__')) {
    Object.defineProperty(window, '__BRIDGE_INTERNALS__', { value: { plugins: {} } });
  }
})();
