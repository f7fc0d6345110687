#include "ui/SaveProblemNotice.h"

#include "engine/Preferences.h"
#include "engine/Trace.h"
#include "engine/platform/Services.h"
#include "services/GameServices.h"

void SaveProblemNotice::attach(engine::Preferences& store) {
    store.onProblem = [](const std::string& text) { show(text); };
}

void SaveProblemNotice::attach(engine::platform::GameServiceStore& store) {
    store.onProblem = [](const std::string& text) { show(text); };
}

void SaveProblemNotice::show(const std::string& text) {
    engine::Trace::Event("notice").field("text", text).emit();
    // Without a screen (some tests) the store's own log line is all there is.
    GameServices::showNotice(text);
}
