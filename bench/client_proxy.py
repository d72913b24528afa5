#!/usr/bin/env python3
"""A local TCP proxy that holds back every message from the client for a fixed delay.

Each chunk the client writes (a command of the MySQL protocol, or its TLS record) reaches the
server DELAY ms after it arrived; answers go back at once. Chunks keep their order and are not
held behind one another, so a request/response exchange takes DELAY ms longer while a message
without an answer (closing a statement) costs the client nothing.

    client_proxy.py LISTEN_PORT SERVER_HOST SERVER_PORT [DELAY_MS]     (default 100)

Used by bench/client_bench.py as a module (DelayProxy), which also reads its message count.
"""
import heapq
import socket
import sys
import threading
import time


class DelayProxy:
    def __init__(self, server_host, server_port, delay_ms=100, listen_port=0):
        self.server = (server_host, server_port)
        self.delay = delay_ms / 1000.0
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", listen_port))
        self.listener.listen(8)
        self.port = self.listener.getsockname()[1]
        self.lock = threading.Lock()
        self.messages = 0  # client messages delayed so far

    def count(self):
        with self.lock:
            return self.messages

    def start(self):
        threading.Thread(target=self._accept, daemon=True).start()
        return self

    def _accept(self):
        while True:
            client, _ = self.listener.accept()
            server = socket.create_connection(self.server)
            for s in (client, server):
                s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            Connection(self, client, server)


class Connection:
    def __init__(self, proxy, client, server):
        self.proxy, self.client, self.server = proxy, client, server
        self.queue = []  # (due time, sequence, bytes) for the server
        self.sequence = 0
        self.ready = threading.Condition()
        self.closed = False
        for target in (self._from_client, self._to_server, self._from_server):
            threading.Thread(target=target, daemon=True).start()

    def _from_client(self):
        while True:
            try:
                data = self.client.recv(65536)
            except OSError:
                data = b""
            with self.ready:
                if not data:
                    self.closed = True
                else:
                    self.sequence += 1
                    heapq.heappush(self.queue, (time.monotonic() + self.proxy.delay, self.sequence, data))
                    with self.proxy.lock:
                        self.proxy.messages += 1
                self.ready.notify()
            if not data:
                return

    def _to_server(self):
        while True:
            with self.ready:
                while not self.queue and not self.closed:
                    self.ready.wait()
                if not self.queue:
                    break
                due, _, data = self.queue[0]
                wait = due - time.monotonic()
                if wait > 0:
                    self.ready.wait(wait)
                    continue
                heapq.heappop(self.queue)
            try:
                self.server.sendall(data)
            except OSError:
                break
        self._close()

    def _from_server(self):
        while True:
            try:
                data = self.server.recv(65536)
                if not data:
                    break
                self.client.sendall(data)
            except OSError:
                break
        self._close()

    def _close(self):
        for s in (self.client, self.server):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def main(argv):
    if len(argv) not in (4, 5):
        sys.stderr.write(__doc__)
        return 2
    proxy = DelayProxy(argv[2], int(argv[3]), int(argv[4]) if len(argv) == 5 else 100, int(argv[1])).start()
    sys.stderr.write(f"listening on 127.0.0.1:{proxy.port}\n")
    while True:
        time.sleep(3600)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
