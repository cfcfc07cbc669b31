#pragma once
// A store file that reaches up into the main program: the layer check must
// name this file, this line and the include.
#include "shell/windows/main_window.h"
