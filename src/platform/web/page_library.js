// The page's side of the browser backend: drawing the picture on the canvas,
// the text screen, the waits that give the browser its turn, fullscreen, and
// the game kept in the browser's storage.
// The C++ side calls these; the elements are those of page.html.

mergeInto(LibraryManager.library, {
  $KalondePage: {
    // A wait in progress: the function that resumes the program, and its timer.
    resume: null,
    timer: 0,
    channel: null,
    // What watches the stage's size.
    observer: null,
    // The 320 x 200 picture, the same enlarged by a whole factor, and the
    // canvas on the page.
    picture: null,
    image: null,
    enlarged: null,
    factor: 0,
    element: function(id) {
      return document.getElementById(id);
    },
    context: function(canvas, smooth) {
      var context = canvas.getContext('2d', {alpha: false});
      context.imageSmoothingEnabled = smooth;
      if (smooth) context.imageSmoothingQuality = 'high';
      return context;
    },
    // The smallest whole factor whose enlargement covers the canvas both
    // ways, so that the smooth step after it only shrinks a little.
    factorFor: function(width, height) {
      var k = 1;
      while (k < 8 && (320 * k < width || 200 * k < height)) k++;
      return k;
    },
    // The game in progress in the browser's storage, as hexadecimal text
    // after a tag; the game checks the bytes (their version, their check sum).
    KEPT_KEY: 'kalonde.game',
    KEPT_TAG: 'kalonde-game ',
    keepFailed: false,
    // A line for the console (and for tests, which cannot read every
    // browser's console), never the player's screen.
    note: function(line) {
      (window.kalondeNotes = window.kalondeNotes || []).push(line);
      console.warn(line);
    },
    // Resumes the program in a task of its own, never inside the caller.
    resumeSoon: function() {
      if (!KalondePage.resume) return;
      clearTimeout(KalondePage.timer);
      var resume = KalondePage.resume;
      KalondePage.resume = null;
      if (!KalondePage.channel) {
        KalondePage.channel = new MessageChannel();
      }
      KalondePage.channel.port1.onmessage = function() { resume(); };
      KalondePage.channel.port2.postMessage(0);
    },
  },

  // Places the canvas in the stage, in CSS pixels, with a backing store of
  // the device's pixels; the panel's buttons for players who cannot see the
  // picture lie over it, each at its place in the panel. 1 when the canvas
  // changed (and was cleared), 0 when it stands as it was: a backing store is
  // made anew only for a new size.
  kalonde_page_place__deps: ['$KalondePage'],
  kalonde_page_place: function(x, y, width, height) {
    var canvas = KalondePage.element('screen');
    var ratio = window.devicePixelRatio || 1;
    var backingWidth = Math.max(1, Math.round(width * ratio));
    var backingHeight = Math.max(1, Math.round(height * ratio));
    var style = [x + 'px', y + 'px', width + 'px', height + 'px'];
    if (canvas.width === backingWidth && canvas.height === backingHeight &&
        style.join() === [canvas.style.left, canvas.style.top, canvas.style.width, canvas.style.height].join()) {
      return 0;
    }
    [canvas, KalondePage.element('panel-keys')].forEach(function(element) {
      element.style.left = style[0];
      element.style.top = style[1];
      element.style.width = style[2];
      element.style.height = style[3];
    });
    canvas.width = backingWidth;
    canvas.height = backingHeight;
    return 1;
  },

  // The canvas's box in the page's coordinates, as the pointer sees it.
  kalonde_page_canvas_box__deps: ['$KalondePage'],
  kalonde_page_canvas_box: function(box) {
    var r = KalondePage.element('screen').getBoundingClientRect();
    HEAPF64.set([r.left, r.top, r.width, r.height], box >> 3);
  },

  // The stage changes size with the window, with fullscreen and with the
  // page's layout (the bar's lines): each change places the canvas again.
  kalonde_page_observe_stage__deps: ['$KalondePage'],
  kalonde_page_observe_stage: function() {
    if (KalondePage.observer || typeof ResizeObserver !== 'function') return;
    KalondePage.observer = new ResizeObserver(function() { _kalonde_page_stage_resized(); });
    KalondePage.observer.observe(KalondePage.element('stage'));
  },

  // The game's state in words, into the live region; screen readers read it
  // out when it changes.
  kalonde_page_status__deps: ['$KalondePage'],
  kalonde_page_status: function(text) {
    var region = KalondePage.element('status');
    var words = UTF8ToString(text);
    if (region.textContent !== words) region.textContent = words;
  },

  // Draws 320 x 200 canvas pixels (RGBA bytes at `pixels`) onto the canvas:
  // enlarged by a whole factor with hard edges first, then smoothly to size.
  kalonde_page_draw__deps: ['$KalondePage'],
  kalonde_page_draw: function(pixels) {
    var page = KalondePage;
    if (!page.picture) {
      page.picture = document.createElement('canvas');
      page.picture.width = 320;
      page.picture.height = 200;
      page.enlarged = document.createElement('canvas');
    }
    // The pixels are copied out of the program's memory into the page's own
    // ImageData, made once.
    if (!page.image) page.image = new ImageData(320, 200);
    page.image.data.set(HEAPU8.subarray(pixels, pixels + 320 * 200 * 4));
    page.context(page.picture, false).putImageData(page.image, 0, 0);
    var canvas = page.element('screen');
    var k = page.factorFor(canvas.width, canvas.height);
    if (k !== page.factor) {
      page.enlarged.width = 320 * k;
      page.enlarged.height = 200 * k;
      page.factor = k;
    }
    page.context(page.enlarged, false).drawImage(page.picture, 0, 0, 320 * k, 200 * k);
    page.context(canvas, true).drawImage(page.enlarged, 0, 0, canvas.width, canvas.height);
  },

  // The picture or the text screen.
  kalonde_page_show__deps: ['$KalondePage'],
  kalonde_page_show: function(text) {
    document.body.classList.toggle('text-mode', !!text);
    if (text) KalondePage.element('text').textContent = '';
  },

  // Text for the text screen, UTF-8.
  kalonde_page_print__deps: ['$KalondePage'],
  kalonde_page_print: function(text, length) {
    KalondePage.element('text').textContent += UTF8ToString(text, length);
  },

  // The line that says what went wrong and what to do. When the page could
  // not give the game its data files, the page's own cause says why, in
  // place of the game's guess (the only problem the game reports here).
  kalonde_page_print_problem__deps: ['$KalondePage'],
  kalonde_page_print_problem: function(line) {
    var cause = Module['kalondeDataProblem'];
    KalondePage.element('text').textContent += (cause ? 'kalonde: ' + cause : UTF8ToString(line)) + '\n';
  },

  // The program has ended, after a game or before one could start: the tab's
  // title and the way to play again (or try again) on the page, with the
  // focus, so that a screen reader says where the player stands; the exit
  // code in the console and in the test hook.
  kalonde_page_ended__deps: ['$KalondePage'],
  kalonde_page_ended: function(code, played) {
    document.body.classList.add('text-mode', 'ended');
    var again = KalondePage.element('again');
    again.textContent = played ? 'Play again' : 'Try again';
    again.focus();
    console.info('kalonde: the program ended with exit code ' + code);
    if (window.kalonde) window.kalonde.exitCode = code;
    document.title = played ? 'Kalonde \u2014 the game has ended' : 'Kalonde \u2014 could not start';
    if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen();
  },

  // Gives the browser its turn for up to `ms` milliseconds; input that
  // arrives meanwhile ends the wait early.
  kalonde_page_wait__deps: ['$KalondePage'],
  kalonde_page_wait: function(ms) {
    return Asyncify.handleSleep(function(resume) {
      KalondePage.resume = resume;
      KalondePage.timer = setTimeout(function() {
        KalondePage.resume = null;
        resume();
      }, ms);
    });
  },

  // Gives the browser one turn (its pending events and a picture) and
  // comes back at once.
  kalonde_page_yield__deps: ['$KalondePage'],
  kalonde_page_yield: function() {
    return Asyncify.handleSleep(function(resume) {
      KalondePage.resume = resume;
      KalondePage.resumeSoon();
    });
  },

  // Input has arrived: a wait in progress ends.
  kalonde_page_wake__deps: ['$KalondePage'],
  kalonde_page_wake: function() {
    KalondePage.resumeSoon();
  },

  // Keeps the bytes for the next visit, or forgets them (size 0). A browser
  // whose storage is off or full keeps nothing, said once in the console.
  kalonde_page_keep__deps: ['$KalondePage'],
  kalonde_page_keep: function(bytes, size) {
    var page = KalondePage;
    try {
      if (size === 0) {
        localStorage.removeItem(page.KEPT_KEY);
        return;
      }
      var hex = '';
      for (var i = 0; i < size; ++i) hex += (HEAPU8[bytes + i] | 0x100).toString(16).slice(1);
      localStorage.setItem(page.KEPT_KEY, page.KEPT_TAG + hex);
    } catch (e) {
      if (!page.keepFailed) page.note('kalonde: the game in progress cannot be kept in this browser (' + e + ')');
      page.keepFailed = true;
    }
  },

  // The bytes kept by an earlier visit into `bytes`: their count, or 0 when
  // none are kept or the text is not the page's.
  kalonde_page_kept__deps: ['$KalondePage'],
  kalonde_page_kept: function(bytes, capacity) {
    var page = KalondePage;
    var text = null;
    try {
      text = localStorage.getItem(page.KEPT_KEY);
    } catch (e) {
      page.note('kalonde: no kept game can be read in this browser (' + e + ')');
      return 0;
    }
    if (text === null) return 0;
    var hex = text.slice(page.KEPT_TAG.length);
    if (text.slice(0, page.KEPT_TAG.length) !== page.KEPT_TAG || !/^(?:[0-9a-f]{2})+$/.test(hex) ||
        hex.length / 2 > capacity) {
      page.note('kalonde: the kept game is ignored: it is not a game kept by this page; a new game starts');
      return 0;
    }
    for (var i = 0; i < hex.length / 2; ++i) HEAPU8[bytes + i] = parseInt(hex.substr(2 * i, 2), 16);
    return hex.length / 2;
  },

  kalonde_page_note_kept_refused__deps: ['$KalondePage'],
  kalonde_page_note_kept_refused: function(why) {
    KalondePage.note('kalonde: the kept game is ignored: ' + UTF8ToString(why) + '; a new game starts');
  },

  // 1 when one of the page's controls (a button, a field) has the focus:
  // the keys are then its own.
  kalonde_page_control_focused: function() {
    var focused = document.activeElement;
    return focused && focused !== document.body && focused !== document.documentElement ? 1 : 0;
  },

  kalonde_page_toggle_fullscreen__deps: ['$KalondePage'],
  kalonde_page_toggle_fullscreen: function() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      var stage = KalondePage.element('stage');
      if (stage.requestFullscreen) stage.requestFullscreen().catch(function() {});
    }
  },
});
