// A recording stand-in for the desktop's notification service (org.freedesktop.Notifications) on
// the test's private session bus. Every notification it is sent is appended to the log file named
// by its first argument, one JSON object a line; the test makes it report a click on one of a
// notification's buttons through its own method Click(id, action), which emits ActionInvoked as a
// notification server does when the user clicks.
//
//   gjs notification_service.js LOG
imports.gi.versions.Gio = '2.0';
const {Gio, GLib} = imports.gi;

const [logPath] = ARGV;
const serviceXml = `<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>`;
const recorderXml = `<node>
  <interface name="org.kestrona.test.NotificationRecorder">
    <method name="Click"><arg type="u" direction="in"/><arg type="s" direction="in"/></method>
  </interface>
</node>`;

let lastId = 0;

function append(record) {
    const stream = Gio.File.new_for_path(logPath).append_to(Gio.FileCreateFlags.NONE, null);
    stream.write_all(new TextEncoder().encode(JSON.stringify(record) + '\n'), null);
    stream.close(null);
}

const service = Gio.DBusExportedObject.wrapJSObject(serviceXml, {
    GetCapabilities() {
        return ['actions', 'body'];
    },
    GetServerInformation() {
        return ['stand-in', 'kestrona tests', '1', '1.2'];
    },
    Notify(app, replaces, icon, summary, body, actions, hints) {
        const id = replaces || ++lastId;
        const entry = hints['desktop-entry'] ? hints['desktop-entry'].deepUnpack() : null;
        append({id, app, icon, summary, body, actions, desktopEntry: entry});
        return id;
    },
    CloseNotification() {},
});
const recorder = Gio.DBusExportedObject.wrapJSObject(recorderXml, {
    Click(id, action) {
        service.emit_signal('ActionInvoked', new GLib.Variant('(us)', [id, action]));
    },
});

const loop = new GLib.MainLoop(null, false);
Gio.bus_own_name(Gio.BusType.SESSION, 'org.freedesktop.Notifications', Gio.BusNameOwnerFlags.NONE,
    (connection) => {
        service.export(connection, '/org/freedesktop/Notifications');
        recorder.export(connection, '/org/freedesktop/Notifications');
    },
    () => append({ready: true}),
    () => loop.quit());
loop.run();
