#pragma once
// The desktop's own game service, overlay views and advert SDKs, in one
// include for the code that installs them.

#include "engine/platform/AdStandIns.h"
#include "engine/platform/FileGameServiceStore.h"
#include "engine/platform/OverlayLayer.h"
