// Reads a classic Mac OS resource file (resource-fork format) back: header, resource map, type
// list, reference lists and each resource's data, checking every offset against the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace resource_fork_reader {

struct Resource {
  std::string type;  // four characters
  std::int16_t id = 0;
  bool has_name = false;
  std::uint8_t attributes = 0;
  std::vector<std::uint8_t> data;
};

// Throws std::runtime_error naming the structure that does not fit.
std::vector<Resource> ReadResourceFork(const std::vector<std::uint8_t>& file);

}  // namespace resource_fork_reader
