"""The pictures of pelarin-web in docs/screenshots: eight simulated dryers
with a day of records behind them, one shut down with a warning and its help
text, one offline, one whose panel lost its dryer; in headless Chromium at
phone size (390 x 844) and desktop size.

    PELARIN_BIN=build/bin /usr/bin/python3 tests/web/e2e/make_screenshots.py docs/screenshots
"""

import os
import shutil
import sys
import tempfile
import time

import stack
from stack import Stack, wait_until
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By


def main(out):
    help_dir = tempfile.mkdtemp(prefix="pelarin-help-")
    with open(os.path.join(help_dir, "NID_02_WARNING_ID_05.txt"), "wb") as f:
        f.write(b"The grain temperature sensor of fan/heater #1 read above its limit.\r\n"
                b"Let the dryer cool down, check the sensor and its wiring,\r\n"
                b"then restart the dryer from the panel.\r\n")
    s = Stack(dryers=8, interval=1.0, history_hours=24, web_args=["--help-texts", help_dir])
    profile = tempfile.mkdtemp(prefix="pelarin-web-chromium-")
    options = webdriver.ChromeOptions()
    for flag in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--hide-scrollbars", "--user-data-dir=" + profile, "--lang=en-GB"]:
        options.add_argument(flag)
    options.binary_location = "/usr/bin/chromium"
    d = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        def view(w, h, mobile):
            d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                              {"width": w, "height": h, "deviceScaleFactor": 1, "mobile": mobile})

        os.makedirs(out, exist_ok=True)
        time.sleep(8)  # the day of records in the store
        s.sim_command("warn farm-03 2 5")
        s.sim_command("offline farm-06")
        s.sim_command("lost farm-05")
        view(390, 844, True)
        d.get(s.base() + "/login")
        d.find_element(By.NAME, "username").send_keys(stack.USER)
        d.find_element(By.NAME, "password").send_keys(stack.PASSWORD)
        d.save_screenshot(os.path.join(out, "web-login.png"))
        d.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
        wait_until(lambda: d.find_elements(By.CSS_SELECTOR, ".cards"), 15)
        time.sleep(2)
        d.save_screenshot(os.path.join(out, "web-fleet-phone.png"))
        view(1280, 800, False)
        time.sleep(1)
        d.save_screenshot(os.path.join(out, "web-fleet-desktop.png"))
        view(390, 844, True)
        d.get(s.base() + "/dryer/farm-03")
        time.sleep(3)
        d.save_screenshot(os.path.join(out, "web-dryer-phone.png"))
        d.execute_script("document.querySelector('.chart-box').scrollIntoView({block: 'center'})")
        time.sleep(1)
        d.save_screenshot(os.path.join(out, "web-dryer-phone-graph.png"))
        d.execute_script("window.scrollTo(0, 0)")
        view(1280, 800, False)
        d.get(s.base() + "/dryer/farm-03")
        time.sleep(3)
        d.save_screenshot(os.path.join(out, "web-dryer-desktop.png"))
    finally:
        d.quit()
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(help_dir, ignore_errors=True)
        s.close()


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "docs/screenshots")
