// The show's entry point: reads the options, runs the window, returns the exit status.
#pragma once

namespace StarterKit {

int Main(int argc, char** argv);

}  // namespace StarterKit
