#!/usr/bin/python3
"""trovex serve asked from Linux over the loopback with a plain HTTP client, the Linux program or
trovex.exe under Wine: the page's address comes on standard output, its token gets the session
cookie, the API names the bus, a request without the cookie or with another Host is refused, a
second page cannot take the first one's port, and Ctrl+C ends it with status 0 after its stop line.

Usage: trovex_serve_test.py PROGRAM... (trovex, or wine trovex.exe)"""
import http.client
import json
import re
import signal
import subprocess
import sys
import urllib.parse


def ask(port, path, headers):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    connection.request("GET", path, headers=headers)
    reply = connection.getresponse()
    body = reply.read()
    connection.close()
    return reply, body


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def requests(url):
    address = urllib.parse.urlsplit(url)
    port, host = address.port, f"127.0.0.1:{address.port}"
    reply, _ = ask(port, "/?" + address.query, {"Host": host})
    check(reply.status == 303, f"the token's request is sent on: {reply.status}")
    cookie = reply.getheader("Set-Cookie")
    check("HttpOnly" in cookie and "SameSite=Strict" in cookie, f"the session cookie: {cookie}")
    cookie = cookie.split(";")[0]

    reply, body = ask(port, "/api/site", {"Host": host, "Cookie": cookie})
    check(reply.status == 200, f"the site: {reply.status}")
    check([bus["port"] for bus in json.loads(body)["buses"]] == ["COM5"], f"the site's bus: {body}")
    check(reply.getheader("Content-Security-Policy", "").startswith("default-src 'none'"), "the policy")
    reply, _ = ask(port, "/", {"Host": host, "Cookie": cookie})
    check(reply.status == 200 and reply.getheader("Content-Type").startswith("text/html"), "the page")
    check(ask(port, "/api/site", {"Host": host})[0].status == 401, "no cookie is 401")
    check(ask(port, "/api/site", {"Host": "evil.example", "Cookie": cookie})[0].status == 403, "another Host is 403")


def second_page_on(program, port):
    second = subprocess.run(program + ["serve", "--no-browser", "--port", "COM5", "--listen", f"127.0.0.1:{port}"],
                            capture_output=True, text=True, timeout=60)
    check(second.returncode == 1, f"a second page on port {port} ends with status 1, not {second.returncode}")
    check(f"trovex: serve: cannot listen at 127.0.0.1:{port}: " in second.stderr, f"and says why: {second.stderr!r}")


def main():
    program = sys.argv[1:]
    # No port is opened before the page asks for a scan: COM5 need not exist.
    server = subprocess.Popen(program + ["serve", "--no-browser", "--port", "COM5"],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        first = server.stdout.readline()
        url = re.search(r"http://127\.0\.0\.1:\d+/\?token=[0-9a-f]{64}", first)
        check(url, f"trovex.exe serve printed no address: {first!r}")
        requests(url.group(0))
        second_page_on(program, urllib.parse.urlsplit(url.group(0)).port)
        server.send_signal(signal.SIGINT)  # Wine hands it on as Ctrl+C
        status = server.wait(timeout=60)
        errors = server.stderr.read()
        check(status == 0, f"Ctrl+C ends the page with status 0, not {status}: {errors}")
        check("trovex: stopping: the transfers under way finish, then the page closes" in errors,
              f"the stop line: {errors!r}")
    finally:
        if server.poll() is None:
            server.kill()
            server.wait()
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
