"""pelarin-web in a real browser: headless Chromium driven through Selenium and
chromedriver, against a real mosquitto, dryer-fleet-sim and pelarin-web.

With PELARIN_WEB_SCREENSHOTS=DIR the pages are also saved there at phone
size (390 x 844) and desktop size."""

import json
import os
import shutil
import sys
import tempfile
import time
import unittest

import stack
from stack import Stack, wait_until

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"

try:
    from selenium import webdriver
    from selenium.common.exceptions import JavascriptException, StaleElementReferenceException
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
except ImportError:
    webdriver = None

S = None
D = None
PROFILE = None
SHOTS = os.environ.get("PELARIN_WEB_SCREENSHOTS")


def setUpModule():
    global S, D, PROFILE
    S = Stack(dryers=4, interval=1.0)
    PROFILE = tempfile.mkdtemp(prefix="pelarin-web-chromium-")
    options = webdriver.ChromeOptions()
    for flag in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", "--hide-scrollbars", "--user-data-dir=" + PROFILE]:
        options.add_argument(flag)
    options.binary_location = CHROMIUM
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    D = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    D.set_page_load_timeout(30)
    phone()


def tearDownModule():
    if D:
        D.quit()
    if PROFILE:
        shutil.rmtree(PROFILE, ignore_errors=True)
    if S:
        S.close()


def viewport(width, height, mobile):
    D.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                      {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})


def phone():
    viewport(390, 844, True)


def go(path):
    D.get(S.base() + path)


def sign_in():
    go("/login")
    D.find_element(By.NAME, "username").send_keys(stack.USER)
    D.find_element(By.NAME, "password").send_keys(stack.PASSWORD)
    D.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
    wait_until(lambda: not D.current_url.split("?")[0].endswith("/login"), 15)


def signed_in():
    go("/")
    if D.current_url.split("?")[0].endswith("/login"):
        sign_in()


def text_of(selector, root=None):
    try:
        return (root or D).find_element(By.CSS_SELECTOR, selector).text
    except (StaleElementReferenceException, Exception):
        return None


def card(dryer):
    return '.card[data-id="%s"]' % dryer


def save(name):
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        D.save_screenshot(os.path.join(SHOTS, name))


def last_state(dryer):
    states = S.published("pelarin/%s/state" % dryer)
    return json.loads(states[-1]) if states else None


def temperature(f, metric):
    whole = int(f)  # toward zero, as the panel shows it
    return "%d \u00b0C" % int((whole - 32) * 5 / 9) if metric else "%d \u00b0F" % whole


class Browser(unittest.TestCase):
    def test_1_a_page_without_a_session_goes_to_login(self):
        D.delete_all_cookies()
        go("/")
        self.assertTrue(D.current_url.endswith("/login"))
        go("/dryer/farm-01")
        self.assertTrue(D.current_url.endswith("/login?next=/dryer/farm-01"))
        self.assertTrue(D.find_element(By.NAME, "username").is_displayed())

    def test_2_sign_in_refused_then_accepted(self):
        D.delete_all_cookies()
        go("/login")
        D.find_element(By.NAME, "username").send_keys(stack.USER)
        D.find_element(By.NAME, "password").send_keys("wrong password")
        D.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
        self.assertTrue(wait_until(lambda: text_of(".error") is not None, 15))
        self.assertEqual(text_of(".error"), "Wrong user name or password")
        self.assertTrue(D.current_url.endswith("/login"))
        # The name stays filled in, the password does not.
        self.assertEqual(D.find_element(By.NAME, "username").get_attribute("value"), stack.USER)
        self.assertEqual(D.find_element(By.NAME, "password").get_attribute("value"), "")
        save("login-phone.png")
        D.find_element(By.NAME, "password").send_keys(stack.PASSWORD)
        D.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
        self.assertTrue(wait_until(lambda: D.find_elements(By.CSS_SELECTOR, ".cards"), 15))
        self.assertEqual(D.title, "Dryers \u00b7 Pelarin")
        cookie = D.get_cookie("pelarin_session")
        self.assertTrue(cookie["httpOnly"])
        self.assertEqual(cookie["sameSite"], "Strict")

    def test_3_the_card_shows_the_published_values(self):
        signed_in()
        S.sim_command("freeze")
        try:
            time.sleep(1.5)  # a state with the frozen values is out
            s = last_state("farm-01")
            metric = s["units"] == "C"
            expected = {
                "moisture_out": "%.1f %%" % s["moisture_out"],
                "moisture_setpoint": "%.1f %%" % s["moisture_setpoint"],
                "grain_temp": temperature(s["grain_temp_f"], metric),
                "status": s["status"]["text"],
            }

            def shown():
                return {k: text_of(card("farm-01") + ' [data-f="%s"]' % k) for k in expected}

            self.assertTrue(wait_until(lambda: shown() == expected, 10), (shown(), expected))
            status = D.find_element(By.CSS_SELECTOR, card("farm-01") + ' [data-f="status"]')
            colour = status.value_of_css_property("color")
            r, g, b = (int(s["status"]["color"][i:i + 2], 16) for i in (1, 3, 5))
            self.assertEqual(colour, "rgba(%d, %d, %d, 1)" % (r, g, b))
            self.assertEqual(text_of(card("farm-01") + " .card-id"), "farm-01")
            self.assertEqual(text_of(card("farm-01") + ' [data-f="online"]').lower(), "online")
        finally:
            S.sim_command("thaw")

    def test_4_a_warning_appears_on_the_open_page(self):
        signed_in()
        self.assertTrue(wait_until(lambda: text_of("#live") == "Live", 10))
        S.sim_command("warn farm-03 2 5")
        raised = time.monotonic()
        shown = wait_until(lambda: text_of(card("farm-03") + ' [data-f="warning"]') == "0205 - BURNER #1 GRAIN OVERHEAT",
                           10, step=0.02)
        took = time.monotonic() - raised
        self.assertTrue(shown)
        print("\nwarning on the open page %.2f s after the simulator published it" % took, file=sys.stderr)
        # Cards needing attention come first.
        self.assertEqual(D.find_elements(By.CSS_SELECTOR, ".card")[0].get_attribute("data-id"), "farm-03")
        self.assertIn("attention", D.find_element(By.CSS_SELECTOR, card("farm-03")).get_attribute("class"))
        save("fleet-phone.png")
        viewport(1280, 860, False)
        save("fleet-desktop.png")
        phone()

    def test_5_the_dryer_page(self):
        signed_in()
        S.sim_command("warn farm-02 14 5")
        go("/dryer/farm-02")
        self.assertTrue(wait_until(lambda: text_of("#live") == "Live", 10))
        self.assertEqual(text_of("#banner .banner-text"), "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED")
        self.assertEqual(text_of("#banner .banner-node"), "MAIN I/O")
        history = D.find_elements(By.CSS_SELECTOR, "#history-rows tr")
        self.assertGreaterEqual(len(history), 1)
        self.assertIn("0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED", history[0].text)
        s = last_state("farm-02")
        self.assertEqual(len(D.find_elements(By.CSS_SELECTOR, "#plenums tr")), len(s["plenums"]))
        # The graph with its six traces, drawn by the Chart.js this server serves.
        self.assertTrue(wait_until(lambda: D.execute_script(
            "const c = Chart.getChart(document.getElementById('graph')); return c && c.data.datasets.length;") == 6, 10))
        # A shutdown raised while the page is open arrives as a new first row.
        S.sim_command("warn farm-02 15 3")
        self.assertTrue(wait_until(lambda: "0F03 - MAX GRAIN TEMPERATURE EXCEEDED" in
                                   (text_of("#history-rows tr:first-child") or ""), 10))
        self.assertTrue(wait_until(lambda: text_of("#banner .banner-text") == "0F03 - MAX GRAIN TEMPERATURE EXCEEDED", 10))
        S.sim_command("clear farm-02")
        self.assertTrue(wait_until(lambda: not D.find_element(By.ID, "banner").is_displayed(), 10))
        self.assertTrue(wait_until(lambda: len(D.find_elements(By.CSS_SELECTOR, "#chart-rows tr")) >= 1, 15))
        time.sleep(2)
        save("dryer-phone.png")
        height = D.execute_script("return document.documentElement.scrollHeight")
        viewport(390, height, True)
        save("dryer-phone-full.png")
        viewport(1280, 860, False)
        save("dryer-desktop.png")
        phone()

    def test_6_offline_and_lost_link(self):
        signed_in()
        S.sim_command("offline farm-04")
        S.sim_command("lost farm-01")
        self.assertTrue(wait_until(lambda: (text_of(card("farm-04") + ' [data-f="online"]') or "").lower() == "offline", 10))
        self.assertTrue(wait_until(lambda: D.find_element(By.CSS_SELECTOR, card("farm-01") + ' [data-f="link_lost"]').is_displayed(), 10))
        S.sim_command("online farm-04")
        S.sim_command("found farm-01")
        self.assertTrue(wait_until(lambda: (text_of(card("farm-04") + ' [data-f="online"]') or "").lower() == "online", 10))

    def test_7_pages_load_no_inline_code_and_nothing_from_elsewhere(self):
        signed_in()
        D.get_log("browser")  # what earlier tests left (a refused sign-in answers 403)
        go("/dryer/farm-01")
        time.sleep(1)
        errors = [e for e in D.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(errors, [])
        sources = D.execute_script("return Array.from(document.scripts).map(s => s.src || 'inline')")
        self.assertEqual(sorted(s.split("?")[0].rsplit("/", 1)[1] for s in sources), ["app.js", "chart.min.js"])
        resources = D.execute_script("return performance.getEntriesByType('resource').map(r => r.name)")
        self.assertTrue(all(r.startswith(S.base()) or r.startswith("ws://127.0.0.1") for r in resources), resources)

    def test_8_sign_out(self):
        signed_in()
        D.find_element(By.CSS_SELECTOR, ".signout button").click()
        self.assertTrue(wait_until(lambda: D.current_url.endswith("/login"), 10))
        go("/")
        self.assertTrue(D.current_url.endswith("/login"))


def main():
    missing = [p for p in (CHROMIUM, CHROMEDRIVER) if not os.access(p, os.X_OK)]
    if webdriver is None:
        missing.append("python3-selenium")
    if missing:
        print("SKIPPED: the browser tests need Chromium, chromedriver and python3-selenium (./run installs them);"
              " missing: " + ", ".join(missing))
        sys.exit(77)
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
