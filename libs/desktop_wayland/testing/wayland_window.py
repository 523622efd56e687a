"""A Wayland window of one colour (GTK 4) for the tests of a headless GNOME session.

usage: wayland_window.py [--moves] [--size <width>x<height>] <CSS colour> [<second CSS colour>]
With a second colour the window alternates between the two on every frame it draws. With a size
it is a window of that size without decorations instead of a full-screen one.
Prints "shown" once the window is mapped, "entered <x> <y>" when the pointer comes in and
"pressed <button> <x> <y>" for each button press; with --moves also "moved <x> <y>" for each
motion of the pointer over it.
"""
import sys

import gi

arguments = sys.argv[1:]
moves = arguments[:1] == ["--moves"]
if moves:
    del arguments[:1]
SIZE = None
if arguments[:1] == ["--size"]:
    SIZE = tuple(int(side) for side in arguments[1].split("x"))
    del arguments[:2]
colours = arguments[:2]

gi.require_version("Gtk", "4.0")
gi.require_version("Gdk", "4.0")
from gi.repository import Gdk, Gio, Gtk  # noqa: E402


def alternate(window: Gtk.Window, _clock) -> bool:
    if window.has_css_class("second"):
        window.remove_css_class("second")
    else:
        window.add_css_class("second")
    return True


def activate(app: Gtk.Application) -> None:
    window = Gtk.ApplicationWindow(application=app, title="tarn test window")
    style = Gtk.CssProvider()
    shown = colours * 2
    style.load_from_data((f"window {{ background: {shown[0]}; }} "
                          f"window.second {{ background: {shown[1]}; }}").encode())
    Gtk.StyleContext.add_provider_for_display(
        Gdk.Display.get_default(), style, Gtk.STYLE_PROVIDER_PRIORITY_USER)
    clicks = Gtk.GestureClick(button=0)
    clicks.connect("pressed", lambda gesture, _n, x, y: print(
        f"pressed {gesture.get_current_button()} {x:.0f} {y:.0f}", flush=True))
    window.add_controller(clicks)
    motion = Gtk.EventControllerMotion()
    motion.connect("enter", lambda _c, x, y: print(f"entered {x:.0f} {y:.0f}", flush=True))
    if moves:
        motion.connect("motion", lambda _c, x, y: print(f"moved {x:.0f} {y:.0f}", flush=True))
    window.add_controller(motion)
    window.connect("map", lambda _w: print("shown", flush=True))
    if len(colours) > 1:
        window.add_tick_callback(alternate)
    if SIZE:
        window.set_decorated(False)
        window.set_default_size(*SIZE)
        window.set_resizable(False)
    else:
        window.fullscreen()
    window.present()


app = Gtk.Application(flags=Gio.ApplicationFlags.NON_UNIQUE)
app.connect("activate", activate)
app.run([])
