// The page's window.print(), and then a word to the shell that it has returned. While any load of
// the page is in flight (a long poll, a slow fetch, a download just started by a link) the engine
// puts the print off, until those loads are over or for ever, and print() returns at once without
// a dialog. The shell hears that print() returned without asking it for one and opens its own
// dialog at once, as for Ctrl+P. On a quiet page the engine's dialog runs inside print() as ever,
// so a page that changes itself for printing and back after print() still prints as it meant to.
// Runs in the page's own world, in the top document only, before the page's scripts.
"use strict";
(() => {
  const enginePrint = window.print;
  window.print = function print() {
    try {
      enginePrint.call(window);
    } finally {
      // Heard by the shell's own script world (print-returned.js). A page may send this event
      // itself, which asks for no more than calling print() does.
      document.dispatchEvent(new Event("kestrona-print-returned"));
    }
  };
})();
