#!/usr/bin/env bash
# dovrel-cli.exe under Wine sends the payment code over STARTTLS with a login to the test SMTP
# server (aiosmtpd, started here outside Wine), trusting it through --cafile: libcurl's Schannel.
#   cli_mail_test.sh WINE_RUN WINDOWS_CLI SUPPORT_DIR
set -euo pipefail
wine_run="$1" cli="$2" support="$3"
work="$(mktemp -d)"
trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -keyout ca.key -out ca.pem \
  -subj /CN=ca -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key -out server.csr \
  -subj /CN=server 2>/dev/null
# A name, as mail servers have: Schannel matches DNS names only.
printf 'subjectAltName=DNS:localhost\nextendedKeyUsage=serverAuth\n' >server.ext
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -out server.pem \
  -extfile server.ext 2>/dev/null

mkdir out
mkfifo server-input
/usr/bin/python3 "$support/smtp_server.py" out --cert server.pem --key server.key --user loja@example.com \
  --password 's3nh@ secreta' <server-input >server-output &
server=$!
exec 3>server-input
for _ in $(seq 100); do grep -q '^PORT ' server-output && break; sleep 0.1; done
port="$(sed -n 's/^PORT //p' server-output)"
[ -n "$port" ] || { echo "FAILED: the test SMTP server did not start"; exit 1; }

printf 's3nh@ secreta\r\n' >password.txt
"$wine_run" "$cli" mail --to cliente@example.com --server localhost --port "$port" --user loja@example.com \
  --password-file password.txt --cafile ca.pem --key 12345678989 --amount 1,89 --merchant 'JOÃO' --city 'SÃO PAULO'

message="$(ls out/message-*.eml)"
envelope="${message%.eml}.envelope"
/usr/bin/python3 "$support/inspect_message.py" "$message" picture.png >inspection.json
/usr/bin/python3 - inspection.json picture.png "$envelope" <<'PY'
import json, sys
inspection = json.load(open(sys.argv[1]))
picture = open(sys.argv[2], "rb").read()
envelope = open(sys.argv[3]).read().split("\n")
checks = {
    "the code in the HTML": "000201" in inspection["html"] and "6009SAO PAULO" in inspection["html"],
    "the picture is a PNG": picture.startswith(b"\x89PNG"),
    "sent to the recipient": "cliente@example.com" in inspection["headers"]["To"],
    "logged in": "loja@example.com" in envelope,
}
for name, passed in checks.items():
    print(("ok     " if passed else "FAILED ") + name)
sys.exit(0 if all(checks.values()) else 1)
PY
echo "delivered over STARTTLS with a login, the server trusted through --cafile"
