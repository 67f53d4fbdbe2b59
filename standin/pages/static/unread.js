// The unread-count scenario, as a chat keeps its count: in the page title first ("(3) #general"),
// then, one gate at a time, as the test asks: all read (a title without a count), the count
// through the Badging API, a download while the count shows, and the count cleared. Reports
// what the page can see of the Badging API.
(() => {
  const badging = typeof navigator.setAppBadge === "function" && typeof navigator.clearAppBadge === "function";
  const steps = [
    ["read", () => { document.title = "#general — Kestrona chat"; }],
    ["unread", () => { document.title = "(5) #general — Kestrona chat"; }],
    ["badge", () => navigator.setAppBadge(7)],
    ["download", () => document.getElementById("held").click()],
    ["clear", () => navigator.clearAppBadge()],
  ];

  async function run() {
    for (const [gate, step] of steps) {
      if (!(await Scenario.gate(gate))) return;
      let outcome = "done";
      try {
        const result = await step();
        if (result !== undefined) outcome = String(result);
      } catch (e) {
        outcome = String(e);
      }
      await Scenario.report({event: "step", gate, outcome});
    }
  }

  Scenario.loaded().then(async () => {
    let invalid = "accepted";
    try {
      if (badging) await navigator.setAppBadge(-1);
    } catch (e) {
      invalid = e.name;
    }
    await Scenario.report({event: "load", badging, invalid});
    run();
  });
})();
