#include "toolkit/SharedData.h"

namespace Utils {

void SharedData::Init() {}

}  // namespace Utils
