// The composer scenario: a chat app's message box. A file given to the attach button (chosen in
// the file chooser, or dropped on the button) or dropped on the drop zone is uploaded to /upload
// as form data; the rest of the page handles no drop at all, so what a drop there does is the
// engine's and the shell's doing. Every dragover the page sees is reported, with the element
// under the pointer and whether the page took the drag. The Send button reports the message.
// Every report carries the id this load of the page drew, so the test can tell that the page was
// never replaced.
const loadId = Math.random().toString(36).slice(2);

async function upload(file, via) {
  try {
    await send(file, via);
  } catch (error) {
    Scenario.report({event: "upload-failed", via, name: file.name, error: String(error), loadId});
  }
}

async function send(file, via) {
  const form = new FormData();
  if (via === "drop") {
    // As a chat app shows a preview first: the page reads the dropped file itself.
    const bytes = await file.arrayBuffer();
    form.append("file", new Blob([bytes], {type: file.type}), file.name);
  } else {
    form.append("file", file, file.name);
  }
  const response = await fetch("/upload?via=" + via, {method: "POST", body: form});
  Scenario.report({event: "uploaded", via, name: file.name, size: file.size, status: response.status,
                   loadId, href: location.href});
}

const attach = document.getElementById("attach");
attach.addEventListener("change", () => { for (const file of attach.files) upload(file, "attach"); });

const drop = document.getElementById("drop");
drop.addEventListener("dragover", (event) => {
  event.preventDefault();
  event.dataTransfer.dropEffect = "copy";
});
drop.addEventListener("drop", (event) => {
  event.preventDefault();
  Scenario.report({event: "dropped", files: event.dataTransfer.files.length, types: [...event.dataTransfer.types],
                   loadId});
  for (const file of event.dataTransfer.files) upload(file, "drop");
});

// After the drop zone's own handler: whether the page took the drag shows as the event's
// cancellation.
document.addEventListener("dragover", (event) => {
  const over = event.target.closest ? event.target.closest("[id]") : null;
  Scenario.report({event: "dragover", over: over ? over.id : "page", accepted: event.defaultPrevented, loadId});
});

document.getElementById("send").addEventListener("click", () => {
  Scenario.report({event: "sent", message: document.getElementById("message").value, loadId});
});

Scenario.loaded().then(() => {
  const boxes = {};
  for (const id of ["attach", "drop", "send"]) {
    const r = document.getElementById(id).getBoundingClientRect();
    boxes[id] = {x: r.left, y: r.top, width: r.width, height: r.height};
  }
  Scenario.report({event: "layout", scale: devicePixelRatio, viewport: [innerWidth, innerHeight], boxes, loadId});
});
