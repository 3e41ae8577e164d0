#!/usr/bin/python3
"""The web build played in headless Chromium: the page loads without console errors, the home screen is
drawn, a match is played to its end by taps on the canvas, and the progress survives a reload.

Usage: browser_test.py SITE_FOLDER [unittest options]. Screenshots land in $WEB_SCREENSHOTS when set.
"""
import io
import json
import os
import shutil
import sys
import tempfile
import threading
import time
import unittest
from functools import partial
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer, BaseHTTPRequestHandler

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.interaction import POINTER_TOUCH
from selenium.webdriver.common.actions.pointer_input import PointerInput

SITE = None
REFERENCE_ASPECT = 1248.0 / 2688.0  # the game area's width / height, letterboxed in the canvas
HOME, PLAYING, FINISH = 1, 2, 5  # Game._state
ANSWERING, EXECUTION = 1, 4  # AMap._state
QUIZ_MODE = 2
# The software renderer's frame time grows with the pixels: the match is played in a small window.
MATCH_WINDOW = (180, 390)


class QuietStaticHandler(SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class AnalyticsRecorder(BaseHTTPRequestHandler):
    """Records what the game posts; answers the browser's cross-origin checks."""
    received = []

    def log_message(self, *args):
        pass

    def cors(self):
        self.send_header('Access-Control-Allow-Origin', '*')
        self.send_header('Access-Control-Allow-Headers', '*')
        self.send_header('Access-Control-Allow-Methods', 'GET, POST, OPTIONS')

    def do_OPTIONS(self):
        self.send_response(204)
        self.cors()
        self.end_headers()

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        AnalyticsRecorder.received.append((self.path, body.decode('utf-8', 'replace')))
        self.send_response(200)
        self.cors()
        self.send_header('Content-Type', 'application/json')
        self.end_headers()
        self.wfile.write(b'{}')

    do_GET = do_POST


class QuietServer(ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], ConnectionError):  # the browser closing a connection is fine
            super().handle_error(request, client_address)


def serve(handler):
    server = QuietServer(('127.0.0.1', 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def chromium(profile, language, size):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which('chromium') or '/usr/bin/chromium'
    flags = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
             '--disable-background-networking', '--disable-component-update', '--disable-sync',
             '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--user-data-dir=' + profile,
             '--lang=' + language, '--window-size=%d,%d' % (size[0] + 100, size[1] + 200)]
    if os.geteuid() == 0:
        flags.append('--no-sandbox')
    for flag in flags:
        options.add_argument(flag)
    options.add_experimental_option('prefs', {'intl.accept_languages': language})
    options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
    return webdriver.Chrome(service=Service(shutil.which('chromedriver') or '/usr/bin/chromedriver'), options=options)


class BrowserGame:
    STEP = 0.2  # game seconds per synchronous step
    def __init__(self, test, language='en-US', scale=1, size=(540, 1170)):
        self.test = test
        self.profile = tempfile.mkdtemp(prefix='crowdquiz-browser-')
        self.site = serve(partial(QuietStaticHandler, directory=SITE))
        AnalyticsRecorder.received = []
        self.analytics = serve(AnalyticsRecorder)
        self.browser = chromium(self.profile, language, size)
        self.scale = scale
        self.set_viewport(*size)
        self.errors = []

    def set_viewport(self, width, height):
        """A phone's screen: this many page pixels, at the pixel ratio, with touch."""
        self.browser.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': width, 'height': height, 'deviceScaleFactor': self.scale, 'mobile': True})
        self.browser.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})

    def close(self):
        self.browser.quit()
        self.site.shutdown()
        self.analytics.shutdown()
        shutil.rmtree(self.profile, ignore_errors=True)

    def page_address(self):
        return 'http://127.0.0.1:%d/?seed=7&analytics=http://127.0.0.1:%d/v' % (
            self.site.server_address[1], self.analytics.server_address[1])

    def open(self):
        self.browser.get(self.page_address())
        self.wait_until(lambda: self.browser.execute_script('return window.crowdquizFirstFrameMs || 0') > 0,
                        30, 'the first frame')

    def reload(self):
        self.browser.refresh()
        self.wait_until(lambda: self.browser.execute_script('return window.crowdquizFirstFrameMs || 0') > 0,
                        30, 'the first frame after the reload')

    def console_errors(self):
        self.errors += [entry['message'] for entry in self.browser.get_log('browser') if entry['level'] == 'SEVERE']
        return self.errors

    def drive(self, command):
        return self.browser.execute_script('return crowdquizDrive(arguments[0])', command)

    def ok(self, command):
        answer = self.drive(command)
        self.test.assertTrue(answer.get('ok'), '%s refused: %s' % (command, answer))
        return answer

    def get(self, component, field, ref=None):
        command = {'cmd': 'get', 'component': component, 'field': field}
        if ref:
            command['ref'] = ref
        return self.drive(command).get('value')

    def active(self, component, ref=None):
        command = {'cmd': 'active', 'component': component}
        if ref:
            command['ref'] = ref
        answer = self.drive(command)
        return answer.get('ok', False) and answer.get('active', False)

    def interactable(self, component, ref):
        return self.get(component, 'interactable', ref) is True

    def prefs(self):
        return {entry['key']: entry['value'] for entry in self.ok({'cmd': 'prefs'})['prefs']}

    def wait_until(self, condition, seconds, what):
        """Waits in real time, while the page runs on its own frame callback."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if condition():
                return
            time.sleep(0.05)
        self.test.fail('waited %s s for %s' % (seconds, what))

    def play_until(self, condition, game_seconds, what):
        """Advances the game in synchronous steps (no frame is missed on a slow software renderer)."""
        played = 0.0
        while played <= game_seconds:
            if condition():
                return
            self.ok({'cmd': 'step', 'seconds': self.STEP})
            played += self.STEP
        self.test.fail('played %s s without %s (%s)' % (game_seconds, what, self.describe()))

    def describe(self):
        return 'game state %s, map state %s, rescue offer %s, advertisement %s' % (
            self.get('Game', '_state'), self.get('AMap', '_state'), self.active('UIRescue'),
            self.active('HouseAdOverlay'))

    def page_point(self, area_point):
        """A game-area pixel in page pixels: the area is letterboxed in the canvas's backing store."""
        width, height, css_width, css_height = self.browser.execute_script(
            'var c = document.getElementById("canvas"); var r = c.getBoundingClientRect();'
            'return [c.width, c.height, r.width, r.height];')
        by_height = height * REFERENCE_ASPECT
        if by_height <= width:
            box_w, box_h = round(by_height), height
        else:
            box_w, box_h = width, round(width / REFERENCE_ASPECT)
        x = (width - box_w) // 2 + area_point[0]
        y = (height - box_h) // 2 + area_point[1]
        return x * css_width / width, y * css_height / height

    def tap(self, component, ref):
        """A finger on the canvas at the middle of the part of the node the screen shows."""
        shown = self.ok({'cmd': 'rect', 'component': component, 'ref': ref}).get('shown')
        self.test.assertIsNotNone(shown, '%s.%s is not on the screen' % (component, ref))
        center = (shown[0] + shown[2] / 2, shown[1] + shown[3] / 2)
        x, y = self.page_point(center)
        actions = ActionBuilder(self.browser, mouse=PointerInput(POINTER_TOUCH, 'finger'))
        actions.pointer_action.move_to_location(int(x), int(y)).pointer_down().pause(0.05).pointer_up()
        actions.perform()

    def hide_and_show(self, while_hidden):
        """Another tab in front hides the game's; it comes back once while_hidden() holds."""
        game_tab = self.browser.current_window_handle
        self.browser.switch_to.new_window('tab')
        try:
            self.wait_until(while_hidden, 10, 'the hidden tab to be handled')
        finally:
            self.browser.close()
            self.browser.switch_to.window(game_tab)
        self.wait_until(lambda: not self.browser.execute_script('return document.hidden'), 5, 'the tab in front')

    def canvas_image(self, name=None):
        png = self.browser.find_element('id', 'canvas').screenshot_as_png
        folder = os.environ.get('WEB_SCREENSHOTS')
        if folder and name:
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, name), 'wb') as out:
                out.write(png)
        return Image.open(io.BytesIO(png)).convert('RGB')

    def wait_for_home(self):
        self.wait_until(lambda: self.get('Game', '_state') == HOME, 20, 'the home screen')
        self.wait_until(lambda: self.active('MenuHome', 'bQuiz') and self.interactable('MenuHome', 'bQuiz'), 10,
                        'the Quiz button')


def distinct_colours(image):
    return len(set(image.resize((135, 292)).getdata()))


class WebBuildTest(unittest.TestCase):
    def setUp(self):
        self.game = None

    def tearDown(self):
        if self.game:
            self.game.close()

    def start(self, **kwargs):
        self.game = BrowserGame(self, **kwargs)
        self.game.open()
        self.game.wait_for_home()

    def test_home_screen_is_drawn_without_console_errors(self):
        self.start()
        image = self.game.canvas_image('home-540x1170.png')
        self.assertGreater(distinct_colours(image), 200, 'the home screen looks blank')
        self.assertEqual(self.game.console_errors(), [])

    def test_canvas_renders_at_the_pixel_ratio_and_follows_a_turn_of_the_screen(self):
        self.start(scale=2)
        browser = self.game.browser

        def backing_store_matches():
            width, height, css_width, css_height = browser.execute_script(
                'var c = document.getElementById("canvas"); var r = c.getBoundingClientRect();'
                'return [c.width, c.height, r.width, r.height];')
            return width == round(css_width * 2) and height == round(css_height * 2)
        self.game.wait_until(backing_store_matches, 5, 'a backing store at twice the page size')
        image = self.game.canvas_image('home-1080x2340.png')
        self.assertGreater(distinct_colours(image), 200, 'the home screen looks blank')
        self.game.set_viewport(1170, 540)
        self.game.wait_until(lambda: browser.execute_script('return innerWidth > innerHeight'), 5, 'landscape')
        self.game.wait_until(backing_store_matches, 5, 'the backing store to follow the turn')
        self.game.ok({'cmd': 'step', 'seconds': 0.5})
        self.assertGreater(distinct_colours(self.game.canvas_image('home-landscape.png')), 200,
                           'the game is drawn after the turn')
        self.assertEqual(self.game.console_errors(), [])

    def play_match_by_taps(self):
        game = self.game
        game.tap('MenuHome', 'bQuiz')
        game.play_until(lambda: game.get('Game', '_state') == PLAYING, 10, 'the match to start')
        self.assertEqual(game.get('Game', 'mode'), QUIZ_MODE)
        for _ in range(60):
            game.play_until(lambda: game.get('Game', '_state') != PLAYING or (
                game.get('AMap', '_state') == ANSWERING and game.interactable('MenuGame', 'bAnswer1')),
                40, 'a question to answer')
            if game.get('Game', '_state') != PLAYING:
                break
            right = game.get('AMap', 'answerRightId')
            game.tap('MenuGame', 'bAnswer1' if right == 0 else 'bAnswer2')
            game.play_until(lambda: game.get('AMap', 'answer', 'player') == right, 2, 'the tapped answer')
            # The question runs out, the elimination roulette waits for a tap, then the next one comes.
            left = []

            def next_question():
                state = game.get('AMap', '_state')
                if game.get('Game', '_state') != PLAYING or (left and state == ANSWERING):
                    return True
                if state != ANSWERING:
                    left.append(state)
                if state == EXECUTION and game.active('DeathButton', 'bDeathOff'):
                    game.tap('DeathButton', 'bDeathOff')
                return False
            game.play_until(next_question, 40, 'the next question')
        game.play_until(lambda: game.get('Game', '_state') == FINISH, 20, 'the finish screen')
        game.play_until(lambda: game.interactable('MenuFinish', 'bNoThanks'), 10, 'the finish screen buttons')
        game.canvas_image('finish.png')
        game.tap('MenuFinish', 'bNoThanks')

        def home():
            if game.active('HouseAdOverlay', 'bClose'):
                game.tap('HouseAdOverlay', 'bClose')
            return game.get('Game', '_state') == HOME
        game.play_until(home, 40, 'home after the finish screen')

    def test_match_played_by_taps_credits_coins_and_progress_survives_a_reload(self):
        self.start(language='fr-FR', size=MATCH_WINDOW)
        game = self.game
        self.assertEqual(game.prefs().get('LANGUAGE1'), 'FR', "the browser's language is the first launch's")
        self.assertNotIn('COINS1', game.prefs())
        self.play_match_by_taps()
        game.wait_until(lambda: game.prefs().get('COINS1', 0) > 0, 10, 'the coins to be credited')
        before = game.prefs()
        self.assertEqual(before.get('LEVEL1'), 2)
        # Hiding the tab pauses the game: the analytics session of the match is posted through fetch.
        game.hide_and_show(lambda: any(path.endswith('/analytics/session') for path, _ in AnalyticsRecorder.received))
        posted = json.loads([body for path, body in AnalyticsRecorder.received if path.endswith('/session')][0])
        self.assertEqual(posted['session']['nb_win'], 1, 'the session counts the match won')
        game.wait_until(lambda: not game.browser.execute_script('return crowdquizSavesPending()'), 5,
                        'the saves to reach IndexedDB')
        game.reload()
        game.wait_for_home()
        after = game.prefs()
        for key in ('COINS1', 'LEVEL1', 'LANGUAGE1'):
            self.assertEqual(after.get(key), before.get(key), key + ' after the reload')
        money = game.ok({'cmd': 'text', 'component': 'MenuMoney', 'ref': 'tMoney'})['text']
        self.assertEqual(int(''.join(c for c in money if c.isdigit())), before['COINS1'], 'the wallet shows the coins')
        self.assertEqual(game.console_errors(), [])


if __name__ == '__main__':
    if len(sys.argv) < 2 or not os.path.isfile(os.path.join(sys.argv[1], 'crowdquiz.js')):
        sys.exit('usage: browser_test.py SITE_FOLDER (the folder holding index.html and crowdquiz.js)')
    SITE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
