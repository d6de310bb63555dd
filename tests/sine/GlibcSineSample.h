// The recorded sample of glibc's sinf (GlibcSineSample.bin, written by MakeGlibcSineSample.cpp):
// pairs of float bit patterns, argument then sinf's result, each as four little-endian bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestFiles.h"

namespace glibc_sine_sample {

// Copies the bits instead of converting the number: 0x3f800000 becomes 1.0f, not 1065353216.0f.
// memcpy does this without breaking the aliasing rules.
inline float FromBits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

inline std::uint32_t BitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

struct Entry {
  std::uint32_t argument;
  std::uint32_t sine;
};

// Lowest byte first whatever the host's own order: 0x3f800000 is appended as 00 00 80 3f.
inline void AppendLittleEndian(std::uint32_t value, std::vector<std::uint8_t>* bytes) {
  for (int shift = 0; shift < 32; shift += 8) bytes->push_back(std::uint8_t(value >> shift));
}

// The caller must ensure that four bytes exist from `at`. Each byte is widened to unsigned first,
// so that shifting by 24 cannot overflow a signed int.
inline std::uint32_t LittleEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
         std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

// Eight bytes an entry with no header or count; Read relies on this same order and size.
inline std::vector<std::uint8_t> Encode(const std::vector<Entry>& entries) {
  std::vector<std::uint8_t> bytes;
  for (const Entry& entry : entries) {
    AppendLittleEndian(entry.argument, &bytes);
    AppendLittleEndian(entry.sine, &bytes);
  }
  return bytes;
}

inline std::vector<Entry> Read(const std::string& path) {
  const std::vector<std::uint8_t> bytes = test_files::ReadBytes(path);
  // An empty file is refused too, as it would otherwise give an empty sample that leaves nothing
  // to compare. A file of 20 bytes fails because 4 are left over.
  if (bytes.empty() || bytes.size() % 8 != 0) {
    throw std::runtime_error(path + ": not a whole number of argument and result pairs");
  }
  std::vector<Entry> entries;
  for (std::size_t at = 0; at < bytes.size(); at += 8) {
    entries.push_back({LittleEndianAt(bytes, at), LittleEndianAt(bytes, at + 4)});
  }
  return entries;
}

}  // namespace glibc_sine_sample
