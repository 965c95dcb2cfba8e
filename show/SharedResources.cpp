#include "show/SharedResources.h"

#include "toolkit/GLError.h"
#include "toolkit/SharedData.h"

namespace StarterKit {

void LoadSharedResources() {
  Utils::SharedData::Init();
  Utils::GLError::Query("after shared resources");
  Utils::GLError::SetOutput(true);
}

}  // namespace StarterKit
