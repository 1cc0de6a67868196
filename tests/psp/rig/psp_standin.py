"""A stand-in PSP for the API Pix client's tests: token endpoint, charges (/cob) and received
Pix (/pix), with state the tests drive through a control port. Both ports are on 127.0.0.1.

Prints "API <port>" and "CONTROL <port>" once it listens, then serves until stdin closes.
Logs one line per request on stderr.

The control port takes JSON (POST unless said otherwise) and answers JSON:
  /reset                      everything back to the start (tokens, charges, payments, clock, ...)
  /payments                   {valor, txid?, infoPagador?, horario?} -> {endToEndId}
  /payments/bulk              {count, valor?, horario?, stepSeconds?} -> {endToEndIds}
  /charges/<txid>/pay         {valor?, infoPagador?} -> {endToEndId}
  /charges/<txid>/remove      {}
  /tokens/expire              {}
  /failures                   {status, count?, retryAfter?, detail?, on?: "api"|"token"}
  /holds                      {seconds, count?}: the next API requests are answered that late
  /raw                        {status?, contentType?, body, headers?, path?} answers /raw/v2<path>
                              (every /raw/v2 path without "path") instead of the API
  /clock                      {offsetSeconds}: the PSP's own clock, which stamps charges and payments
  GET /requests               [{method, path, query, authorization, body}] the API requests, oldest first
"""
import argparse
import base64
import binascii
import json
import math
import secrets
import string
import sys
import threading
import time
import uuid
from datetime import datetime, timedelta, timezone
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

ISPB = "12345678"
ERROR_BASE = "https://pix.bcb.gov.br/api/v2/error/"
TITLES = {400: "Requisição inválida", 401: "Não autorizado", 403: "Acesso Negado", 404: "Não Encontrado",
          429: "Requisições em excesso", 500: "Erro interno do servidor", 503: "Serviço Indisponível"}
TYPES = {400: "RequisicaoInvalida", 401: "NaoAutorizado", 403: "AcessoNegado", 404: "NaoEncontrado",
         429: "LimiteExcedido", 500: "ErroInternoDoServidor", 503: "ServicoIndisponivel"}
ALNUM = string.ascii_letters + string.digits


def rfc3339(moment):
    return moment.astimezone(timezone.utc).isoformat(timespec="milliseconds").replace("+00:00", "Z")


def parse_time(text):
    moment = datetime.fromisoformat(text.replace("Z", "+00:00").replace("z", "+00:00"))
    if moment.tzinfo is None:
        raise ValueError("no offset")
    return moment


def is_amount(text):
    whole, dot, cents = text.partition(".")
    return bool(dot) and 1 <= len(whole) <= 10 and whole.isdigit() and len(cents) == 2 and cents.isdigit()


def problem(status, detail, type_name=None, title=None):
    return {"type": ERROR_BASE + (type_name or TYPES.get(status, "RequisicaoInvalida")),
            "title": title or TITLES.get(status, "Erro"), "status": status, "detail": detail}


# ---- BR Code -------------------------------------------------------------------------------

def tlv(tag, value):
    size = len(value.encode("utf-8"))
    if size > 99:
        raise ValueError(f"field {tag} is {size} bytes long")
    return f"{tag}{size:02d}{value}"


def dynamic_br_code(location, amount, name, city):
    account = tlv("00", "br.gov.bcb.pix") + tlv("25", location)
    text = (tlv("00", "01") + tlv("01", "12") + tlv("26", account) + tlv("52", "0000") + tlv("53", "986")
            + (tlv("54", amount) if amount and amount != "0.00" else "") + tlv("58", "BR")
            + tlv("59", name) + tlv("60", city) + tlv("62", tlv("05", "***")) + "6304")
    return text + f"{binascii.crc_hqx(text.encode('utf-8'), 0xFFFF):04X}"  # CRC-16/CCITT-FALSE


# ---- state ---------------------------------------------------------------------------------

class Psp:
    def __init__(self, client_id, client_secret, location_host, name, city, token_seconds):
        self.client_id, self.client_secret = client_id, client_secret
        self.location_host, self.name, self.city = location_host, name, city
        self.token_seconds = token_seconds
        self.lock = threading.Lock()
        self.reset()

    def reset(self):
        self.offset = 0.0
        self.tokens = {}
        self.charges = {}
        self.payments = []
        self.failures = []
        self.holds = []
        self.raw = {}
        self.requests = []
        self.next_loc = 1000

    def now(self):
        return datetime.now(timezone.utc) + timedelta(seconds=self.offset)

    def end_to_end_id(self, moment):
        return "E" + ISPB + moment.astimezone(timezone.utc).strftime("%Y%m%d%H%M") \
            + "".join(secrets.choice(ALNUM) for _ in range(11))

    def add_payment(self, valor, txid=None, info=None, horario=None):
        if not is_amount(valor):
            raise ValueError(f"valor {valor!r} is not an amount like 10.00")
        moment = parse_time(horario) if horario else self.now()
        pix = {"endToEndId": self.end_to_end_id(moment), "valor": valor,
               "componentesValor": {"original": {"valor": valor}}, "chave": "dovrel@example.com",
               "horario": rfc3339(moment)}
        if txid:
            pix["txid"] = txid
        if info:
            pix["infoPagador"] = info
        self.payments.append((moment, pix))
        return pix

    def issue_token(self):
        token = secrets.token_urlsafe(24)
        self.tokens[token] = self.now() + timedelta(seconds=self.token_seconds)
        return token

    def token_valid(self, header):
        scheme, _, token = (header or "").partition(" ")
        expiry = self.tokens.get(token.strip()) if scheme.lower() == "bearer" else None
        return expiry is not None and expiry > self.now()

    def take_hold(self):
        if not self.holds:
            return 0
        self.holds[0]["count"] -= 1
        return (self.holds.pop(0) if self.holds[0]["count"] <= 0 else self.holds[0])["seconds"]

    def take_failure(self, route):
        for index, failure in enumerate(self.failures):
            if failure.get("on", "api") == route:
                failure["count"] -= 1
                if failure["count"] <= 0:
                    del self.failures[index]
                return failure
        return None


# ---- API port ------------------------------------------------------------------------------

class ApiHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    psp: Psp = None

    def log_message(self, fmt, *args):
        sys.stderr.write("standin api: " + (fmt % args) + "\n")

    def send(self, status, body, content_type="application/json", headers=None):
        data = body if isinstance(body, bytes) else json.dumps(body, ensure_ascii=False).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        for name, value in (headers or {}).items():
            self.send_header(name, str(value))
        self.end_headers()
        self.wfile.write(data)

    def send_problem(self, status, detail, headers=None, **kwargs):
        self.send(status, problem(status, detail, **kwargs), "application/problem+json", headers)

    def body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def do_GET(self):
        self.handle_api("GET")

    def do_PUT(self):
        self.handle_api("PUT")

    def do_POST(self):
        self.handle_api("POST")

    def do_PATCH(self):
        self.handle_api("PATCH")

    def do_DELETE(self):
        self.handle_api("DELETE")

    def handle_api(self, method):
        psp = self.psp
        url = urlsplit(self.path)
        body = self.body()
        with psp.lock:
            psp.requests.append({"method": method, "path": url.path, "query": url.query,
                                 "authorization": bool(self.headers.get("Authorization")),
                                 "body": body.decode("utf-8", "replace")})
            hold = psp.take_hold() if url.path != "/oauth/token" else 0
        # A PSP slow to answer: the request is listed at once, its answer comes later.
        if hold:
            time.sleep(hold)
        with psp.lock:
            if url.path == "/oauth/token":
                return self.token(method, body)
            if not psp.token_valid(self.headers.get("Authorization")):
                return self.send_problem(401, "O token de acesso está ausente, expirou ou é desconhecido.",
                                         {"WWW-Authenticate": 'Bearer error="invalid_token"'})
            failure = psp.take_failure("api")
            if failure:
                return self.fail(failure)
            path = url.path
            if path.startswith("/raw/v2/"):
                raw = psp.raw.get(path[len("/raw/v2"):]) or psp.raw.get(None)
                if raw:
                    return self.send(raw.get("status", 200), raw["body"].encode("utf-8"),
                                     raw.get("contentType", "application/json"), raw.get("headers"))
                path = path[len("/raw/v2"):]
            query = parse_qs(url.query, keep_blank_values=True)
            if path == "/pix" and method == "GET":
                return self.list_pix(query)
            if path.startswith("/cob/") and path.count("/") == 2:
                txid = path[len("/cob/"):]
                if method == "PUT":
                    return self.create_charge(txid, body)
                if method == "GET":
                    return self.get_charge(txid)
            return self.send_problem(404, f"Não há recurso {method} {path}.")

    def fail(self, failure):
        status = failure["status"]
        headers = {"Retry-After": failure["retryAfter"]} if failure.get("retryAfter") is not None else None
        self.send_problem(status, failure.get("detail") or f"Falha simulada {status}.", headers)

    def token(self, method, body):
        psp = self.psp
        failure = psp.take_failure("token")
        if failure:
            return self.fail(failure)
        form = parse_qs(body.decode("utf-8", "replace"))
        scheme, _, encoded = (self.headers.get("Authorization") or "").partition(" ")
        try:
            client_id, _, secret = base64.b64decode(encoded, validate=True).decode("utf-8").partition(":")
        except ValueError:
            client_id = secret = None
        if method != "POST":
            return self.send(405, {"error": "invalid_request", "error_description": "use POST"})
        if form.get("grant_type") != ["client_credentials"]:
            return self.send(400, {"error": "unsupported_grant_type",
                                   "error_description": "only client_credentials"})
        if scheme.lower() != "basic" or client_id != psp.client_id or secret != psp.client_secret:
            return self.send(401, {"error": "invalid_client", "error_description": "client authentication failed"},
                             headers={"WWW-Authenticate": 'Basic realm="psp"'})
        answer = {"access_token": psp.issue_token(), "token_type": "Bearer", "expires_in": psp.token_seconds}
        if form.get("scope"):
            answer["scope"] = form["scope"][0]
        self.send(200, answer, headers={"Cache-Control": "no-store"})

    def list_pix(self, query):
        psp = self.psp
        try:
            start, end = parse_time(query["inicio"][0]), parse_time(query["fim"][0])
            page = int(query.get("paginacao.paginaAtual", ["0"])[0])
            per_page = int(query.get("paginacao.itensPorPagina", ["100"])[0])
        except (KeyError, ValueError) as error:
            return self.send_problem(400, f"Parâmetros inválidos: {error}.", type_name="ConsultaPixInvalida",
                                     title="Consulta de Pix inválida")
        if end < start or page < 0 or not 1 <= per_page <= 1000:
            return self.send_problem(400, "Intervalo ou paginação fora dos limites.",
                                     type_name="ConsultaPixInvalida", title="Consulta de Pix inválida")
        txid = query.get("txid", [None])[0]
        found = [pix for moment, pix in sorted(psp.payments, key=lambda entry: entry[0])
                 if start <= moment <= end and (txid is None or pix.get("txid") == txid)]
        parameters = {"inicio": query["inicio"][0], "fim": query["fim"][0],
                      "paginacao": {"paginaAtual": page, "itensPorPagina": per_page,
                                    "quantidadeDePaginas": max(1, math.ceil(len(found) / per_page)),
                                    "quantidadeTotalDeItens": len(found)}}
        if txid is not None:
            parameters["txid"] = txid
        self.send(200, {"parametros": parameters, "pix": found[page * per_page:(page + 1) * per_page]})

    def create_charge(self, txid, body):
        psp = self.psp
        try:
            request = json.loads(body)
            original = request["valor"]["original"]
            key = request["chave"]
            expiry = int(request.get("calendario", {}).get("expiracao", 86400))
        except (ValueError, KeyError, TypeError, AttributeError) as error:
            return self.send_problem(400, f"Cobrança sem {error}.", type_name="CobOperacaoInvalida",
                                     title="Cobrança inválida.")
        if not is_amount(original) or not 26 <= len(txid) <= 35 or not all(c in ALNUM for c in txid):
            return self.send_problem(400, "O valor ou o txid não respeita o schema.",
                                     type_name="CobOperacaoInvalida", title="Cobrança inválida.")
        if txid in psp.charges:
            return self.send_problem(400, "O txid informado já foi usado.", type_name="CobOperacaoInvalida",
                                     title="Cobrança inválida.")
        created = psp.now()
        psp.next_loc += 1
        location = f"{psp.location_host}/qr/v2/{uuid.uuid4().hex}"
        charge = {"calendario": {"criacao": rfc3339(created), "expiracao": expiry}, "txid": txid, "revisao": 0,
                  "loc": {"id": psp.next_loc, "location": location, "tipoCob": "cob", "criacao": rfc3339(created),
                          "txid": txid},
                  "location": location, "status": "ATIVA",
                  "valor": {"original": original,
                            "modalidadeAlteracao": int(request["valor"].get("modalidadeAlteracao", 0))},
                  "chave": key,
                  "pixCopiaECola": dynamic_br_code(location, original, psp.name, psp.city)}
        for optional in ("devedor", "solicitacaoPagador", "infoAdicionais"):
            if optional in request:
                charge[optional] = request[optional]
        psp.charges[txid] = charge
        self.send(201, charge)

    def get_charge(self, txid):
        charge = self.psp.charges.get(txid)
        if charge is None:
            return self.send_problem(404, f"Cobrança {txid} não encontrada.", type_name="CobNaoEncontrado",
                                     title="Cobrança não encontrada")
        self.send(200, charge)


# ---- control port --------------------------------------------------------------------------

class ControlHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    psp: Psp = None

    def log_message(self, fmt, *args):
        sys.stderr.write("standin control: " + (fmt % args) + "\n")

    def answer(self, status, value):
        data = json.dumps(value, ensure_ascii=False).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        if self.path != "/requests":
            return self.answer(404, {"error": f"no {self.path}"})
        with self.psp.lock:
            self.answer(200, list(self.psp.requests))

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        try:
            command = json.loads(self.rfile.read(length) or b"{}")
            with self.psp.lock:
                self.answer(200, self.run(self.path, command))
        except (ValueError, KeyError, TypeError) as error:
            self.answer(400, {"error": f"{type(error).__name__}: {error}"})

    def run(self, path, command):
        psp = self.psp
        parts = path.strip("/").split("/")
        if path == "/reset":
            psp.reset()
        elif path == "/payments":
            pix = psp.add_payment(command["valor"], command.get("txid"), command.get("infoPagador"),
                                  command.get("horario"))
            return {"endToEndId": pix["endToEndId"]}
        elif path == "/payments/bulk":
            start = parse_time(command["horario"]) if command.get("horario") else psp.now()
            step = float(command.get("stepSeconds", 1))
            ids = [psp.add_payment(command.get("valor", "1.00"),
                                   horario=rfc3339(start + timedelta(seconds=step * index)))["endToEndId"]
                   for index in range(int(command["count"]))]
            return {"endToEndIds": ids}
        elif len(parts) == 3 and parts[0] == "charges" and parts[2] in ("pay", "remove"):
            charge = psp.charges[parts[1]]
            if parts[2] == "remove":
                charge["status"] = "REMOVIDA_PELO_PSP"
                return {}
            if charge["status"] != "ATIVA":
                raise ValueError(f"charge {parts[1]} is {charge['status']}")
            pix = psp.add_payment(command.get("valor", charge["valor"]["original"]), parts[1],
                                  command.get("infoPagador"))
            charge["status"] = "CONCLUIDA"
            charge.setdefault("pix", []).append(pix)
            return {"endToEndId": pix["endToEndId"]}
        elif path == "/tokens/expire":
            psp.tokens.clear()
        elif path == "/failures":
            status = int(command["status"])
            if command.get("on", "api") not in ("api", "token"):
                raise ValueError("on is api or token")
            psp.failures.append({"status": status, "count": int(command.get("count", 1)),
                                 "retryAfter": command.get("retryAfter"), "detail": command.get("detail"),
                                 "on": command.get("on", "api")})
        elif path == "/holds":
            psp.holds.append({"seconds": float(command["seconds"]), "count": int(command.get("count", 1))})
        elif path == "/raw":
            psp.raw[command.get("path")] = {"status": int(command.get("status", 200)), "body": command["body"],
                                            "contentType": command.get("contentType", "application/json"),
                                            "headers": command.get("headers")}
        elif path == "/clock":
            psp.offset = float(command["offsetSeconds"])
        else:
            raise KeyError(f"no command {path}")
        return {}


def serve(handler, psp):
    handler.psp = psp
    server = ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--client-id", required=True)
    parser.add_argument("--client-secret", required=True)
    parser.add_argument("--location-host", default="pix.example.com")
    parser.add_argument("--name", default="LOJA DE TESTE")
    parser.add_argument("--city", default="SAO PAULO")
    parser.add_argument("--token-seconds", type=int, default=3600)
    args = parser.parse_args()
    psp = Psp(args.client_id, args.client_secret, args.location_host, args.name, args.city, args.token_seconds)
    api, control = serve(ApiHandler, psp), serve(ControlHandler, psp)
    print(f"API {api.server_address[1]}", flush=True)
    print(f"CONTROL {control.server_address[1]}", flush=True)
    sys.stdin.read()
    api.shutdown()
    control.shutdown()


if __name__ == "__main__":
    main()
