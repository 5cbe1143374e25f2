#!/usr/bin/python3
"""A private SMTP server on loopback for the tests and the demo (aiosmtpd).

Two listeners share one mail folder:
  --port P        STARTTLS (a self-signed certificate made at start) and AUTH
                  (PLAIN, LOGIN), AUTH only after STARTTLS;
  --plain-port Q  no TLS at all, AUTH allowed in clear text.

Every accepted message is kept as NNNNNN.eml (the bytes received after DATA)
with NNNNNN.json beside it (envelope sender and recipients, whether the
session was encrypted and who signed in). Recipients whose domain is
"refused.example" are refused with 550. Every connection made to either
listener adds a line to connections.log in the server's folder (the port and
the client's address), also one that never sends a command. The account comes from the
environment: ORVIN_SMTP_USER and ORVIN_SMTP_PASSWORD.

Run in the foreground; scripts/smtpserver.sh starts and stops it.
"""
import argparse
import json
import os
import signal
import ssl
import subprocess
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class LoggingController(Controller):
    """A listener that notes every connection in the connection log."""

    def __init__(self, *args, log_path, **kwargs):
        super().__init__(*args, **kwargs)
        self.log_path = log_path

    def factory(self):
        log_path, port = self.log_path, self.port

        class LoggingSMTP(SMTP):
            def connection_made(self, transport):
                with open(log_path, "a") as f:
                    f.write("%d %s\n" % (port, transport.get_extra_info("peername")))
                super().connection_made(transport)

        return LoggingSMTP(self.handler, **self.SMTP_kwargs)


class Keeper:
    def __init__(self, folder):
        self.folder = folder
        self.lock = threading.Lock()
        names = [n for n in os.listdir(folder) if n.endswith(".eml")]
        self.count = max([int(n[:-4]) for n in names if n[:-4].isdigit()] or [0])

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().endswith("@refused.example"):
            return "550 5.1.1 Recipient refused"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.count += 1
            base = os.path.join(self.folder, "%06d" % self.count)
        facts = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "tls": session.ssl is not None,
            "authenticated": bool(session.authenticated),
            "login": session.auth_data.login.decode("utf-8", "replace")
            if isinstance(session.auth_data, LoginPassword) else "",
        }
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".json", "w") as f:
            json.dump(facts, f)
        # The .eml appears last and whole: a reader that sees it sees all.
        os.rename(base + ".eml.part", base + ".eml")
        return "250 Message accepted"


def make_certificate(folder):
    key = os.path.join(folder, "key.pem")
    cert = os.path.join(folder, "cert.pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "7",
         "-subj", "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
         "-keyout", key, "-out", cert],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.chmod(key, 0o600)
    return cert, key


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--port", type=int, required=True)
    ap.add_argument("--plain-port", type=int, required=True)
    args = ap.parse_args()

    mail = os.path.join(args.dir, "mail")
    os.makedirs(mail, exist_ok=True)
    cert, key = make_certificate(args.dir)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)

    user = os.environ.get("ORVIN_SMTP_USER", "").encode()
    password = os.environ.get("ORVIN_SMTP_PASSWORD", "").encode()

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and auth_data.login == user and auth_data.password == password
        return AuthResult(success=ok, handled=False, auth_data=auth_data)

    keeper = Keeper(mail)
    log_path = os.path.join(args.dir, "connections.log")
    secure = LoggingController(keeper, hostname="127.0.0.1", port=args.port, tls_context=context,
                               require_starttls=False, authenticator=authenticator, auth_require_tls=True,
                               log_path=log_path)
    plain = LoggingController(keeper, hostname="127.0.0.1", port=args.plain_port,
                              authenticator=authenticator, auth_require_tls=False, log_path=log_path)
    secure.start()
    plain.start()
    with open(os.path.join(args.dir, "ready"), "w") as f:
        f.write("%d\n" % os.getpid())

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    while not stop.wait(1):
        pass
    secure.stop()
    plain.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
