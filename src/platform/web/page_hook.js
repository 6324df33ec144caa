// The page's hook for tests and tools, window.kalonde:
//   ready     true once the game runs
//   screen()  {indexes, palette}: the 64,000 screen indexes and the 768 colour
//             register values (0..63) as they are now, as Uint8Arrays (copies)
//   state()   the game's state line, as kalonde-script's `state` prints it
//   exitCode  the program's exit code once it has ended (null before)
//   square(row, column)  {x, y}: the screen pixel at the centre of a board
//             square in the last frame drawn (where kalonde-script's
//             `square` clicks)
// and the controls beside the canvas: fullscreen, take back and hint.
window.kalonde = {
  ready: false,
  exitCode: null,
  screen: function() {
    var indexes = Module['_kalonde_hook_screen']();
    var palette = Module['_kalonde_hook_palette']();
    return {indexes: HEAPU8.slice(indexes, indexes + 64000), palette: HEAPU8.slice(palette, palette + 768)};
  },
  state: function() {
    return UTF8ToString(Module['_kalonde_hook_state']());
  },
  square: function(row, column) {
    var xy = Module['_kalonde_hook_square'](row, column);
    return {x: Math.floor(xy / 1000), y: xy % 1000};
  },
};

addOnInit(function() {
  window.kalonde.ready = true;
});

document.getElementById('fullscreen').addEventListener('click', function(e) {
  _kalonde_page_toggle_fullscreen();
  e.currentTarget.blur();
});

// Take back and hint act as their keys do. A click lets the focus go, so that
// the game's keys reach the game again; a button pressed from the keyboard
// keeps it, for another press.
[['take-back', 0], ['hint-button', 1]].forEach(function(button) {
  document.getElementById(button[0]).addEventListener('click', function(e) {
    _kalonde_page_button_key(button[1]);
    if (e.detail !== 0) e.currentTarget.blur();
  });
});
