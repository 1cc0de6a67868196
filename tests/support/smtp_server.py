"""A throw-away SMTP server on 127.0.0.1 for the mail tests.

Prints "PORT <n>" once it listens, then serves until stdin closes or it is killed.
Each accepted message is written to OUTDIR/message-<n>.eml (the bytes as received).
Lines longer than 998 characters (plus CR LF) are refused, as strict servers do.
"""
import argparse
import asyncio
import socket
import ssl
import sys
from pathlib import Path

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Store:
    def __init__(self, outdir, refuse, refuse_ehlo=False, at_data=None):
        self.outdir = Path(outdir)
        self.refuse = set(refuse)
        self.refuse_ehlo = refuse_ehlo
        self.at_data = at_data  # None, "hang" or "drop": what happens once the message is in
        self.count = 0

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        if self.refuse_ehlo:
            return ["502 5.5.1 EHLO not implemented"]
        session.host_name = hostname  # the hook's job once it is defined
        return responses

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.refuse:
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.at_data == "hang":
            await asyncio.sleep(3600)
        if self.at_data == "drop":
            server.transport.close()
            return "421 closing"
        self.count += 1
        name = self.outdir / f"message-{self.count}.eml"
        login = session.auth_data.decode() if session.authenticated else ""
        # Envelope: sender, recipients, then the user logged in ("" without login).
        name.with_suffix(".envelope").write_text("\n".join([envelope.mail_from, *envelope.rcpt_tos, login]))
        name.write_bytes(envelope.original_content)
        return "250 Message accepted"


class Authenticator:
    def __init__(self, user, password):
        self.user, self.password = user.encode(), password.encode()

    def __call__(self, server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and auth_data.login == self.user \
            and auth_data.password == self.password
        return AuthResult(success=ok, handled=False, auth_data=auth_data.login if ok else None)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("outdir")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--refuse", action="append", default=[])
    parser.add_argument("--no-auth-login", action="store_true", help="offer AUTH PLAIN only")
    parser.add_argument("--refuse-ehlo", action="store_true", help="answer EHLO with 502; HELO works")
    parser.add_argument("--at-data", choices=["hang", "drop"],
                        help="once the message is in, never answer or close the connection")
    parser.add_argument("--implicit-tls", action="store_true",
                        help="with --cert: TLS from the first byte (smtps) instead of STARTTLS")
    parser.add_argument("--starttls-optional", action="store_true",
                        help="with --cert: offer STARTTLS without requiring it (AUTH still only after it)")
    parser.add_argument("--client-ca",
                        help="with --cert: require a client certificate issued by this CA")
    parser.add_argument("--silent", action="store_true",
                        help="accept connections and never answer (a server that hangs)")
    args = parser.parse_args()

    if args.silent:
        with socket.socket() as listener:
            listener.bind(("127.0.0.1", 0))
            listener.listen(4)
            print(f"PORT {listener.getsockname()[1]}", flush=True)
            sys.stdin.read()
        return

    options = {}
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
        if args.client_ca:
            context.verify_mode = ssl.CERT_REQUIRED
            context.load_verify_locations(args.client_ca)
        if args.implicit_tls:
            options.update(ssl_context=context)
        else:
            options.update(tls_context=context, require_starttls=not args.starttls_optional)
    if args.user:
        # Over implicit TLS the whole session is encrypted; aiosmtpd only knows of STARTTLS.
        options.update(authenticator=Authenticator(args.user, args.password),
                       auth_required=True, auth_require_tls=bool(args.cert) and not args.implicit_tls)
    if args.no_auth_login:
        options.update(auth_exclude_mechanism=["LOGIN"])

    SMTP.line_length_limit = 1000  # 998 characters and CR LF

    port = free_port()
    store = Store(args.outdir, args.refuse, args.refuse_ehlo, args.at_data)
    controller = Controller(store, hostname="127.0.0.1", port=port, **options)
    controller.start()
    print(f"PORT {port}", flush=True)
    try:
        sys.stdin.read()
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
