// A deliberate wrong-way include: the stage knows no GL helper.
#include "toolkit/GLError.h"
