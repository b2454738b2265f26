#!/usr/bin/env python3
"""Starts Linux demo sites for test programs that run under Wine.

A Windows test program cannot start the demo site, a Linux program, itself,
so scripts/test-windows.sh runs this service on the Linux side and tells the
tests its port (BRISMA_DEMO_SITE_SERVICE). Each connection asks for one site:

    client:  the site's further options, separated by tabs, then LF
    service: "ok PORT LOG-PATH" LF, or "error REASON" LF
    client:  "stop" LF, or just closes the connection
    service: "exit STATUS" LF (-1 when the site had to be killed)

The site lives as long as the connection, so a test program that crashes
leaves no site behind. The log and its folder go when the site stops.

    demo_site_service.py DEMO-SITE-EXECUTABLE

prints "listening on 127.0.0.1:PORT" once it listens.
"""

import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading

START_TIMEOUT = 20.0
STOP_TIMEOUT = 10.0
MAX_REQUEST = 64 * 1024

# The sites running now, so that stopping the service stops them too.
live_sites = set()
live_lock = threading.Lock()


def read_line(connection):
    data = b""
    while b"\n" not in data:
        chunk = connection.recv(4096)
        if not chunk or len(data) > MAX_REQUEST:
            return None
        data += chunk
    return data.split(b"\n", 1)[0].decode("utf-8", "replace")


def read_announced_port(site):
    ready, _, _ = select.select([site.stdout], [], [], START_TIMEOUT)
    if not ready:
        return None, "no port announced within %d s" % START_TIMEOUT
    line = site.stdout.readline().decode("utf-8", "replace")
    prefix = "listening on 127.0.0.1:"
    if not line.startswith(prefix):
        return None, "the demo site ended before it listened: %r" % line
    return int(line[len(prefix):]), None


def stop_site(site):
    with live_lock:
        live_sites.discard(site)
    if site.poll() is None:
        site.terminate()
    try:
        status = site.wait(STOP_TIMEOUT)
    except subprocess.TimeoutExpired:
        site.kill()
        site.wait()
        return -1
    return status if status >= 0 else -1


def serve(connection, executable):
    folder = tempfile.mkdtemp(prefix="brisma-demo-site-")
    site = None
    try:
        request = read_line(connection)
        if request is None:
            return
        options = [word for word in request.split("\t") if word]
        log = os.path.join(folder, "requests.log")
        with live_lock:
            site = subprocess.Popen(
                [executable, "--port", "0", "--log", log] + options, stdout=subprocess.PIPE
            )
            live_sites.add(site)
        port, error = read_announced_port(site)
        if port is None:
            connection.sendall(("error %s\n" % error).encode())
            return
        connection.sendall(("ok %d %s\n" % (port, log)).encode())
        # A "stop" line or the end of the connection, whichever comes.
        read_line(connection)
        status = stop_site(site)
        site = None
        try:
            connection.sendall(("exit %d\n" % status).encode())
        except OSError:
            pass
    except OSError:
        pass
    finally:
        if site is not None:
            stop_site(site)
        connection.close()
        shutil.rmtree(folder, ignore_errors=True)


def stop_all(signum, frame):
    with live_lock:
        for site in live_sites:
            site.kill()
    sys.exit(0)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: demo_site_service.py DEMO-SITE-EXECUTABLE\n")
        return 2
    executable = sys.argv[1]
    signal.signal(signal.SIGTERM, stop_all)
    signal.signal(signal.SIGINT, stop_all)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print("listening on 127.0.0.1:%d" % listener.getsockname()[1], flush=True)
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve, args=(connection, executable), daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
