// Helpers of the scenario pages. A scenario does one thing the navigation policy must decide,
// then reports what it can see from inside the page to the server (POST /result). Where the
// answer depends on something only the test can see (a launcher call), the page waits on a
// gate, a request the server holds open until the test releases it.
const Scenario = {
  name: document.currentScript.dataset.scenario,
  report(facts) {
    return fetch("/result", {
      method: "POST",
      body: JSON.stringify(Object.assign({scenario: Scenario.name}, facts)),
    });
  },
  // A navigation that starts, even one that is refused a moment later, aborts the page's
  // requests in flight; the gate is asked again then, a bounded number of times.
  async gate(name) {
    for (let attempt = 0; attempt < 20; ++attempt) {
      try {
        const response = await fetch("/gate/" + encodeURIComponent(name));
        return response.ok;
      } catch (e) {
        await new Promise((resolve) => requestAnimationFrame(resolve));
      }
    }
    return false;
  },
  loaded() {
    if (document.readyState === "complete") return Promise.resolve();
    return new Promise((resolve) => addEventListener("load", resolve, {once: true}));
  },
  // Reports the page's own address once the test opens the gate: the page is still there.
  async reportStayed() {
    const open = await Scenario.gate(Scenario.name);
    await Scenario.report({event: "stayed", href: location.href, gateOpen: open});
  },
};
