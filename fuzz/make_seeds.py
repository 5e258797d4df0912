#!/usr/bin/env python3
"""Writes the seed corpora of fuzz/corpus/<target>/ (small samples of the conformance data, the
unit tables' cases and the kept reproducers). Run again after changing it; files are named by the
SHA-1 of their bytes, as libFuzzer names the inputs it keeps."""
import hashlib
import json
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
WPT = os.environ.get("QUVEL_WPT_DIR", os.path.join(HERE, "..", "..", "shared", "testdata", "wpt"))


def write(target, seeds):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for seed in seeds:
        data = seed.encode("utf-8", "surrogatepass") if isinstance(seed, str) else bytes(seed)
        with open(os.path.join(folder, hashlib.sha1(data).hexdigest()), "wb") as f:
            f.write(data)


def sample(items, n):
    rng = random.Random(14)
    items = list(items)
    return items if len(items) <= n else rng.sample(items, n)


def load(name):
    with open(os.path.join(WPT, name), encoding="utf-8") as f:
        return json.load(f)


def url_seeds():
    cases = [c for c in load("urltestdata.json") if isinstance(c, dict)]
    seeds = []
    for c in sample(cases, 80):
        seeds.append(c["input"] if c.get("base") is None else c["base"] + "\n" + c["input"])
    for c in sample(load("toascii.json"), 30):
        if isinstance(c, dict):
            seeds.append("https://" + c["input"] + "/x")
    # Many non-ASCII labels in one host (the IDNA step must stay linear in the host's length).
    seeds.append("https://" + ".".join(["\u00e9x"] * 2000) + "/")
    return seeds


def setter_seeds():
    addresses = ["https://user:pw@example.com:8080/a/b?q=1#f", "file:///C:/dir/file", "mailto:someone@x",
                 "web+demo:/.//not-a-host/", "http://[::1]/", "non-spec:/a/b", "blob:https://a/b"]
    values = ["", "x", "http", "user@", "h:81", "[::2]", "80a", "/p/../q", "?a#b", "#frag", "\u00e9",
              "%zz", "C|", "//host/p", "xn--", "\t\n"]
    rng = random.Random(14)
    return [bytes([rng.randrange(10)]) + (a + "\n" + v).encode() for a in addresses for v in sample(values, 5)]


def pattern_seeds():
    seeds = []
    fields = ["protocol", "username", "password", "hostname", "port", "pathname", "search", "hash"]
    for c in sample(load("urlpatterntestdata.json"), 120):
        pattern = c.get("pattern") or [{}]
        inputs = c.get("inputs") or [""]
        options = 1 if any(isinstance(p, dict) and p.get("ignoreCase") for p in pattern) else 0
        first_input = inputs[0] if isinstance(inputs[0], str) else ""
        if isinstance(pattern[0], str):
            base = pattern[1] if len(pattern) > 1 and isinstance(pattern[1], str) else ""
            seeds.append(bytes([options]) + "\n".join([pattern[0], base, first_input]).encode("utf-8", "surrogatepass"))
        elif isinstance(pattern[0], dict):
            parts = [str(pattern[0].get(f, "")) for f in fields]
            seeds.append(bytes([options | 2]) + "\n".join(parts + [first_input]).encode("utf-8", "surrogatepass"))
    # Wildcard runs that once ran out of the regular expression's step budget.
    seeds.append(b"\x02" + "\n".join(["****x*y"] + [""] * 7 + ["x" + "z" * 16 + "y://h/"]).encode("utf-8", "surrogatepass"))
    seeds.append(b"\x02" + "\n".join(["*" * 20 + "h*s"] + [""] * 7 + ["https://x/b"]).encode("utf-8", "surrogatepass"))
    return seeds


def access_seeds():
    addresses = ["pello://localhost/index.html", "https://app.quvel.io/play", "https://www.quvel.io/",
                 "https://eu.quvel.io:8443/x", "https://quvel.io.evil.example/", "http://app.quvel.io/",
                 "not a url", "pello://localhost.evil/"]
    commands = ["quvel_update_begin", "quvel_signin_state", "ulvo_devtools", "plugin:window|close",
                "plugin:event|listen", "plugin:__PELLO_CHANNEL__|fetch", "plugin:app|version", "nope",
                "plugin:", "plugin:window|", "plugin:window|close|x"]
    windows = ["main", "quvel-battle-7", "private-x", "other"]
    rng = random.Random(14)
    return ["\n".join([rng.choice(addresses), w, w, rng.choice(commands)]) for w in windows for _ in range(6)]


def record_seeds():
    tok = '"0123456789abcdef"'
    return [
        '{"v":1,"user_id":"u1","refresh_token":' + tok + ',"updated_at":5}',
        '{"updated_at":7,"refresh_token":' + tok + ',"user_id":"u1","v":1,"extra":{"a":[1,{"b":null}]}}',
        '[1,"u1",' + tok + ',9]',
        '{"v":1.0,"user_id":"u1","refresh_token":' + tok + '}',
        ' \n{"v":1,"user_id":"u1","refresh_token":' + tok + ',"v":1}\t',
        '{"v":-0,"user_id":"u1","refresh_token":' + tok + '}',
        # A record followed by a NUL byte and more text is not a record.
        b'{"v":1,"user_id":"abc","refresh_token":"0123456789abcdef"}\x00garbage',
    ]


def json_seeds():
    return ['{"a":[1,-2,3.5e10,true,false,null],"b":{"c":"d\\u00e9\\ud83d\\ude00"}}', '[]', '{}', '"x"',
            '18446744073709551615', '-9223372036854775808', '1e400', '[1,2', '{"a":1,"a":2}',
            '\ufeff[1]', b'[1]\x00junk', b'"\xc0\xa2"', '"' + 'long string ' * 40 + '"', '[' * 130 + ']' * 130,
            '0.1e-400', '"\\u0000"', '{"k":"\\ud800"}']


def args_seeds():
    bodies = ['{"key":"v"}', '{"key":null}', '{"key":18446744073709551615}', '{"key":-1}', '{"key":2.5}',
              '{"key":[1]}', '[1,2]', '"text"', '{"other":1}']
    return [bytes([0]) + ("quvel_update_chunk\nkey\n" + b).encode() for b in bodies] + \
           [b"\x01plugin:window|close\nlabel\n\x00\x01\xff"]


def script_seeds():
    return ["plain", "quote \" back \\ slash", "</script><script>alert(1)</script>", "line\nbreak\r\u2028\u2029",
            "\u00e9\U0001f600", "\x00\x1f\x7f", b'"\xc0\xa2"', b"\xed\xa0\x80", b"\xf4\x90\x80\x80",
            b"\xe0\x80\xaf", b"\xf0\x9f\x98", b"\x80\xbf", b"a\xff b", '{"a":"<\\/b>"}']


def installer_seeds():
    return ["setup.exe", "C:\\Users\\me\\Quvel Setup 2.0.msi", "../../etc/passwd.deb", ".hidden.AppImage",
            "x" * 130 + ".exe", "name.EXE.", "a/b\\c.deb", "", "..exe", "\u00e9t\u00e9.msi"]


def base64_seeds():
    return ["aGVsbG8gd29ybGQ=", "aGVs\nbG8g\r\nd29y bGQ", "YQ", "YQ==garbage", "a-b_", "====", "\tQUJD\t"]


def handoff_seeds():
    return ["ticket-1\nhttps://app.quvel.io/play?x=1#y", "t\n  /path//x  ", "a&b=c\n///x",
            "\u00e9\nhttp://host", "\n?q", "t\n#frag"]


def main():
    if not os.path.isdir(WPT):
        sys.exit(f"no conformance data in {WPT}")
    write("url_parse", url_seeds())
    write("url_setters", setter_seeds())
    write("url_pattern", pattern_seeds())
    write("access", access_seeds())
    write("record", record_seeds())
    write("json_text", json_seeds())
    write("command_args", args_seeds())
    write("script_literal", script_seeds())
    write("installer_name", installer_seeds())
    write("base64", base64_seeds())
    write("handoff", handoff_seeds())


if __name__ == "__main__":
    main()
