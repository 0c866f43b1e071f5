"""pelarin-web over HTTP against a real mosquitto and dryer-fleet-sim: who may
see what, the downloads, the contract's bad messages, the bounds on requests,
and the messages that arrive while it is down."""

import json
import socket
import time
import unittest
import urllib.parse

import stack
from stack import Stack, request, sign_in, wait_until

S = None


def setUpModule():
    global S
    S = Stack(dryers=4, interval=0.5)


def tearDownModule():
    if S:
        S.close()


def get(path, cookie=None, headers=None):
    h = dict(headers or {})
    if cookie:
        h["Cookie"] = cookie
    return request(S.web_port, "GET", path, headers=h)


def origin():
    return "http://127.0.0.1:%d" % S.web_port


def csv_rows(text):
    lines = text.split("\r\n")
    assert lines[-1] == ""
    return lines[:-1]


class Access(unittest.TestCase):
    def test_files_and_api_without_a_session_answer_401(self):
        for path in ["/api/fleet", "/api/dryer/farm-01", "/api/dryer/farm-01/graph?hours=24", "/static/app.js",
                     "/static/chart.min.js", "/dryer/farm-01/history.csv", "/dryer/farm-01/graph.csv?hours=24"]:
            self.assertEqual(get(path).status, 401, path)

    def test_pages_without_a_session_go_to_login(self):
        for path, where in [("/", "/login"), ("/dryer/farm-01", "/login?next=/dryer/farm-01"),
                            ("/no/such/page", "/login")]:
            r = get(path)
            self.assertEqual(r.status, 303, path)
            self.assertEqual(r.header("Location"), where, path)
        self.assertEqual(get("/login").status, 200)
        self.assertEqual(get("/static/style.css").status, 200)

    def test_live_connection_needs_a_session_and_this_origin(self):
        upgrade = {"Connection": "Upgrade", "Upgrade": "websocket", "Sec-WebSocket-Version": "13",
                   "Sec-WebSocket-Key": "dGhlIHNhbXBsZSBub25jZQ==", "Origin": origin()}
        self.assertEqual(get("/live", headers=upgrade).status, 401)
        cookie = sign_in(S.web_port)
        upgrade["Origin"] = "http://evil.example"
        self.assertEqual(get("/live", cookie, upgrade).status, 403)

    def test_every_answer_carries_the_protections(self):
        r = get("/login")
        csp = r.header("Content-Security-Policy")
        self.assertIn("default-src 'self'", csp)
        self.assertIn("script-src 'self'", csp)
        self.assertNotIn("unsafe-inline", csp)
        self.assertEqual(r.header("X-Content-Type-Options"), "nosniff")
        self.assertEqual(r.header("X-Frame-Options"), "DENY")
        self.assertNotIn("<script>", r.text())

    def test_sign_in_refused_then_accepted(self):
        body = urllib.parse.urlencode({"username": stack.USER, "password": "not the password"})
        r = request(S.web_port, "POST", "/login", body,
                    {"Content-Type": "application/x-www-form-urlencoded", "Origin": origin()})
        self.assertEqual(r.status, 403)
        self.assertIn('<p class="error" role="alert">Wrong user name or password</p>', r.text())
        self.assertIsNone(r.header("Set-Cookie"))
        # An unknown name gets the very same words.
        body = urllib.parse.urlencode({"username": "nobody", "password": "whatever it is"})
        r2 = request(S.web_port, "POST", "/login", body,
                     {"Content-Type": "application/x-www-form-urlencoded", "Origin": origin()})
        self.assertIn("Wrong user name or password", r2.text())

        body = urllib.parse.urlencode({"username": stack.USER, "password": stack.PASSWORD, "next": "/dryer/farm-02"})
        r = request(S.web_port, "POST", "/login", body,
                    {"Content-Type": "application/x-www-form-urlencoded", "Origin": origin()})
        self.assertEqual(r.status, 303)
        self.assertEqual(r.header("Location"), "/dryer/farm-02")
        cookie = r.header("Set-Cookie")
        for part in ["HttpOnly", "SameSite=Strict", "Path=/", "Max-Age=43200"]:
            self.assertIn(part, cookie)
        self.assertNotIn("Secure", cookie)  # plain HTTP here
        token = cookie.split(";")[0].split("=", 1)[1]
        self.assertRegex(token, "^[0-9a-f]{64}$")
        self.assertEqual(get("/api/fleet", cookie.split(";")[0]).status, 200)

    def test_sign_in_returns_only_to_pages_of_this_server(self):
        for next_page in ["https://evil.example/", "//evil.example/", "/dryer/../../x", "javascript:alert(1)"]:
            body = urllib.parse.urlencode({"username": stack.USER, "password": stack.PASSWORD, "next": next_page})
            r = request(S.web_port, "POST", "/login", body,
                        {"Content-Type": "application/x-www-form-urlencoded", "Origin": origin()})
            self.assertEqual(r.header("Location"), "/", next_page)

    def test_posts_from_other_sites_are_refused(self):
        cookie = sign_in(S.web_port)
        body = urllib.parse.urlencode({"username": stack.USER, "password": stack.PASSWORD})
        r = request(S.web_port, "POST", "/login", body,
                    {"Content-Type": "application/x-www-form-urlencoded", "Origin": "http://evil.example"})
        self.assertEqual(r.status, 403)
        r = request(S.web_port, "POST", "/logout", "", {"Cookie": cookie, "Origin": "http://evil.example"})
        self.assertEqual(r.status, 403)
        self.assertEqual(get("/api/fleet", cookie).status, 200)

    def test_sign_out_ends_the_session(self):
        cookie = sign_in(S.web_port)
        self.assertEqual(get("/api/fleet", cookie).status, 200)
        self.assertEqual(get("/logout", cookie).status, 405)  # a GET does not sign out
        r = request(S.web_port, "POST", "/logout", "", {"Cookie": cookie, "Origin": origin()})
        self.assertEqual(r.status, 303)
        self.assertIn("Max-Age=0", r.header("Set-Cookie"))
        self.assertEqual(get("/api/fleet", cookie).status, 401)

    def test_forged_and_planted_cookies_are_no_session(self):
        for cookie in ["pelarin_session=" + "0" * 64, "pelarin_session=x", "pelarin_session="]:
            self.assertEqual(get("/api/fleet", cookie).status, 401, cookie)
        good = sign_in(S.web_port)
        # Two cookies of the name (one planted by another page of the host): neither is trusted.
        self.assertEqual(get("/api/fleet", good + "; " + "pelarin_session=" + "1" * 64).status, 401)


class Downloads(unittest.TestCase):
    def test_history_csv_equals_what_was_published(self):
        S.sim_command("warn farm-02 2 5")
        S.sim_command("warn farm-02 14 1")
        S.sim_command("warn farm-02 15 3")
        S.sim_command("clear farm-02")
        published = [json.loads(p) for p in S.published("pelarin/farm-02/history")]
        self.assertEqual(len(published), 3)
        cookie = sign_in(S.web_port)

        def rows():
            r = get("/dryer/farm-02/history.csv", cookie)
            return csv_rows(r.text()) if r.status == 200 and len(csv_rows(r.text())) == 4 else None

        got = wait_until(rows, 10)
        self.assertTrue(got, "the three records did not arrive")
        self.assertEqual(got[0], "seq,time,node_id,warning_id,code,node,text")
        expected = ["%d,%s,%d,%d,%s,%s,%s" % (h["seq"], h["time"], h["node_id"], h["warning_id"], h["code"], h["node"],
                                              h["text"]) for h in published]
        self.assertEqual(got[1:], expected)
        r = get("/dryer/farm-02/history.csv", cookie)
        self.assertTrue(r.header("Content-Type").startswith("text/csv"))
        self.assertIn("attachment", r.header("Content-Disposition"))

    def test_graph_csv_holds_the_published_records(self):
        cookie = sign_in(S.web_port)
        for bad in ["0", "721", "abc", "-1", "1.5", ""]:
            self.assertEqual(get("/dryer/farm-01/graph.csv?hours=" + bad, cookie).status, 400, bad)
        self.assertTrue(wait_until(lambda: len(S.published("pelarin/farm-01/log/graph")) >= 3, 15))
        time.sleep(1)
        rows = csv_rows(get("/dryer/farm-01/graph.csv?hours=1", cookie).text())
        self.assertEqual(rows[0], "time,moisture_in,moisture_out,grain_temp_f,temp_in_f,temp_out_f,meter_roll_speed")
        published = {}
        for p in S.published("pelarin/farm-01/log/graph"):
            g = json.loads(p)
            published[g["time"]] = g
        self.assertGreaterEqual(len(rows) - 1, 3)
        for row in rows[1:]:
            cells = row.split(",")
            g = published[cells[0]]
            self.assertEqual([float(c) for c in cells[1:]],
                             [g[k] for k in ["moisture_in", "moisture_out", "grain_temp_f", "temp_in_f", "temp_out_f",
                                             "meter_roll_speed"]])

    def test_unknown_dryers(self):
        cookie = sign_in(S.web_port)
        self.assertEqual(get("/dryer/no-such-dryer", cookie).status, 404)
        self.assertEqual(get("/dryer/Bad_Id", cookie).status, 404)
        self.assertEqual(get("/api/dryer/no-such-dryer", cookie).status, 404)


class Telemetry(unittest.TestCase):
    def test_hostile_values_are_shown_as_text(self):
        script = "<script>alert(1)</script>"
        img = '"><img src=x onerror=alert(2)>'
        state = {"dryer": "evil-1", "time": "2026-12-18T02:15:04Z", "link": "ok",
                 "status": {"text": script, "color": "#00ff00"}, "moisture_out": 15.2,
                 "warning": {"node_id": 2, "warning_id": 5, "code": "0205", "node": img, "text": img}}
        S.publish("pelarin/evil-1/state", json.dumps(state))
        S.publish("pelarin/evil-1/history", json.dumps({"seq": 1, "time": "2026-12-18T02:15:04Z", "node_id": 2,
                                                          "warning_id": 5, "code": "0205", "node": "N",
                                                          "text": '=HYPERLINK("http://x")'}))
        cookie = sign_in(S.web_port)
        page = wait_until(lambda: get("/dryer/evil-1", cookie) if get("/dryer/evil-1", cookie).status == 200 else None, 10)
        self.assertTrue(page)
        html = page.text()
        self.assertNotIn(script, html)
        self.assertNotIn("<img", html)
        self.assertIn("&lt;script&gt;alert(1)&lt;/script&gt;", html)
        self.assertIn("&quot;&gt;&lt;img src=x onerror=alert(2)&gt;", html)
        fleet = get("/", cookie).text()
        self.assertNotIn(script, fleet)
        csv = wait_until(lambda: (lambda t: t if "HYPERLINK" in t else None)(get("/dryer/evil-1/history.csv", cookie).text()), 10)
        self.assertIn(',"\'=HYPERLINK(""http://x"")"', csv)

    def test_messages_that_break_the_contract_are_dropped(self):
        cookie = sign_in(S.web_port)
        before = json.loads(get("/api/dryer/farm-01", cookie).text())
        S.publish("pelarin/Bad_Id/state", "{}")
        S.publish("pelarin/farm-01/state", "not json at all")
        S.publish("pelarin/farm-01/state", json.dumps({"time": "yesterday", "moisture_out": 99}))
        S.publish("pelarin/farm-01/history", json.dumps({"seq": "one", "time": "2026-12-18T02:15:04Z"}))
        self.assertTrue(S.web_log.wait_for(lambda l: "do not fit the contract" in l, 15))
        after = json.loads(get("/api/dryer/farm-01", cookie).text())
        self.assertNotEqual(after["moisture_out"], "99.0 %")
        self.assertEqual(get("/dryer/bad_id", cookie).status, 404)
        self.assertIsNotNone(before)

    def test_messages_published_while_down_arrive_when_it_is_back(self):
        S.stop_web()
        try:
            S.sim_command("warn farm-03 15 2")
            S.sim_command("warn farm-03 2 9")
        finally:
            S.start_web()
        cookie = sign_in(S.web_port)
        published = [json.loads(p) for p in S.published("pelarin/farm-03/history")]

        def rows():
            r = get("/dryer/farm-03/history.csv", cookie)
            got = csv_rows(r.text())[1:] if r.status == 200 else []
            return got if len(got) >= len(published) else None

        got = wait_until(rows, 15)
        self.assertTrue(got)
        self.assertEqual([r.split(",")[0] for r in got], [str(h["seq"]) for h in published])


class Bounds(unittest.TestCase):
    def raw(self, data, read=True):
        with socket.create_connection(("127.0.0.1", S.web_port), timeout=10) as s:
            try:
                s.sendall(data)
            except OSError:
                return b""
            if not read:
                return b""
            out = b""
            try:
                while True:
                    chunk = s.recv(65536)
                    if not chunk:
                        break
                    out += chunk
            except OSError:
                pass
            return out

    def test_requests_beyond_the_bounds_are_refused_and_the_server_goes_on(self):
        big = b"x" * 200000
        answer = self.raw(b"POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded"
                          b"\r\nContent-Length: %d\r\n\r\n" % len(big) + big)
        self.assertTrue(answer == b"" or answer.startswith(b"HTTP/1.1 413"), answer[:80])
        huge_header = b"GET / HTTP/1.1\r\nHost: x\r\nX-Pad: " + b"y" * 100000 + b"\r\n\r\n"
        answer = self.raw(huge_header)
        self.assertFalse(answer.startswith(b"HTTP/1.1 200"))
        self.raw(b"\x00\x01garbage that is no request\r\n\r\n")
        self.raw(b"GET / HTTP/9.9\r\n\r\n")
        self.assertEqual(get("/login").status, 200)

    def test_malformed_sign_in_forms_get_4xx(self):
        for body, ctype in [("username=a%zz&password=x", "application/x-www-form-urlencoded"),
                            ("username=a&username=b&password=x", "application/x-www-form-urlencoded"),
                            ("password=only", "application/x-www-form-urlencoded"),
                            ('{"username": "a"}', "application/json")]:
            r = request(S.web_port, "POST", "/login", body, {"Content-Type": ctype, "Origin": origin()})
            self.assertIn(r.status, (400, 415), body)
        self.assertEqual(request(S.web_port, "DELETE", "/").status, 303)  # not signed in: to the sign-in


if __name__ == "__main__":
    unittest.main(verbosity=2)
