// The executable's entry: hands the command line to the show.
#include "show/Main.h"

int main(int argc, char** argv) { return StarterKit::Main(argc, argv); }
