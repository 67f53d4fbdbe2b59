// Tells the page which window and web view it lives in: __BRIDGE_INTERNALS__.metadata, as
// {currentWindow: {label}, currentWebview: {label}}. The page API builds its current-window and
// current-web-view objects from it. The shell appends the labels as one JSON argument of the
// same shape, so no label is ever spliced into script text.
(function (config) {
  'use strict';
  const metadata = {
    currentWindow: { label: String(config.currentWindow.label) },
    currentWebview: { label: String(config.currentWebview.label) },
  };
  Object.defineProperty(window.__BRIDGE_INTERNALS__, 'metadata', { value: metadata });
})
