// Tells the shell, once, that a text field of the page has taken focus, from a script world of
// the shell's own: the spelling dictionaries (several MiB) are loaded then, when there is text to
// check, not at every start.
"use strict";
(() => {
  const textTypes = ["", "text", "search", "email", "url"];
  const isTextField = (target) => target instanceof HTMLElement && (target.isContentEditable ||
    target instanceof HTMLTextAreaElement ||
    (target instanceof HTMLInputElement && textTypes.includes(target.type)));
  const focused = (event) => {
    if (!isTextField(event.target)) return;
    document.removeEventListener("focusin", focused, true);
    window.webkit.messageHandlers.kestronaTextFieldFocused.postMessage(null);
  };
  document.addEventListener("focusin", focused, true);
})();
