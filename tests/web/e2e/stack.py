"""The programs pelarin-web's end-to-end tests run: a real mosquitto on a free
loopback port with a password file, pelarin-web with a user, and
dryer-fleet-sim. Everything runs in a temporary folder and stops with the
Stack; nothing talks to anything but 127.0.0.1."""

import http.client
import json
import os
import pwd
import queue
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import urllib.parse

BIN = os.environ.get("PELARIN_BIN", os.path.join(os.path.dirname(__file__), "..", "..", "..", "build", "bin"))
MOSQUITTO = "/usr/sbin/mosquitto"
MOSQUITTO_PASSWD = "/usr/bin/mosquitto_passwd"

USER = "anna"
PASSWORD = "correct horse battery"
BROKER_USER = "fleet"
BROKER_PASSWORD = "br0ker pass"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, process, what, timeout=15):
    end = time.time() + timeout
    while time.time() < end:
        if process.poll() is not None:
            raise RuntimeError(what + " ended at start")
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.5):
                return
        except OSError:
            time.sleep(0.05)
    raise RuntimeError(what + " does not listen on " + str(port))


class Lines:
    """Collects a child's output lines on a thread, for the test to wait on."""

    def __init__(self, stream):
        self.lines = []
        self.cond = threading.Condition()
        self.thread = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self.thread.start()

    def _read(self, stream):
        for line in iter(stream.readline, ""):
            with self.cond:
                self.lines.append(line.rstrip("\n"))
                self.cond.notify_all()

    def wait_for(self, predicate, timeout):
        end = time.time() + timeout
        with self.cond:
            while True:
                for line in self.lines:
                    if predicate(line):
                        return line
                left = end - time.time()
                if left <= 0:
                    return None
                self.cond.wait(left)

    def snapshot(self):
        with self.cond:
            return list(self.lines)


class Stack:
    def __init__(self, dryers=4, interval=1.0, warnings_per_hour=0, sim=True, tls=False, history_hours=0,
                 web_args=None):
        self.dir = tempfile.mkdtemp(prefix="pelarin-web-e2e-")
        self.processes = []
        self.dryers = dryers
        self.interval = interval
        self.warnings_per_hour = warnings_per_hour
        self.web = None
        self.sim = None
        self.tls = tls
        self.history_hours = history_hours
        self.web_args = web_args or []
        try:
            if tls:
                self._make_certificates()
            self._start_broker()
            self._add_user()
            self.start_web()
            if sim:
                self.start_sim()
        except Exception:
            self.close()
            raise

    # --- mosquitto ---------------------------------------------------------------

    def _start_broker(self):
        self.broker_port = free_port()
        passwd = os.path.join(self.dir, "passwd")
        with open(passwd, "w") as f:
            f.write(BROKER_USER + ":" + BROKER_PASSWORD + "\n")
        os.chmod(passwd, 0o600)
        subprocess.run([MOSQUITTO_PASSWD, "-U", passwd], check=True, capture_output=True)
        self.broker_password_file = os.path.join(self.dir, "broker-password")
        with open(self.broker_password_file, "w") as f:
            f.write(BROKER_PASSWORD + "\n")
        os.chmod(self.broker_password_file, 0o600)
        conf = os.path.join(self.dir, "mosquitto.conf")
        with open(conf, "w") as f:
            # As root, mosquitto would switch to its own user, which cannot read this folder.
            f.write("user %s\n" % pwd.getpwuid(os.geteuid()).pw_name)
            f.write("listener %d 127.0.0.1\nallow_anonymous false\npassword_file %s\npersistence false\n"
                    % (self.broker_port, passwd))
            f.write("log_dest file %s\n" % os.path.join(self.dir, "mosquitto.log"))
        self.broker = self._spawn([MOSQUITTO, "-c", conf], "mosquitto")
        wait_for_port(self.broker_port, self.broker, "mosquitto")

    def broker_args(self):
        return ["--broker", "mqtt://127.0.0.1:%d" % self.broker_port, "--mqtt-user", BROKER_USER,
                "--mqtt-password-file", self.broker_password_file]

    def publish(self, topic, payload):
        """Publishes any message as it is, through the simulator's connection."""
        self.sim_command("raw " + topic + " " + payload)

    # --- pelarin-web -------------------------------------------------------------

    def _add_user(self):
        self.data = os.path.join(self.dir, "data")
        self.users = os.path.join(self.dir, "users")
        subprocess.run([os.path.join(BIN, "pelarin-web"), "--data", self.data, "--users", self.users,
                        "--add-user", USER], input=PASSWORD + "\n", text=True, check=True, capture_output=True)

    def _make_certificates(self):
        """A certificate authority and a certificate for 127.0.0.1 signed by it, made with openssl."""
        d = self.dir
        self.ca = os.path.join(d, "ca.crt")
        self.cert = os.path.join(d, "server.crt")
        self.key = os.path.join(d, "server.key")
        with open(os.path.join(d, "ext"), "w") as f:
            f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n")
        for args in (["req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                      "-keyout", os.path.join(d, "ca.key"), "-out", self.ca, "-days", "2", "-subj", "/CN=Test CA"],
                     ["req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                      self.key, "-out", os.path.join(d, "server.csr"), "-subj", "/CN=127.0.0.1"],
                     ["x509", "-req", "-in", os.path.join(d, "server.csr"), "-CA", self.ca, "-CAkey",
                      os.path.join(d, "ca.key"), "-CAcreateserial", "-out", self.cert, "-days", "2", "-extfile",
                      os.path.join(d, "ext")]):
            subprocess.run(["/usr/bin/openssl"] + args, check=True, capture_output=True)

    def start_web(self):
        self.web_port = free_port()
        args = [os.path.join(BIN, "pelarin-web"), "--data", self.data, "--users", self.users,
                "--listen", "127.0.0.1:%d" % self.web_port, "--stats-interval", "0",
                "--mqtt-client-id", "pelarin-web-e2e"] + self.broker_args()
        if self.tls:
            args += ["--tls-cert", self.cert, "--tls-key", self.key]
        args += self.web_args
        self.web = self._spawn(args, "pelarin-web")
        self.web_log = Lines(self.web.stdout)
        wait_for_port(self.web_port, self.web, "pelarin-web")
        if not self.web_log.wait_for(lambda l: "connected to the broker" in l, 15):
            raise RuntimeError("pelarin-web did not connect: " + "\n".join(self.web_log.snapshot()))

    def stop_web(self):
        self._stop(self.web)
        self.web = None

    def base(self):
        return ("https" if self.tls else "http") + "://127.0.0.1:%d" % self.web_port

    # --- dryer-fleet-sim ---------------------------------------------------------

    def start_sim(self):
        args = [os.path.join(BIN, "dryer-fleet-sim"), str(self.dryers), "--prefix", "farm", "--seed", "7",
                "--interval", str(self.interval), "--graph-interval", "2",
                "--warnings-per-hour", str(self.warnings_per_hour), "--echo"] + self.broker_args()
        if self.history_hours:
            args += ["--history-hours", str(self.history_hours)]
        self.sim = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    text=True, bufsize=1)
        self.processes.append(self.sim)
        self.sim_out = Lines(self.sim.stdout)
        self.sim_err = Lines(self.sim.stderr)
        if not self.sim_err.wait_for(lambda l: "publishing to" in l, 15):
            raise RuntimeError("dryer-fleet-sim did not start: " + "\n".join(self.sim_err.snapshot()))

    def sim_command(self, line, timeout=10):
        """Sends a scenario command; returns once the simulator has published it."""
        seen = len(self.sim_err.snapshot())
        self.sim.stdin.write(line + "\n")
        self.sim.stdin.flush()
        end = time.time() + timeout
        while time.time() < end:
            for l in self.sim_err.snapshot()[seen:]:
                if l.endswith("done: " + line):
                    return
                if "cannot do" in l:
                    raise RuntimeError("simulator refused: " + line)
            time.sleep(0.02)
        raise RuntimeError("simulator did not answer: " + line)

    def published(self, topic):
        """The payloads the simulator published on `topic`, oldest first."""
        out = []
        for line in self.sim_out.snapshot():
            t, _, payload = line.partition(" ")
            if t == topic:
                out.append(payload)
        return out

    def dryer_ids(self):
        width = 4 if self.dryers >= 1000 else 3 if self.dryers >= 100 else 2
        return ["farm-%0*d" % (width, i + 1) for i in range(self.dryers)]

    # --- plumbing ------------------------------------------------------------------

    def _spawn(self, args, what):
        p = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             text=True, bufsize=1)
        self.processes.append(p)
        return p

    def _stop(self, p):
        if p is None or p.poll() is not None:
            return
        p.terminate()
        try:
            p.wait(10)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()

    def close(self):
        for p in reversed(self.processes):
            self._stop(p)
        shutil.rmtree(self.dir, ignore_errors=True)


# --- a small HTTP client -------------------------------------------------------------

class Response:
    def __init__(self, status, headers, body):
        self.status = status
        self.headers = headers
        self.body = body

    def header(self, name):
        for k, v in self.headers:
            if k.lower() == name.lower():
                return v
        return None

    def text(self):
        return self.body.decode("utf-8")


def request(port, method, path, body=None, headers=None, timeout=30, tls=None):
    """`tls`: an ssl.SSLContext for HTTPS."""
    if tls:
        c = http.client.HTTPSConnection("127.0.0.1", port, timeout=timeout, context=tls)
    else:
        c = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    try:
        c.request(method, path, body=body, headers=headers or {})
        r = c.getresponse()
        return Response(r.status, r.getheaders(), r.read())
    finally:
        c.close()


def sign_in(port, user=USER, password=PASSWORD):
    """Signs in; the session cookie ("name=value"), or None."""
    body = urllib.parse.urlencode({"username": user, "password": password})
    r = request(port, "POST", "/login", body,
                {"Content-Type": "application/x-www-form-urlencoded", "Origin": "http://127.0.0.1:%d" % port})
    cookie = r.header("Set-Cookie")
    if r.status != 303 or not cookie:
        return None
    return cookie.split(";")[0]


def wait_until(predicate, timeout, step=0.05):
    end = time.time() + timeout
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()
