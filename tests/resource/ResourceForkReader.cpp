/*
 * Walks the bytes from the fixed header to the map, and from the map back into the data area. Type
 * entries in the map lead to references, and each reference leads to a block that starts with its
 * own length. Every access goes through File, which checks bounds before touching a byte, and the
 * first failed check throws, so a caller gets the whole list or none of it.
 */
#include "ResourceForkReader.h"

#include <stdexcept>

namespace resource_fork_reader {
namespace {

void Expect(bool condition, const std::string& message) {
  if (!condition) throw std::runtime_error(message);
}

// Big-endian reads at absolute offsets, each checked against the end of the file.
class File {
 public:
  explicit File(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  std::uint32_t Read(std::size_t at, int width, const std::string& what) const {
    // The order matters: sizes are unsigned, so size() - at would wrap to a huge number if at were
    // past the end.
    Expect(at <= bytes_.size() && bytes_.size() - at >= static_cast<std::size_t>(width),
           what + " lies outside the file");
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i) value = value << 8 | bytes_[at + static_cast<std::size_t>(i)];
    return value;
  }
  std::vector<std::uint8_t> Slice(std::size_t at, std::size_t count,
                                  const std::string& what) const {
    Expect(at <= bytes_.size() && bytes_.size() - at >= count, what + " lies outside the file");
    return {bytes_.begin() + static_cast<std::ptrdiff_t>(at),
            bytes_.begin() + static_cast<std::ptrdiff_t>(at + count)};
  }
  std::size_t size() const { return bytes_.size(); }

 private:
  // Only a reference, so the vector must outlive this object.
  const std::vector<std::uint8_t>& bytes_;
};

std::string CodeText(std::uint32_t code) {
  return {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
          static_cast<char>(code >> 8), static_cast<char>(code)};
}

}  // namespace

std::vector<Resource> ReadResourceFork(const std::vector<std::uint8_t>& bytes) {
  const File file(bytes);
  const std::uint32_t data_offset = file.Read(0, 4, "the header");
  const std::uint32_t map_offset = file.Read(4, 4, "the header");
  const std::uint32_t data_length = file.Read(8, 4, "the header");
  const std::uint32_t map_length = file.Read(12, 4, "the header");
  // Widened to size_t before adding, so that where size_t is 64 bits a large offset and length
  // cannot wrap and pass the check.
  Expect(data_offset >= 16 && std::size_t{data_offset} + data_length <= map_offset,
         "the data area overlaps the header or the map");
  Expect(std::size_t{map_offset} + map_length == file.size(), "the map does not end the file");

  // Both list offsets are stored relative to the start of the map, not of the file.
  const std::uint32_t type_list = map_offset + file.Read(map_offset + 24, 2, "the map");
  const std::uint32_t name_list = map_offset + file.Read(map_offset + 26, 2, "the map");
  Expect(type_list < name_list && name_list <= file.size(), "the map's list offsets disagree");

  std::vector<Resource> resources;
  // Counts are stored less one, here and in each type entry: a stored 0 means one.
  const std::uint32_t type_count = file.Read(type_list, 2, "the type list") + 1;
  for (std::uint32_t t = 0; t < type_count; ++t) {
    const std::size_t entry = type_list + 2 + 8 * std::size_t{t};
    const std::string type = CodeText(file.Read(entry, 4, "a type entry"));
    const std::uint32_t count = file.Read(entry + 4, 2, "a type entry") + 1;
    // Counted from the start of the type list, not from this entry.
    const std::size_t references = type_list + file.Read(entry + 6, 2, "a type entry");
    for (std::uint32_t r = 0; r < count; ++r) {
      const std::size_t reference = references + 12 * std::size_t{r};
      Expect(reference + 12 <= name_list, "a reference of '" + type + "' runs into the name list");
      Resource resource;
      resource.type = type;
      // Ids are signed: stored 0xFFFF becomes -1.
      resource.id = static_cast<std::int16_t>(file.Read(reference, 2, "a reference"));
      resource.has_name = file.Read(reference + 2, 2, "a reference") != 0xFFFF;
      resource.attributes = static_cast<std::uint8_t>(file.Read(reference + 4, 1, "a reference"));
      // The three bytes after the attributes count from the data area. With data_offset 256 and a
      // stored 16, the length is at 272 and the data starts at 276.
      const std::size_t at = data_offset + file.Read(reference + 5, 3, "a reference");
      const std::uint32_t length = file.Read(at, 4, "a resource's length");
      Expect(at + 4 + length <= std::size_t{data_offset} + data_length,
             "resource '" + type + "' " + std::to_string(resource.id) + " runs past the data area");
      resource.data = file.Slice(at + 4, length, "a resource's data");
      resources.push_back(std::move(resource));
    }
  }
  return resources;
}

}  // namespace resource_fork_reader
