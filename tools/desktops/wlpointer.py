#!/usr/bin/env python3
"""Moves and clicks a virtual pointer on a wlroots compositor (sway) through
zwlr_virtual_pointer_v1, speaking the Wayland wire protocol directly.

    wlpointer.py WIDTH HEIGHT [move X Y | click [left|right|middle] | wait MS]...
    wlpointer.py WIDTH HEIGHT serve   (the same steps, a line at a time from stdin, with one
                                       pointer that stays: a real mouse is not plugged in anew
                                       for each click)
"""
import os
import socket
import struct
import sys
import time

BUTTONS = {"left": 0x110, "right": 0x111, "middle": 0x112}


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

    def send(self, obj, opcode, payload=b""):
        self.sock.sendall(struct.pack("<II", obj, (8 + len(payload)) << 16 | opcode) + payload)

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
            globals_[interface] = name

    wl.roundtrip(on_global)
    if "zwlr_virtual_pointer_manager_v1" not in globals_:
        raise SystemExit("wlpointer: the compositor offers no virtual pointer")
    manager = wl.new_id()
    wl.send(registry, 0, struct.pack("<I", globals_["zwlr_virtual_pointer_manager_v1"]) +
            string("zwlr_virtual_pointer_manager_v1") + struct.pack("<II", 1, manager))
    pointer = wl.new_id()
    wl.send(manager, 0, struct.pack("<II", 0, pointer))  # create_virtual_pointer(default seat)
    wl.roundtrip()
    if argv[3:] == ["serve"]:
        for line in sys.stdin:
            run(wl, pointer, width, height, line.split())
            print("done", flush=True)
    else:
        run(wl, pointer, width, height, argv[3:])
    wl.send(pointer, 8)  # destroy
    wl.roundtrip()


def run(wl, pointer, width, height, steps):
    stamp = lambda: int(time.monotonic() * 1000) & 0xFFFFFFFF
    while steps:
        word = steps.pop(0)
        if word == "move":
            x, y = int(steps.pop(0)), int(steps.pop(0))
            wl.send(pointer, 1, struct.pack("<IIIII", stamp(), x, y, width, height))  # motion_absolute
            wl.send(pointer, 4)  # frame
        elif word == "click":
            button = BUTTONS.get(steps[0]) if steps else None
            if button:
                steps.pop(0)
            button = button or BUTTONS["left"]
            for state in (1, 0):
                wl.send(pointer, 2, struct.pack("<III", stamp(), button, state))  # button
                wl.send(pointer, 4)
                wl.roundtrip()
                time.sleep(0.05)
        elif word == "wait":
            wl.roundtrip()
            time.sleep(int(steps.pop(0)) / 1000)
        else:
            raise SystemExit("wlpointer: unknown step %s" % word)
        wl.roundtrip()


if __name__ == "__main__":
    main(sys.argv)
