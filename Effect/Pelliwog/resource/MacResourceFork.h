// A classic Mac OS resource file (the resource-fork format, kept in a plain file as bundles do in
// Contents/Resources/<name>.rsrc), written without Apple's resource compiler.
//
// Layout, all big-endian: a 256-byte header area (offsets and lengths of the data and the map,
// then reserved zeros), the resource data (each a 32-bit length then the bytes), and the resource
// map (a copy of the header, reserved words, the type list, the reference lists and an empty
// name list).
#pragma once

#include <cstdint>
#include <vector>

namespace pelliwog_resource {

struct MacResource {
  std::uint32_t type = 0;  // four-character code, e.g. 'PiPL'
  std::int16_t id = 0;
  std::vector<std::uint8_t> data;
};

// Resources of one type are listed together, types in the order they first appear. No resource
// carries a name. `resources` must not be empty.
std::vector<std::uint8_t> EncodeResourceFork(const std::vector<MacResource>& resources);

}  // namespace pelliwog_resource
