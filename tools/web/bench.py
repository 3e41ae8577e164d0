#!/usr/bin/python3
"""The web version's budget, measured: download size (gzip), start-up to the first home frame in headless
Chromium from the loopback server, and the match frame rate on the 100-contestant map against the native
window's, both on the same cores in the same run.

Usage (under a display for the native window, e.g. xvfb-run):
  tools/web/bench.py SITE_FOLDER NATIVE_CROWDQUIZ [--cores 0-3] [--runs 3] [--seconds 10]
Prints one JSON object.
"""
import argparse
import gzip
import json
import os
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time
from functools import partial

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests', 'web'))
import browser_test  # noqa: E402  (the test's server and browser set-up)

MAP_WITH_100 = 5  # NUM_MAP of the 100-contestant map, as the native benchmark saves it

# Writes a save file where the page's IndexedDB file system will read it on the next load.
SEED_SAVE = """
const bytes = new Uint8Array(arguments[0]);
const done = arguments[arguments.length - 1];
const open = indexedDB.open('/save', 21);
open.onupgradeneeded = () => {
  open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
};
open.onsuccess = () => {
  const tx = open.result.transaction('FILE_DATA', 'readwrite');
  tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33188, contents: bytes }, '/save/prefs.sqlite');
  tx.oncomplete = () => { open.result.close(); done(true); };
  tx.onerror = () => done(false);
};
open.onerror = () => done(false);
"""

FRAME_RATE = """
const seconds = arguments[0];
const done = arguments[arguments.length - 1];
let frames = 0;
const start = performance.now();
function tick() {
  frames++;
  if (performance.now() - start < seconds * 1000) requestAnimationFrame(tick);
  else done(frames / ((performance.now() - start) / 1000));
}
requestAnimationFrame(tick);
"""


def parse_cores(text):
    cores = set()
    for part in text.split(','):
        low, _, high = part.partition('-')
        cores.update(range(int(low), int(high or low) + 1))
    return cores


def download_sizes(site):
    raw = compressed = 0
    for name in sorted(os.listdir(site)):
        with open(os.path.join(site, name), 'rb') as f:
            data = f.read()
        raw += len(data)
        compressed += len(gzip.compress(data, 9))
    return raw, compressed


class Page:
    """One headless Chromium on a fresh profile with the page served from the loopback."""

    def __init__(self, test):
        self.game = browser_test.BrowserGame(test)

    def close(self):
        self.game.close()


def startup_ms(test):
    page = Page(test)
    try:
        page.game.open()
        return page.game.browser.execute_script('return window.crowdquizFirstFrameMs')
    finally:
        page.close()


def save_on_map(native, map_number):
    """A save store made by the native game, with the newest map set."""
    folder = tempfile.mkdtemp(prefix='crowdquiz-bench-')
    subprocess.run([native, '--headless', '--frames', '2', '--data-dir', folder], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    path = os.path.join(folder, 'prefs.sqlite')
    with sqlite3.connect(path) as db:
        db.execute("INSERT OR REPLACE INTO prefs(key, type, value) VALUES('NUM_MAP1', 'int', ?)", (map_number,))
    with open(path, 'rb') as f:
        return f.read()


def web_match_fps(test, save, seconds):
    page = Page(test)
    game = page.game
    try:
        game.open()
        # Away from the game, so that it cannot write its own save over the seeded one.
        game.browser.get('http://127.0.0.1:%d/manifest.webmanifest' % game.site.server_address[1])
        if not game.browser.execute_async_script(SEED_SAVE, list(save)):
            raise RuntimeError('the save could not be written to IndexedDB')
        game.open()
        game.wait_for_home()
        contestants = game.get('AMap', '_players')
        game.ok({'cmd': 'click', 'component': 'MenuHome', 'ref': 'bQuiz'})
        game.wait_until(lambda: game.get('Game', '_state') == browser_test.PLAYING, 20, 'the match')
        time.sleep(1.0)
        return game.browser.execute_async_script(FRAME_RATE, seconds), contestants
    finally:
        page.close()


def native_match_fps(native):
    out = subprocess.run([native, '--bench', '--benchmark_filter=BM_GameRender', '--benchmark_format=json'],
                         check=True, capture_output=True, text=True).stdout
    report = json.loads(out[out.index('{'):])
    for case in report['benchmarks']:
        if case.get('aggregate_name') == 'median' and 'fps' in case:
            return case['fps']
    for case in report['benchmarks']:
        if 'fps' in case:
            return case['fps']
    raise RuntimeError('the native benchmark reported no frame rate')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('site')
    parser.add_argument('native')
    parser.add_argument('--cores', default='0-3')
    parser.add_argument('--runs', type=int, default=3)
    parser.add_argument('--seconds', type=float, default=10.0)
    args = parser.parse_args()
    browser_test.SITE = os.path.abspath(args.site)
    os.sched_setaffinity(0, parse_cores(args.cores))  # the browser and the native game share these cores

    class Measure(browser_test.unittest.TestCase):
        def runTest(self):
            pass
    test = Measure()

    raw, compressed = download_sizes(args.site)
    startups = [startup_ms(test) for _ in range(args.runs)]
    save = save_on_map(args.native, MAP_WITH_100)
    web_fps, contestants = web_match_fps(test, save, args.seconds)
    native_fps = native_match_fps(args.native)
    print(json.dumps({
        'download_mb': round(raw / 1e6, 2),
        'download_mb_gzip': round(compressed / 1e6, 2),
        'first_home_frame_ms': round(statistics.median(startups)),
        'first_home_frame_ms_runs': [round(ms) for ms in startups],
        'match_map': contestants,
        'match_fps_web': round(web_fps, 1),
        'match_fps_native': round(native_fps, 1),
        'match_fps_ratio': round(web_fps / native_fps, 2),
        'cores': args.cores,
    }, indent=2))


if __name__ == '__main__':
    main()
