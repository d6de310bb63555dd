// Where an output file is to go, checked before any work so that the first message a user meets
// names the real cause: a folder that does not exist, a path that is a folder, a file in place
// of a folder.
#pragma once

#include <string>

namespace pelliwog {

// Throws RunError naming `path` unless its folder exists and `path` itself is not a folder.
void CheckOutputLocation(const std::string& path);

}  // namespace pelliwog
