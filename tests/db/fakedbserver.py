#!/usr/bin/env python3
"""A database server that is not one: it greets like MariaDB without
offering TLS, and after the client's sign-in asks it to switch to the
clear-text password plugin. Everything the clients send is appended to the
capture file. Prints its loopback port, then serves until killed.

    fakedbserver.py CAPTURE
"""
import random
import socket
import struct
import sys


def packet(seq, payload):
    return struct.pack('<I', len(payload))[:3] + bytes([seq]) + payload


def greeting():
    # CLIENT_LONG_PASSWORD | CONNECT_WITH_DB | PROTOCOL_41 | TRANSACTIONS |
    # SECURE_CONNECTION | PLUGIN_AUTH; CLIENT_SSL (0x800) is not among them.
    caps = 0x1 | 0x8 | 0x200 | 0x2000 | 0x8000 | 0x80000
    scramble = b'abcdefghijklmnopqrst'
    return (b'\x0a' + b'10.11.99-fake\x00' + struct.pack('<I', 7) + scramble[:8] + b'\x00'
            + struct.pack('<H', caps & 0xffff) + b'\x21' + struct.pack('<H', 2)
            + struct.pack('<H', caps >> 16) + bytes([21]) + b'\x00' * 10
            + scramble[8:] + b'\x00' + b'mysql_native_password\x00')


def receive(conn, capture):
    try:
        data = conn.recv(65536)
    except OSError:
        return b''
    with open(capture, 'ab') as f:
        f.write(data)
    return data


def serve(conn, capture):
    conn.settimeout(3)
    try:
        conn.sendall(packet(0, greeting()))
        first = receive(conn, capture)
        if not first:
            return
        conn.sendall(packet(first[3] + 1, b'\xfemysql_clear_password\x00'))
        second = receive(conn, capture)
        seq = second[3] + 1 if len(second) > 3 else 4
        conn.sendall(packet(seq, b'\xff\x15\x04#28000Access denied'))
    except OSError:
        pass
    finally:
        conn.close()


def main():
    capture = sys.argv[1]
    open(capture, 'wb').close()
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    # Below the ephemeral range, where nothing else picks ports on its own.
    port = random.randrange(20000, 32000)
    while True:
        try:
            listener.bind(('127.0.0.1', port))
            break
        except OSError:
            port = 20000 + (port - 20000 + 1) % 12000
    listener.listen(8)
    print(port, flush=True)
    while True:
        conn, _ = listener.accept()
        serve(conn, capture)


if __name__ == '__main__':
    main()
