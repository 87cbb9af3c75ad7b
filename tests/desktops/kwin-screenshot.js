// Saves KWin's active screen as raw pixels and prints "WIDTH HEIGHT STRIDE FORMAT" (a QImage
// format number), through org.kde.KWin.ScreenShot2 (which KWin serves to any caller when
// KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 is set).
//   gjs kwin-screenshot.js FILE
const { Gio, GLib } = imports.gi;

const path = ARGV[0];
const stream = Gio.File.new_for_path(path).replace(null, false, Gio.FileCreateFlags.NONE, null);
const fds = Gio.UnixFDList.new_from_array([stream.get_fd()]);
const [reply] = Gio.DBus.session.call_with_unix_fd_list_sync('org.kde.KWin', '/org/kde/KWin/ScreenShot2',
    'org.kde.KWin.ScreenShot2', 'CaptureActiveScreen',
    new GLib.Variant('(a{sv}h)', [{ 'native-resolution': new GLib.Variant('b', true) }, 0]),
    new GLib.VariantType('(a{sv})'), Gio.DBusCallFlags.NONE, 10000, fds, null);
const results = reply.deepUnpack()[0];
const value = name => results[name].deepUnpack();
const size = value('stride') * value('height');
// KWin writes the pixels from a thread of its own after answering.
const deadline = GLib.get_monotonic_time() + 10 * 1000000;
while (Gio.File.new_for_path(path).query_info('standard::size', 0, null).get_size() < size) {
    if (GLib.get_monotonic_time() > deadline)
        throw new Error('KWin wrote no screenshot');
    GLib.usleep(50000);
}
stream.close(null);
print(`${value('width')} ${value('height')} ${value('stride')} ${value('format')}`);
