#!/usr/bin/env python3
"""Moves and clicks a virtual pointer, and types, on a Wayland compositor, speaking the Wayland
wire protocol directly: zwlr_virtual_pointer_v1 and zwp_virtual_keyboard_v1 on wlroots (sway),
org_kde_kwin_fake_input on KWin (which offers it to every client when
KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 is set).

    wlpointer.py WIDTH HEIGHT [move X Y | click [left|right|middle] | wait MS
                               | type WORD (_ for a space) | enter | key Return|Tab|Escape|BackSpace
                               | combo ctrl+shift+k (modifiers held around a letter; KWin only)]...
    wlpointer.py WIDTH HEIGHT serve   (the same steps, a line at a time from stdin, with one
                                       pointer and one keyboard that stay: a real mouse or
                                       keyboard is not plugged in anew for each click or word)
Typing takes letters, digits and spaces.
"""
import array
import os
import socket
import struct
import sys
import time

BUTTONS = {"left": 0x110, "right": 0x111, "middle": 0x112}
# evdev key codes of a US keyboard
KEYS = dict(zip("1234567890", range(2, 12)))
KEYS.update(zip("qwertyuiop", range(16, 26)))
KEYS.update(zip("asdfghjkl", range(30, 39)))
KEYS.update(zip("zxcvbnm", range(44, 51)))
KEYS[" "] = 57
NAMED_KEYS = {"Return": 28, "Tab": 15, "Escape": 1, "BackSpace": 14}
KEY_SHIFT = 42
# Modifiers a combination holds; KWin takes them from the keys themselves.
MODIFIERS = {"ctrl": 29, "shift": KEY_SHIFT, "alt": 56, "super": 125}
# The keymap the wlroots keyboard hands the compositor, which passes it on to every client (XWayland
# included): X key codes are the evdev ones plus 8.
KEYSYMS = {code: key for key, code in KEYS.items() if key != " "}
KEYSYMS.update({57: "space", KEY_SHIFT: "Shift_L"})
KEYSYMS.update({code: name for name, code in NAMED_KEYS.items()})
KEYMAP = "xkb_keymap {\nxkb_keycodes \"wlpointer\" {\nminimum = 8;\nmaximum = 255;\n%s};\n" \
    "xkb_types \"wlpointer\" { include \"complete\" };\n" \
    "xkb_compat \"wlpointer\" { include \"complete\" };\n" \
    "xkb_symbols \"wlpointer\" {\n%s};\n};\n" % (
        "".join("<K%d> = %d;\n" % (code, code + 8) for code in sorted(KEYSYMS)),
        "".join("key <K%d> {[%s%s]};\n" % (code, sym, ", " + sym.upper() if sym.isalpha() and len(sym) == 1 else "")
                for code, sym in sorted(KEYSYMS.items())) +
        "modifier_map Shift { <K%d> };\n" % KEY_SHIFT)


def fixed(value):
    return int(value * 256) & 0xFFFFFFFF


class WlrPointer:
    """zwlr_virtual_pointer_v1: absolute motion in the output's size, frames after each event."""

    def __init__(self, wl, registry, name, width, height):
        self.wl, self.width, self.height = wl, width, height
        manager = wl.new_id()
        wl.send(registry, 0, struct.pack("<I", name) + string("zwlr_virtual_pointer_manager_v1") +
                struct.pack("<II", 1, manager))
        self.pointer = wl.new_id()
        wl.send(manager, 0, struct.pack("<II", 0, self.pointer))  # create_virtual_pointer(default seat)

    def move(self, x, y):
        self.wl.send(self.pointer, 1, struct.pack("<IIIII", stamp(), x, y, self.width, self.height))
        self.wl.send(self.pointer, 4)  # frame

    def button(self, button, state):
        self.wl.send(self.pointer, 2, struct.pack("<III", stamp(), button, state))
        self.wl.send(self.pointer, 4)

    def destroy(self):
        self.wl.send(self.pointer, 8)


class WlrKeyboard:
    """zwp_virtual_keyboard_v1 on the compositor's seat, with a keymap of the keys typed here.
    wlroots takes its modifiers as told, not from the keys, so Shift says so itself."""

    def __init__(self, wl, registry, seat_name, manager_name):
        self.wl = wl
        seat = wl.new_id()
        wl.send(registry, 0, struct.pack("<I", seat_name) + string("wl_seat") + struct.pack("<II", 1, seat))
        manager = wl.new_id()
        wl.send(registry, 0, struct.pack("<I", manager_name) + string("zwp_virtual_keyboard_manager_v1") +
                struct.pack("<II", 1, manager))
        self.keyboard = wl.new_id()
        wl.send(manager, 0, struct.pack("<II", seat, self.keyboard))  # create_virtual_keyboard
        keymap = KEYMAP.encode() + b"\0"
        fd = os.memfd_create("wlpointer-keymap")
        try:
            os.write(fd, keymap)
            wl.send(self.keyboard, 0, struct.pack("<II", 1, len(keymap)), fd)  # keymap(xkb_v1, fd, size)
        finally:
            os.close(fd)

    def key(self, code, state):
        self.wl.send(self.keyboard, 1, struct.pack("<III", stamp(), code, state))
        if code == KEY_SHIFT:
            self.wl.send(self.keyboard, 2, struct.pack("<IIII", state, 0, 0, 0))  # modifiers

    def destroy(self):
        self.wl.send(self.keyboard, 3)


class KwinFakeInput:
    """org_kde_kwin_fake_input (version 4): absolute motion in the compositor's pixels, keys."""

    def __init__(self, wl, registry, name, version):
        self.wl = wl
        if version < 4:
            raise SystemExit("wlpointer: KWin's fake input is too old (version %d)" % version)
        self.device = wl.new_id()
        wl.send(registry, 0, struct.pack("<I", name) + string("org_kde_kwin_fake_input") +
                struct.pack("<II", 4, self.device))
        wl.send(self.device, 0, string("wlpointer") + string("desktop tests"))  # authenticate

    def move(self, x, y):
        self.wl.send(self.device, 9, struct.pack("<II", fixed(x), fixed(y)))  # pointer_motion_absolute

    def button(self, button, state):
        self.wl.send(self.device, 2, struct.pack("<II", button, state))

    def key(self, code, state):
        self.wl.send(self.device, 10, struct.pack("<II", code, state))  # keyboard_key

    def destroy(self):
        pass


def stamp():
    return int(time.monotonic() * 1000) & 0xFFFFFFFF


class Connection:
    def __init__(self):
        path = os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ.get("WAYLAND_DISPLAY", "wayland-0"))
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.buffer = b""
        self.next_id = 2

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, obj, opcode, payload=b"", fd=None):
        message = struct.pack("<II", obj, (8 + len(payload)) << 16 | opcode) + payload
        if fd is None:
            self.sock.sendall(message)
        else:  # the file descriptor goes beside the message, not in it
            self.sock.sendmsg([message], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", [fd]))])

    def events(self):
        """Reads until the pending sync callback fires; yields (object, opcode, payload)."""
        while True:
            while len(self.buffer) >= 8:
                obj, word = struct.unpack_from("<II", self.buffer)
                size = word >> 16
                if len(self.buffer) < size:
                    break
                yield obj, word & 0xFFFF, self.buffer[8:size]
                self.buffer = self.buffer[size:]
            data = self.sock.recv(65536)
            if not data:
                raise SystemExit("wlpointer: the compositor closed the connection")
            self.buffer += data

    def roundtrip(self, handle=lambda *_: None):
        callback = self.new_id()
        self.send(1, 0, struct.pack("<I", callback))  # wl_display.sync
        for obj, opcode, payload in self.events():
            if obj == callback:
                return
            if obj == 1 and opcode == 0:  # wl_display.error
                raise SystemExit("wlpointer: protocol error %r" % (payload,))
            handle(obj, opcode, payload)


def string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def main(argv):
    width, height = int(argv[1]), int(argv[2])
    wl = Connection()
    registry = wl.new_id()
    wl.send(1, 1, struct.pack("<I", registry))  # wl_display.get_registry
    globals_ = {}

    def on_global(obj, opcode, payload):
        if obj == registry and opcode == 0:
            name, length = struct.unpack_from("<II", payload)
            interface = payload[8:8 + length - 1].decode()
            version, = struct.unpack_from("<I", payload, 8 + length + (-length % 4))
            globals_[interface] = (name, version)

    wl.roundtrip(on_global)
    if "zwlr_virtual_pointer_manager_v1" in globals_:
        device = WlrPointer(wl, registry, globals_["zwlr_virtual_pointer_manager_v1"][0], width, height)
        keyboard = None
        if "zwp_virtual_keyboard_manager_v1" in globals_ and "wl_seat" in globals_:
            keyboard = WlrKeyboard(wl, registry, globals_["wl_seat"][0],
                                   globals_["zwp_virtual_keyboard_manager_v1"][0])
    elif "org_kde_kwin_fake_input" in globals_:
        device = keyboard = KwinFakeInput(wl, registry, *globals_["org_kde_kwin_fake_input"])
    else:
        raise SystemExit("wlpointer: the compositor offers no virtual pointer")
    wl.roundtrip()
    if argv[3:] == ["serve"]:
        for line in sys.stdin:
            run(wl, device, keyboard, line.split())
            print("done", flush=True)
    else:
        run(wl, device, keyboard, argv[3:])
    for made in {device, keyboard} - {None}:
        made.destroy()
    wl.roundtrip()


def press(wl, send, code):
    for state in (1, 0):
        send(code, state)
        wl.roundtrip()
        time.sleep(0.05)


def run(wl, device, keyboard, steps):
    def tap(code, shifted=False):
        if keyboard is None:
            raise SystemExit("wlpointer: this compositor offers no keyboard to type with")
        if shifted:
            keyboard.key(KEY_SHIFT, 1)
        press(wl, keyboard.key, code)
        if shifted:
            keyboard.key(KEY_SHIFT, 0)

    while steps:
        word = steps.pop(0)
        if word == "move":
            device.move(int(steps.pop(0)), int(steps.pop(0)))
        elif word == "click":
            button = BUTTONS.get(steps[0]) if steps else None
            if button:
                steps.pop(0)
            press(wl, device.button, button or BUTTONS["left"])
        elif word == "type":
            for letter in steps.pop(0).replace("_", " "):
                if letter.lower() not in KEYS:
                    raise SystemExit("wlpointer: cannot type %r" % letter)
                tap(KEYS[letter.lower()], letter.isupper())
        elif word == "enter":
            tap(NAMED_KEYS["Return"])
        elif word == "key":
            name = steps.pop(0)
            if name not in NAMED_KEYS:
                raise SystemExit("wlpointer: no key %s" % name)
            tap(NAMED_KEYS[name])
        elif word == "combo":
            *held, letter = steps.pop(0).split("+")
            if not isinstance(keyboard, KwinFakeInput) or letter not in KEYS or any(m not in MODIFIERS for m in held):
                raise SystemExit("wlpointer: cannot press this combination here")
            for modifier in held:
                keyboard.key(MODIFIERS[modifier], 1)
                wl.roundtrip()
            press(wl, keyboard.key, KEYS[letter])
            for modifier in reversed(held):
                keyboard.key(MODIFIERS[modifier], 0)
                wl.roundtrip()
        elif word == "wait":
            wl.roundtrip()
            time.sleep(int(steps.pop(0)) / 1000)
        else:
            raise SystemExit("wlpointer: unknown step %s" % word)
        wl.roundtrip()


if __name__ == "__main__":
    main(sys.argv)
