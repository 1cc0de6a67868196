#!/usr/bin/env bash
# Makes the PSP rig's certificates in DIR, all EC P-256: a CA; the server's certificate for
# 127.0.0.1 and localhost; a client certificate from that CA as PEM (certificate, key, and
# both in one file) and PKCS#12 (client.p12 with PBE-SHA1-3DES and a SHA1 MAC, which Windows'
# crypt32 imports too, and client-modern.p12 with OpenSSL's AES defaults), both with PASSWORD;
# a client certificate from another CA (wrong-client.*); one that expires in 10 days
# (expiring-client.*) and one that expired in 2020 (expired-client.*); and a client certificate
# with an RSA key as legacy PKCS#12 (rsa-client.p12), the one Wine's crypt32 can import.
#   make-certs.sh DIR PASSWORD
set -euo pipefail
dir="$1" password="$2"
cd "$dir"
curve=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
key=("${curve[@]}")

# ca NAME: a self-signed CA and the files `openssl ca` keeps its issued certificates in.
ca() {
  openssl req -x509 "${curve[@]}" -days 400 -keyout "$1.key" -out "$1.pem" -subj "/CN=Rig $1" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
  mkdir -p "$1.db"
  : >"$1.db/index.txt"
  cat >"$1.cnf" <<CONF
[ca]
default_ca = rig
[rig]
database = $1.db/index.txt
new_certs_dir = $1.db
certificate = $1.pem
private_key = $1.key
serial = $1.db/serial
default_md = sha256
policy = anything
copy_extensions = none
unique_subject = no
[anything]
commonName = supplied
[client]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = clientAuth
[server]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1,DNS:localhost
CONF
  openssl rand -hex 8 >"$1.db/serial"
}

# issue CA NAME KIND VALIDITY...: a key and a certificate of KIND (client or server) from CA;
# VALIDITY is `openssl ca`'s (-days N, or -startdate/-enddate for one already past).
issue() {
  local issuer="$1" name="$2" kind="$3"
  shift 3
  openssl req -new "${key[@]}" -keyout "$name.key" -out "$name.csr" -subj "/CN=rig-$name" 2>/dev/null
  openssl ca -batch -notext -config "$issuer.cnf" -extensions "$kind" -in "$name.csr" -out "$name.pem" "$@" 2>/dev/null
  rm "$name.csr"
}

# p12 NAME OUT [OPTIONS]: NAME.pem and NAME.key as the PKCS#12 file OUT with PASSWORD.
p12() {
  local name="$1" out="$2"
  shift 2
  openssl pkcs12 -export -in "$name.pem" -inkey "$name.key" -name "rig $name" -passout "pass:$password" \
    -out "$out.tmp" "$@"
  mv "$out.tmp" "$out"
}

ca ca
ca wrong-ca
issue ca server server -days 400
issue ca client client -days 365
issue ca expiring-client client -days 10
issue ca expired-client client -startdate 20200101000000Z -enddate 20200201000000Z
issue wrong-ca wrong-client client -days 365
key=(-newkey rsa:2048 -nodes)
issue ca rsa-client client -days 365
for name in client expiring-client expired-client wrong-client rsa-client; do
  p12 "$name" "$name.p12" -keypbe PBE-SHA1-3DES -certpbe PBE-SHA1-3DES -macalg sha1
done
p12 client client-modern.p12
cat client.pem client.key >client-bundle.pem.tmp
mv client-bundle.pem.tmp client-bundle.pem
