#pragma once
// Where the pictures and sounds are: resource paths ("Audio/SFX/jump",
// "ZentavoIntro/bear_intro1") under one assets folder, without extension.
// Only files are found here; the picture and sound stores load them.

#include <string>
#include <utility>
#include <map>
#include <vector>

namespace engine {

class Assets final {
public:
    // A folder may hold smaller copies of the pictures (the page's); a file
    // "picture-sizes" at its top gives each one's size as drawn ("path w h" a
    // line), and sprites keep the world size of that.
    static void setRoot(std::string root);
    static const std::string& root() { return _root; }
    // The size a picture was drawn at, where "picture-sizes" gives one; the
    // arguments are left as they are otherwise.
    static void designSize(const std::string& path, int& width, int& height);
    // Whether a file exists for that resource path (a picture or a sound).
    static bool exists(const std::string& path);
    // Resource paths of every picture under a folder ("Sprites/World"), sorted.
    static std::vector<std::string> listPictures(const std::string& folder);
    static std::string pictureFile(const std::string& path) { return _root + "/" + path + ".png"; }
    // Music comes compressed (Ogg Vorbis), short effects as plain WAV; a
    // designer's .ogg at a path wins over a .wav there.
    static std::string soundFile(const std::string& path);

    // The page fetches most of its files after it has started: until a file
    // named `mark` exists under the root, a file that is missing may still be
    // on its way. Empty (the default): every file is there from the start.
    static void setArrivalMark(std::string mark);
    static bool mayArrive();

private:
    static inline std::string _arrivalMark;
    static inline bool _arrived = true;
    static inline std::string _root = "assets";
    static inline std::map<std::string, std::pair<int, int>> _designSizes;
};

}  // namespace engine
