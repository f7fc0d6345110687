// Skellow Brumb: a bear, a giant snowball and a long way down.
#include "app/Launcher.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return app::launch(args, argc > 0 ? argv[0] : "skellow-brumb");
}
