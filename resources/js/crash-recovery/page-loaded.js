// Tells the shell that the top document has loaded, from a script world of the shell's own that
// the page cannot reach. This script runs when the document starts, before any script of the
// page, so its listener is the first the load event meets: the shell is told before the page's
// own load handlers run and before anything they send leaves the page. An event the page makes
// up itself is not trusted and tells nothing.
"use strict";
addEventListener("load", (event) => {
  if (event.isTrusted) window.webkit.messageHandlers.kestronaPageLoaded.postMessage(null);
}, { capture: true, once: true });
