// Every record of the program at once, as a fresh process has it.
#include "frame/program_state.h"

#include "frame/data_files.h"
#include "frame/startup.h"
#include "frame/timer.h"
#include "frame/title.h"
#include "game/board.h"
#include "game/flow.h"
#include "game/kept_game.h"
#include "game/search.h"
#include "game/take_back.h"
#include "render/frame_composition.h"
#include "render/geometry.h"
#include "render/lighting.h"
#include "render/projection.h"
#include "render/shaded_filler.h"
#include "render/textured_filler.h"
#include "ui/keyboard.h"
#include "ui/mouse_cursor.h"
#include "ui/panel.h"
#include "ui/picking.h"
#include "ui/status_text.h"
#include "ui/window_title.h"

namespace kalonde {

// Puts the global records back one module after another. The four resets of the frame modules only
// assign a fresh value to their record and release nothing. An open data file should therefore be
// closed and the tick handler removed beforehand, as data_file_error_exit does, because the reset
// forgets the file handle and the prior handler.
void reset_program_state()
{
    reset_startup();
    reset_data_files();
    reset_timer();
    reset_title();
    reset_rules();
    reset_flow();
    reset_search();
    reset_take_back();
    reset_kept_game();
    reset_geometry();
    reset_view();
    reset_lighting();
    reset_shaded_filler();
    reset_textured_filler();
    reset_composition();
    reset_mouse();
    reset_key_requests();
    reset_picking();
    reset_panel();
    reset_window_title();
    reset_status_text();
}

} // namespace kalonde
