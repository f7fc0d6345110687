// The preference file as the game finds it at launch: any bytes at all. What
// loads must hold only keys the store can write back, and writing it back must
// give the same values and a file that reads cleanly; whatever the store could
// not read whole is kept aside byte for byte, so the bytes are never lost.

#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SmallTextFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

void quiet(const char*) {}

fs::path g_folder;

// A folder of this process's own, in memory when the machine has one (the
// store syncs every write).
fs::path makeFolder() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm")
                                                           : fs::temp_directory_path(ec);
    const fs::path folder = base / ("sb-fuzz-prefs-" + std::to_string(::getpid()));
    fs::create_directories(folder, ec);
    return folder;
}

void removeFolder() {
    std::error_code ec;
    fs::remove_all(g_folder, ec);
}

// Every key a line of `text` could name, as the store reads a line.
std::vector<std::string> candidateKeys(const std::string& text) {
    std::vector<std::string> keys;
    for (const std::string_view raw : engine::splitLines(text)) {
        const std::string_view line = engine::trimBlanks(raw);
        const std::size_t eq = line.find('=');
        if (!line.empty() && line[0] != '#' && eq != std::string_view::npos) {
            keys.emplace_back(engine::trimBlanks(line.substr(0, eq)));
        }
    }
    return keys;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink(&quiet);
    g_folder = makeFolder();
    std::atexit(&removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const fs::path file = g_folder / "prefs.ini";
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(g_folder, ec)) {
        fs::remove_all(entry.path(), ec);
    }
    {
        std::ofstream out(file, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }

    engine::Preferences prefs(file);
    const fs::path aside = fs::path(file.string() + ".corrupt-1");
    const bool keptAside = fs::exists(aside);
    if (keptAside ? readAll(aside) != text : readAll(file) != text) {
        std::abort();  // the bytes as found are gone
    }
    const std::vector<std::string> keys = candidateKeys(text);
    for (const std::string& key : keys) {
        if (prefs.hasKey(key) && !engine::Preferences::isValidKey(key)) {
            std::abort();
        }
    }
    if (!prefs.flush(true)) {
        std::abort();
    }
    const engine::Preferences again(file);
    if (fs::exists(fs::path(file.string() + (keptAside ? ".corrupt-2" : ".corrupt-1")))) {
        std::abort();  // the store could not read back a file it wrote itself
    }
    for (const std::string& key : keys) {
        if (again.hasKey(key) != prefs.hasKey(key) || again.getInt(key, -1) != prefs.getInt(key, -1)) {
            std::abort();
        }
    }
    return 0;
}
