#!/usr/bin/python3
"""The page in headless Chromium against the fake site: it loads with the printed address's
token, which then leaves the address bar for an HttpOnly cookie, shows the buses, scans, plans
an image and updates, with nothing refused by the page's content security policy.

Usage: browser_test.py FAKE_SERVER IMAGE [SCREENSHOT.png]"""
import os
import re
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

CHROMIUM_ARGUMENTS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--window-size=1400,1250", "--lang=en-US",
]


def browser(profile):
    options = Options()
    options.binary_location = "/usr/bin/chromium"
    for argument in CHROMIUM_ARGUMENTS + [f"--user-data-dir={profile}"]:
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def rows(driver, table):
    """The rows' texts, read at once: the page draws its tables anew at every event."""
    return driver.execute_script(
        "return [...document.querySelectorAll(arguments[0])].map(row => row.innerText)", f"#{table} tbody tr")


def count(driver, selector):
    return driver.execute_script("return document.querySelectorAll(arguments[0]).length", selector)


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def run(driver, server, url, image, screenshot):
    origin = re.match(r"(http://127\.0\.0\.1:\d+)/\?token=[0-9a-f]{64}$", url).group(1)
    wait = WebDriverWait(driver, 60)  # a loaded machine is slow, never wrong
    driver.get(url)
    wait.until(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))

    # The token has left the address bar; the cookie that took its place is out of the script's reach.
    check(driver.current_url == origin + "/", f"the address is cleaned: {driver.current_url}")
    check(driver.execute_script("return document.cookie") == "", "the session cookie is HttpOnly")
    cookies = driver.get_cookies()
    check(len(cookies) == 1 and cookies[0]["httpOnly"] and cookies[0]["sameSite"] == "Strict",
          f"one HttpOnly SameSite=Strict cookie: {cookies}")
    # The address lets nobody else in now.
    try:
        urllib.request.urlopen(url)
        check(False, "the printed address lets in a second time")
    except urllib.error.HTTPError as refused:
        check(refused.code == 401, f"a second use is 401, not {refused.code}")

    # The cookie lets the page in again.
    driver.refresh()
    wait.until(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
    names = driver.execute_script(
        "return [...document.querySelectorAll('#buses td.name')].map(cell => cell.innerText)")
    check(names == ["North", "South", "West"], f"the buses show: {names}")
    wait.until(lambda d: "live" in d.find_element(By.ID, "connection").text)

    # Russian, with the window's own captions from the program's catalogue.
    driver.find_element(By.ID, "lang-ru").click()
    check(driver.find_element(By.ID, "update").text == "Прошить", "the window's Russian caption")
    check(driver.find_element(By.ID, "scan-all").text == "Поиск на всех шинах", "the page's Russian text")
    driver.find_element(By.ID, "lang-en").click()
    check(driver.find_element(By.ID, "update").text == "Start update", "the window's English caption")

    driver.find_element(By.ID, "scan-all").click()
    wait.until(lambda d: len(rows(d, "controllers")) == 7)
    wait.until(lambda d: "failed" in rows(d, "buses")[2])
    check("connection refused" in rows(driver, "buses")[2], "the refused port shows with its reason")
    clashes = count(driver, "#controllers tr.clash")
    check(clashes == 2, f"the two controllers at address 5 on South clash: {clashes}")
    driver.find_element(By.ID, "filter").send_keys("entrance")
    wait.until(lambda d: len(rows(d, "controllers")) == 1)
    driver.find_element(By.ID, "filter").clear()
    driver.execute_script("document.getElementById('filter').dispatchEvent(new Event('input'))")

    driver.find_element(By.ID, "image-file").send_keys(image)
    wait.until(lambda d: len(rows(d, "plan")) == 7)
    description = driver.find_element(By.ID, "description").text
    check(description.startswith('File "demo.rom"'), f"the image's description: {description}")
    check("To update: 3 of 7 controllers." in driver.find_element(By.ID, "plan-count").text, "three are planned")

    # The update waits in its first transfer while the page is looked at.
    server.stdin.write("hold\n")
    server.stdin.flush()
    driver.find_element(By.ID, "update").click()
    wait.until(lambda d: d.find_element(By.ID, "confirm").get_attribute("open") is not None)
    check(driver.find_element(By.ID, "confirm-text").text == "Are you sure you want to boot this firmware?",
          "the window's question")
    driver.find_element(By.ID, "confirm-yes").click()
    wait.until(lambda d: count(d, "#buses progress") > 0)
    wait.until(lambda d: "KiB/s" in rows(d, "buses")[0])
    if screenshot:
        driver.save_screenshot(screenshot)
    server.stdin.write("release\n")
    server.stdin.flush()
    wait.until(lambda d: len(rows(d, "summary")) == 3)
    summary = rows(driver, "summary")[0]
    check("Firmware program successfully completed" in summary, f"the summary: {summary}")

    severe = [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
    check(not severe, f"nothing refused or failing in the page: {severe}")


def main():
    server_program, image = sys.argv[1], os.path.abspath(sys.argv[2])
    screenshot = sys.argv[3] if len(sys.argv) > 3 else None
    server = subprocess.Popen([server_program], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        url = server.stdout.readline().strip()
        with tempfile.TemporaryDirectory() as profile:
            driver = browser(profile)
            try:
                run(driver, server, url, image, screenshot)
            finally:
                driver.quit()
    finally:
        server.stdin.close()
        server.wait(timeout=30)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
