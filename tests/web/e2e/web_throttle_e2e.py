"""The brake on guessing passwords, against a pelarin-web of its own (it
slows every sign-in from this address once it has started)."""

import time
import unittest
import urllib.parse

import stack
from stack import Stack, request

S = None


def setUpModule():
    global S
    S = Stack(sim=False)


def tearDownModule():
    if S:
        S.close()


def attempt(user, password):
    body = urllib.parse.urlencode({"username": user, "password": password})
    start = time.monotonic()
    r = request(S.web_port, "POST", "/login", body, {"Content-Type": "application/x-www-form-urlencoded",
                                                     "Origin": "http://127.0.0.1:%d" % S.web_port})
    return r, time.monotonic() - start


class Throttle(unittest.TestCase):
    def test_after_five_failures_each_attempt_waits_a_second_longer(self):
        for _ in range(5):
            r, _ = attempt("bruno", "guess " + str(_))
            self.assertEqual(r.status, 403)
        attempt("bruno", "the sixth")
        # Sent one after another, each attempt is checked at least 2 s (then
        # 3 s) after the one before; its own check (Argon2id, about a second)
        # comes on top and cancels against the one before, give or take.
        durations = []
        for i in range(2):
            r, took = attempt("bruno", "again " + str(i))
            durations.append(took)
            self.assertIn("Wrong user name or password", r.text())
        self.assertGreaterEqual(durations[0], 1.5)
        self.assertGreaterEqual(durations[1], 2.5)

    def test_the_server_answers_others_while_attempts_wait(self):
        # An address that is being braked does not hold up the pages.
        start = time.monotonic()
        self.assertEqual(request(S.web_port, "GET", "/login").status, 200)
        self.assertLess(time.monotonic() - start, 5)


if __name__ == "__main__":
    unittest.main(verbosity=2)
