#pragma once
// GameSettings: what the whole game consults about its surroundings — the
// platform the build is for, the leaderboard identifiers, the frame rate and the
// day or night colour scheme of this launch. It lives on an object of the intro
// scene, so the scheme is decided before anything in the game scene reads it;
// the results are class-level values that outlive the object.

#include "engine/GameObject.h"
#include "services/PlatformTypes.h"

#include <string>

class GameSettings final : public engine::Component {
public:
    // Leaderboard identifiers: the game controller submits every run under the
    // first; the others are carried for builds on other platforms.
    static inline std::string GOOGLE_LEADERBOARD;
    static inline std::string IOS_LEADERBOARD;
    static inline std::string WEB_LEADERBOARD;

    // Colour scheme of this launch, decided once on the settings object's first frame.
    static constexpr int SCHEME_DAY = 0;
    static constexpr int SCHEME_NIGHT = 1;
    static inline int colourScheme = SCHEME_DAY;

    // The build's platform: the launch option "platform" (android, ios or web);
    // anything else, or nothing, answers android.
    static PlatformTypes getPlatform();

    // Night before 07:00 and from 18:00 on; day from 07:00 to 17:59.
    static int schemeForHour(int hour);

    // Back to launch values: day scheme, identifiers from the build settings.
    static void resetStatics();

    // Frame rate 60 and the social service's sign-in.
    void awake() override;
    // Reads the local clock and picks the colour scheme.
    void start() override;

    // The social service was asked to sign the player in during this launch.
    static bool signInRequested() { return _signInRequested; }

private:
    static inline bool _signInRequested = false;
};
