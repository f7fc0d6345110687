// The preference file as the game finds it at launch: any bytes at all. A file
// that loads must hold only keys the store can write back, and writing it
// back must give the same values; a file that does not load is moved aside.

#include "engine/Log.h"
#include "engine/Preferences.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <unistd.h>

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

std::map<std::string, int> valuesOf(const engine::Preferences& prefs, const std::string& text) {
    // The store has no listing; every key a loaded file can hold starts a line.
    std::map<std::string, int> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        const std::size_t eq = line.find('=');
        if (!line.empty() && line[0] != '#' && eq != std::string::npos) {
            const std::string key = line.substr(0, eq);
            out[key] = prefs.getInt(key, -1);
        }
    }
    return out;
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
    if (!fs::exists(file)) {
        // Refused and kept aside, whole.
        return 0;
    }
    const std::map<std::string, int> loaded = valuesOf(prefs, text);
    for (const auto& [key, value] : loaded) {
        if (!engine::Preferences::isValidKey(key) || !prefs.hasKey(key)) {
            std::abort();
        }
    }
    if (!prefs.flush(true)) {
        std::abort();
    }
    const engine::Preferences again(file);
    if (!fs::exists(file)) {
        std::abort();  // the store refused a file it wrote itself
    }
    for (const auto& [key, value] : loaded) {
        if (again.getInt(key, -1) != value || !again.hasKey(key)) {
            std::abort();
        }
    }
    return 0;
}
