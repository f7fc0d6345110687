#pragma once
// ZentavoUtils: the native helpers of the phone builds. Only the exit
// confirmation is used: the back key on the title or the game-over menu. The
// desktop has no confirmation dialog yet, so leaving is asked for at once.

class ZentavoUtils final {
public:
    ZentavoUtils() = delete;

    // Asks to leave the game (on the desktop: quits the application).
    static void ShowExitConfirm();
    // How often the exit was asked for in this launch.
    static inline int exitConfirmRequests = 0;

    static void resetStatics() { exitConfirmRequests = 0; }
};
