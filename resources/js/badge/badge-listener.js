// Hands the badge the page set (app-badge.js) to the shell, from a script world of the shell's
// own: no frame of the page can post to the handler, and only the top document, where the shell
// installs these scripts, can send the event heard here. The shell reads the text itself.
"use strict";
document.addEventListener("kestrona-app-badge", (event) => {
  if (typeof event.detail === "string") window.webkit.messageHandlers.kestronaAppBadge.postMessage(event.detail);
});
