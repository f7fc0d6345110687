#include "game/ObsticalKind.h"

namespace {

struct NamedKind {
    std::string_view prefix;
    ObsticalKind kind;
};

constexpr NamedKind KINDS[] = {
    {"Tree", ObsticalKind::Tree},    {"Rock", ObsticalKind::Rock},  {"Moos", ObsticalKind::Moose},
    {"Peng", ObsticalKind::Penguin}, {"Beav", ObsticalKind::Beaver}, {"Snow", ObsticalKind::Snowman},
    {"Bird", ObsticalKind::Bird},    {"Coin", ObsticalKind::Coin},
};

}  // namespace

ObsticalKind obsticalKindOf(std::string_view name) {
    const std::string_view prefix = name.substr(0, 4);
    for (const NamedKind& k : KINDS) {
        if (prefix == k.prefix) {
            return k.kind;
        }
    }
    return ObsticalKind::Other;
}
