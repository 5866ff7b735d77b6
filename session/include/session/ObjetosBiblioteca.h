// The library-wide objects, each held in a global reference that is empty
// before library start-up and after LibExit. Start-up creates them in this
// order; LibExit clears each reference before destroying its object, the two
// dialogs first and the data module last.
#pragma once

#include "session/U_Global_Library.h"  // Global_Library

class TF_PesquisaGlobal7;
class TF_PesquisaGlobal7Report;

// Search dialog and multi-selection search dialog, shared by every window.
extern TF_PesquisaGlobal7 *F_PesquisaGlobal7;
extern TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report;
