// The values the effect's parameters take for each render the tool asks of it: the one place
// where the tool's settings become the effect's popup and checkbox values.
#pragma once

#include "headless/Host.h"
#include "options/RenderSettings.h"

namespace pelliwog {

// The effect's "Distort" mode with these settings.
headless::FrameParams DistortParams(const RenderSettings& settings);

// The effect's "Create blank ST Map" mode, which reads only the map world's size.
headless::FrameParams BlankParams();

}  // namespace pelliwog
