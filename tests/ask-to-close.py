#!/usr/bin/env python3
"""Asks the window manager to close a window, as its close box and Alt+F4 do.

  ask-to-close.py WINDOW_ID

Sends _NET_CLOSE_WINDOW to the root window, which the window manager turns into
WM_DELETE_WINDOW for the program (and Wine into the system menu's Close). Exits 0 once sent.
"""
import ctypes
import sys

x = ctypes.cdll.LoadLibrary('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]


class ClientMessage(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                ('format', ctypes.c_int), ('data', ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [('xclient', ClientMessage), ('pad', ctypes.c_long * 24)]


x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x.XFlush.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]

if len(sys.argv) != 2:
    sys.exit(__doc__)
d = x.XOpenDisplay(None)
if not d:
    sys.exit('No X display to talk to.')
e = Event()
e.xclient.type = 33                      # ClientMessage
e.xclient.window = int(sys.argv[1], 0)
e.xclient.message_type = x.XInternAtom(d, b'_NET_CLOSE_WINDOW', 0)
e.xclient.format = 32
e.xclient.data[1] = 2                    # asked for by the user, through a tool of the desktop
ok = x.XSendEvent(d, x.XDefaultRootWindow(d), 0, (1 << 19) | (1 << 20), ctypes.byref(e))
x.XFlush(d)
x.XCloseDisplay(d)
print('sent' if ok else 'not sent')
sys.exit(0 if ok else 1)
