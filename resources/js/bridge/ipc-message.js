// The page's handle on the post route: window.ipc, a frozen object whose postMessage hands one
// value to the shell's "ipc" script-message handler. The handler object is taken while the
// document starts, before any page code runs, so later changes to window.webkit cannot
// redirect what the transport posts; the property itself cannot be replaced either.
(function () {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const early = handlers ? handlers.ipc : undefined;
  const post = early ? early.postMessage.bind(early) : null;

  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({
      postMessage: function (message) {
        if (post) {
          post(message);
        } else {
          window.webkit.messageHandlers.ipc.postMessage(message);
        }
      },
    }),
  });
})();
