// A deliberate wrong-way include: an effect that reaches up into the window.
#include "show/Game.h"
