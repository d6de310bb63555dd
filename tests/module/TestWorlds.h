// Test images and the reference render that the module's output is compared with.
//
// The map is a barrel-distortion ST map that reaches past the input's edges and carries a varying
// alpha; the input's pixels identify their own position, so a wrong tap shows which tap it read.
// Both worlds have padded rows, so a module that ignores rowbytes gives itself away.
#pragma once

#include <memory>

#include "RenderInfo.h"
#include "headless/World.h"

std::unique_ptr<headless::World> MakeLensMap(A_long width, A_long height, headless::Depth depth);
std::unique_ptr<headless::World> MakeSelfIdentifyingInput(A_long width, A_long height,
                                                          headless::Depth depth);

// Calls the kernel that the module should hand to the host for `info.mode` at `depth` once for
// every pixel of a new world of the map's size, in one thread, as the host's iterate would.
std::unique_ptr<headless::World> RenderReference(const RenderInfo& info, headless::Depth depth);
