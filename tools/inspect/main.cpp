// grelm-inspect: shows level designers and artists what the engine makes of
// their files, as JSON on standard output.
//   grelm-inspect level FILE.ldtk
//   grelm-inspect model FILE.glb|FILE.gltf
//   grelm-inspect world FILE.ldtk LEVEL
// Exit code 0 with the report; 1 with the engine's reason on standard error
// when the file is refused; 2 for a wrong command line.
#include "Inspect.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    std::string command = argc >= 2 ? argv[1] : "";
    bool valid = (argc == 3 && (command == "level" || command == "model")) || (argc == 4 && command == "world");
    if (!valid) {
        std::fprintf(stderr, "usage: grelm-inspect level FILE.ldtk\n       grelm-inspect model FILE.glb|FILE.gltf\n"
                             "       grelm-inspect world FILE.ldtk LEVEL\n");
        return 2;
    }
    std::string path = argv[2];
    try {
        inspect::Json report = command == "level"   ? inspect::InspectLevel(path)
                               : command == "model" ? inspect::InspectModel(path)
                                                    : inspect::InspectWorld(path, argv[3]);
        std::cout << report.dump(2) << "\n";
    } catch (const std::exception& error) {
        std::cerr << "grelm-inspect: " << path << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
