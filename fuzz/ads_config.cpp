// The advert configuration as the maker's server (or anyone in between) may
// send it: any bytes at all. Whatever it holds, the policy keeps numbers it
// can count with.

#include "engine/Log.h"
#include "services/AdsManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
void quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink(&quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    AdsManager ads;
    ads.SetAdsParameters(text);
    // The policy is asked about right after a document arrives.
    (void)ads.ShouldLoadAd();
    AdsManager::resetStatics();
    return 0;
}
