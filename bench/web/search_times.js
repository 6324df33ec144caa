// Measures how long the computer's search takes in the page. bench/web/figures.mjs
// puts this script into a copy of the page's index.html, after its loader, and
// plays a game in it. The program runs on the page's thread and gives the
// browser its turn only in its waits (kalonde_page_wait) and in the short turns
// inside long computations (kalonde_page_yield), both through Asyncify: so the
// stretch from the end of one wait to the start of the next is what the
// program computed, in one piece as a player sees it. The computer's turn
// begins with its search, and its first wait is the rest of the turn's 12
// ticks; the stretch that ends there holds the search (and the little that
// comes before it in the turn: the end of the human's move, the title).
//
// window.kalondeSearchTimes: one {level, ms, ownMs, turns} for each of the
// computer's turns; ms from the end of the wait before to the start of the
// first wait of the turn, ownMs the same less the browser's turns inside it,
// turns their number.
(function () {
  'use strict';
  var times = window.kalondeSearchTimes = [];
  var resumedAt = performance.now(); // when the program last came out of a wait
  var yielded = 0;                   // milliseconds in the browser's turns since then
  var turns = 0;
  var lastPhase = '';

  function phaseAndLevel() {
    var fields = {};
    window.kalonde.state().split(' ').forEach(function (field) {
      var at = field.indexOf('=');
      fields[field.slice(0, at)] = field.slice(at + 1);
    });
    return {phase: fields.phase, level: Number(fields.level)};
  }

  // A wait has begun: the stretch before it is recorded once the program has
  // stopped (the state can be read only then).
  function waitBegan(at) {
    var stretch = {ms: at - resumedAt, ownMs: at - resumedAt - yielded, turns: turns};
    queueMicrotask(function () {
      var now = phaseAndLevel();
      if (now.phase === 'thinking' && lastPhase !== 'thinking') {
        times.push({level: now.level, ms: stretch.ms, ownMs: stretch.ownMs, turns: stretch.turns});
      }
      lastPhase = now.phase;
    });
  }

  function install() {
    var handleSleep = Asyncify.handleSleep;
    Asyncify.handleSleep = function (startAsync) {
      return handleSleep.call(Asyncify, function (resume) {
        var at = performance.now();
        var isWait = false;
        startAsync(function () {
          var now = performance.now();
          if (isWait) {
            resumedAt = now;
            yielded = 0;
            turns = 0;
          } else {
            yielded += now - at;
            ++turns;
          }
          resume();
        });
        // A yield asks to be resumed at once; a wait is still pending here.
        isWait = KalondePage.resume !== null;
        if (isWait) waitBegan(at);
      });
    };
  }

  window.Module.preRun.push(install);
})();
