"""pelarin-web serving HTTPS with --tls-cert and --tls-key (a certificate made
by the test with openssl): the pages over TLS, the session cookie Secure and
kept to this host, and nothing served in the clear on that port."""

import http.client
import ssl
import unittest
import urllib.parse

import stack
from stack import Stack, request

S = None
TLS = None


def setUpModule():
    global S, TLS
    S = Stack(sim=False, tls=True)
    TLS = ssl.create_default_context(cafile=S.ca)


def tearDownModule():
    if S:
        S.close()


class Https(unittest.TestCase):
    def test_sign_in_over_tls_gives_a_secure_host_cookie(self):
        r = request(S.web_port, "GET", "/login", tls=TLS)
        self.assertEqual(r.status, 200)
        body = urllib.parse.urlencode({"username": stack.USER, "password": stack.PASSWORD})
        r = request(S.web_port, "POST", "/login", body, {"Content-Type": "application/x-www-form-urlencoded",
                                                         "Origin": "https://127.0.0.1:%d" % S.web_port}, tls=TLS)
        self.assertEqual(r.status, 303)
        cookie = r.header("Set-Cookie")
        self.assertTrue(cookie.startswith("__Host-pelarin_session="), cookie)
        for part in ["Secure", "HttpOnly", "SameSite=Strict", "Path=/"]:
            self.assertIn(part, cookie)
        session = cookie.split(";")[0]
        self.assertEqual(request(S.web_port, "GET", "/api/fleet", headers={"Cookie": session}, tls=TLS).status, 200)
        # The plain name is not a session here.
        plain = "pelarin_session=" + session.split("=", 1)[1]
        self.assertEqual(request(S.web_port, "GET", "/api/fleet", headers={"Cookie": plain}, tls=TLS).status, 401)

    def test_nothing_in_the_clear(self):
        with self.assertRaises((http.client.HTTPException, ConnectionError, OSError)):
            r = request(S.web_port, "GET", "/login", timeout=5)
            if r.status:
                raise http.client.HTTPException("answered in the clear: %d" % r.status)

    def test_a_client_that_does_not_trust_the_certificate_gets_nothing(self):
        with self.assertRaises(ssl.SSLError):
            request(S.web_port, "GET", "/login", tls=ssl.create_default_context())


if __name__ == "__main__":
    unittest.main(verbosity=2)
