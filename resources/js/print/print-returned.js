// Tells the shell that the page's print() has returned (page-print.js), from a script world of the
// shell's own: no frame of the page can post to the handler, and only the top document, whose
// print the shell would open a dialog for, can send the event heard here.
"use strict";
document.addEventListener("kestrona-print-returned", () => {
  window.webkit.messageHandlers.kestronaPrintReturned.postMessage(null);
});
