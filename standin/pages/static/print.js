// The print scenario: a click prints the page with window.print() and reports when print() has
// returned. With "poll" in its query the page first holds a request open for good (a gate the
// test never opens), as a chat app's long poll does all the time.
document.getElementById("print").addEventListener("click", () => {
  window.print();
  Scenario.report({event: "print-returned"});
});
Scenario.loaded().then(() => {
  const polling = new URLSearchParams(location.search).has("poll");
  if (polling) Scenario.gate("print-poll");
  Scenario.report({event: "ready", polling});
});
