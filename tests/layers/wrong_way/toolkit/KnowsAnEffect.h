// A deliberate wrong-way include: a toolkit helper that knows an effect.
#include "effects/Stars.h"
