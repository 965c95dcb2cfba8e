// The executable's entry: the show and its media travel inside it (see
// launcher/Launcher.h); the records come from the packer.
#include "launcher/Launcher.h"

int main(int argc, char** argv) { return Launcher::Main(argc, argv, compressed, carried_streams); }
