// A notification server of the toolkit's interface (org.gtk.Notifications) that writes down every
// call it gets and answers none of them: the desktop of a user whose notification server hangs.
// Run with gjs: stalled_notifications.js RECORD_FILE. The record file is rewritten whole, as a
// JSON list, after each call; it first holds an empty list, once the name is owned.
const {Gio, GLib} = imports.gi;

const [recordFile] = ARGV;
const INTERFACE = `<node><interface name="org.gtk.Notifications">
  <method name="AddNotification">
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
  </method>
  <method name="RemoveNotification"><arg type="s" direction="in"/><arg type="s" direction="in"/></method>
</interface></node>`;

const calls = [];
// Unanswered calls are kept, so that nothing answers them when they are collected.
const unanswered = [];

function write() {
    GLib.file_set_contents(recordFile, JSON.stringify(calls));
}

const server = Gio.DBusExportedObject.wrapJSObject(INTERFACE, {
    AddNotificationAsync([app, id, fields], invocation) {
        const notification = {};
        for (const [key, value] of Object.entries(fields))
            notification[key] = value.recursiveUnpack();
        calls.push({call: 'AddNotification', app, id, notification});
        unanswered.push(invocation);
        write();
    },
    RemoveNotificationAsync([app, id], invocation) {
        calls.push({call: 'RemoveNotification', app, id});
        unanswered.push(invocation);
        write();
    },
});

Gio.bus_own_name(Gio.BusType.SESSION, 'org.gtk.Notifications', Gio.BusNameOwnerFlags.NONE,
    connection => server.export(connection, '/org/gtk/Notifications'), write, () => {
        printerr('stalled_notifications.js: the name org.gtk.Notifications was not given');
        imports.system.exit(1);
    });
new GLib.MainLoop(null, false).run();
