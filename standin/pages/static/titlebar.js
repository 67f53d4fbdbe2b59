// The application draws its own title bar because the desktop window has none. The buttons
// drive the window through the desktop bridge when the page runs inside the Kestrona shell;
// in a plain browser they do nothing.
(() => {
  for (const button of document.querySelectorAll("[data-window-action]")) {
    button.addEventListener("click", () => {
      if (!window.__BRIDGE__) return;
      const current = window.__BRIDGE__.window.getCurrentWindow();
      const action = button.dataset.windowAction;
      Promise.resolve(current[action]()).catch(() => {});
    });
  }
  const version = new URLSearchParams(location.search).get("v");
  const label = document.getElementById("version");
  if (label && version) label.textContent = version;
})();
