// Lets the page's own title bar move the window. A primary-button press inside an element
// marked data-bridge-drag-region sends "plugin:window|start_dragging" (single press) or
// "plugin:window|internal_toggle_maximize" (double press) and keeps the press from the page.
// Walking the press's composed path outwards from its target, the first decisive element wins:
// a control (link, button, form field, editable or focusable element, interactive role) without
// the attribute keeps the press; "false" keeps it; "deep" takes it; an empty or "true" value
// takes it only when pressed directly; other values, and unmarked elements, defer to the parent.
(function () {
  'use strict';
  const internals = window.__BRIDGE_INTERNALS__;
  const ATTRIBUTE = 'data-bridge-drag-region';
  const clickableTags = ['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'LABEL', 'SUMMARY'];
  const clickableRoles = ['button', 'link', 'menuitem', 'tab', 'checkbox', 'radio', 'switch', 'option'];

  function isClickable(element) {
    if (clickableTags.includes(element.tagName)) return true;
    const editable = element.getAttribute('contenteditable');
    if (editable !== null && editable !== 'false') return true;
    const tabindex = element.getAttribute('tabindex');
    if (tabindex !== null && tabindex !== '-1') return true;
    const role = element.getAttribute('role');
    return role !== null && clickableRoles.includes(role);
  }

  function isDragRegion(event) {
    for (const node of event.composedPath()) {
      if (!(node instanceof HTMLElement)) continue;
      const mark = node.getAttribute(ATTRIBUTE);
      if (mark === null) {
        if (isClickable(node)) return false;
        continue;
      }
      if (mark === 'false') return false;
      if (mark === 'deep') return true;
      if (mark === '' || mark === 'true') return node === event.target;
    }
    return false;
  }

  document.addEventListener('mousedown', (event) => {
    if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2)) return;
    if (!isDragRegion(event)) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    internals.invoke(event.detail === 1 ? 'plugin:window|start_dragging'
      : 'plugin:window|internal_toggle_maximize');
  });
})();
