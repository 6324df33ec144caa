// The page's hook for tests and tools, window.kalonde:
//   ready     true once the game runs
//   screen()  {indexes, palette}: the 64,000 screen indexes and the 768 colour
//             register values (0..63) as they are now, as Uint8Arrays (copies)
//   state()   the game's state line, as kalonde-script's `state` prints it
//   exitCode  the program's exit code once it has ended (null before)
//   square(row, column)  {x, y}: the screen pixel at the centre of a board
//             square in the last frame drawn (where kalonde-script's
//             `square` clicks)
//   pointer() {x, y}: the screen pixel where the game's pointer stands (the
//             cursor's top left corner)
// and the page's controls: fullscreen, take back and hint beside the canvas,
// and the panel's buttons for players who cannot see the picture.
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
  pointer: function() {
    var xy = Module['_kalonde_hook_pointer']();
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

// Take back and hint act as their keys do, and so do the panel's buttons for
// players who cannot see the picture: new game, quit and the level arrows
// press the panel's buttons as N, Q, - and + do, through the mouse driver. A
// click lets the focus go, so that the game's keys reach the game again; a
// button pressed from the keyboard keeps it, for another press.
[['take-back', 0], ['hint-button', 1], ['new-game', 2], ['quit', 3], ['level-down', 4],
 ['level-up', 5]].forEach(function(button) {
  document.getElementById(button[0]).addEventListener('click', function(e) {
    _kalonde_page_button_key(button[1]);
    if (e.detail !== 0) e.currentTarget.blur();
  });
});
