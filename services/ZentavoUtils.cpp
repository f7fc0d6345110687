#include "services/ZentavoUtils.h"

#include "engine/Application.h"
#include "engine/Log.h"

void ZentavoUtils::ShowExitConfirm() {
    ++exitConfirmRequests;
    engine::logLine("ShowExitConfirm: leaving the game");
    engine::Application::quit();
}
