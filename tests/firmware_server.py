#!/usr/bin/env python3
"""The tests' firmware server: a real HTTP server on 127.0.0.1, on a port the system picks.

  firmware_server.py serve FOLDER
      Serves FOLDER and prints its port once it listens; quits when its parent has gone.
      Three kinds of path stand for broken answers: under "truncated/" the server promises
      100000 bytes, sends 1000 and closes; under "stall/" it sends the 1000 and then nothing for
      a minute; under "silent/" it accepts the request, says nothing for a minute, and then
      answers as for the path without "silent/".

  firmware_server.py launcher ROOT
      For test programs that cannot start a Linux program themselves (the Windows build under
      Wine). Prints its own port; each connection to it gets a server of its own on a fresh
      folder under ROOT, answered as one line "PORT FOLDER". The server ends and its folder
      goes when that connection closes, as it does when the test process ends; the launcher
      ends with the process that started it.
"""
import functools
import http.server
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

BROKEN = ('/silent/', '/stall/', '/truncated/')


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        broken = next((kind for kind in BROKEN if self.path.startswith(kind)), None)
        if broken == '/silent/':
            time.sleep(60)
            self.path = self.path[len('/silent'):]
            return super().do_GET()
        if broken is None:
            return super().do_GET()
        self.send_response(200)
        self.send_header('Content-Length', '100000')
        self.end_headers()
        self.wfile.write(b'x' * 1000)
        self.wfile.flush()
        if broken == '/stall/':
            time.sleep(60)


def quit_with_parent():
    """Ends this process once the one that started it has gone."""
    parent = os.getppid()

    def watch():
        while os.getppid() == parent:
            time.sleep(0.5)
        os._exit(0)

    threading.Thread(target=watch, daemon=True).start()


def serve(folder):
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Quiet, directory=folder))
    quit_with_parent()
    print(server.server_address[1], flush=True)
    server.serve_forever()


def serve_one_client(connection, root):
    folder = tempfile.mkdtemp(prefix='fwserver-', dir=root)
    server = subprocess.Popen([sys.executable, os.path.abspath(__file__), 'serve', folder],
                              stdout=subprocess.PIPE, text=True)
    try:
        port = server.stdout.readline().strip()
        connection.sendall(f'{port} {folder}\n'.encode())
        while connection.recv(1024):
            pass
    except OSError:
        pass
    finally:
        server.kill()
        server.wait()
        connection.close()
        shutil.rmtree(folder, ignore_errors=True)


def launcher(root):
    os.makedirs(root, mode=0o700, exist_ok=True)
    listener = socket.create_server(('127.0.0.1', 0))
    quit_with_parent()
    print(listener.getsockname()[1], flush=True)
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve_one_client, args=(connection, root), daemon=True).start()


if __name__ == '__main__':
    if len(sys.argv) == 3 and sys.argv[1] == 'serve':
        serve(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == 'launcher':
        launcher(sys.argv[2])
    else:
        sys.exit(__doc__)
