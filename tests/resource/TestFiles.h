// Small helpers for tests that read built files: the whole file as bytes, and a hex dump whose
// lines carry their offsets, so that a failed comparison shows where the bytes part.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace test_files {

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::string HexDump(std::string_view bytes) {
  std::string dump;
  char piece[24];
  for (std::size_t line = 0; line < bytes.size(); line += 16) {
    std::snprintf(piece, sizeof piece, "%04zx:", line);
    dump += piece;
    std::string text;
    for (std::size_t i = line; i < line + 16 && i < bytes.size(); ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      std::snprintf(piece, sizeof piece, " %02x", byte);
      dump += piece;
      text += byte >= 0x20 && byte < 0x7f ? static_cast<char>(byte) : '.';
    }
    dump += "  " + text + "\n";
  }
  return dump;
}

inline std::string HexDump(const std::vector<std::uint8_t>& bytes) {
  return HexDump(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace test_files
