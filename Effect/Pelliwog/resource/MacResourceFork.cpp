#include "MacResourceFork.h"

#include "ByteWriter.h"

namespace pelliwog_resource {
namespace {

constexpr std::uint32_t kHeaderAreaSize = 256;  // 16 bytes of header, 240 reserved
constexpr std::uint16_t kTypeListOffset = 28;   // header copy, next map, file ref, attributes,
                                                // and the two list offsets
constexpr std::uint16_t kTypeEntrySize = 8;
constexpr std::uint16_t kReferenceSize = 12;
constexpr std::uint16_t kNoName = 0xFFFF;

struct TypeGroup {
  std::uint32_t type;
  std::vector<std::size_t> members;  // indices into the resource list
};

std::vector<TypeGroup> GroupByType(const std::vector<MacResource>& resources) {
  std::vector<TypeGroup> groups;
  for (std::size_t i = 0; i < resources.size(); ++i) {
    auto group = groups.begin();
    while (group != groups.end() && group->type != resources[i].type) ++group;
    if (group == groups.end())
      group = groups.insert(groups.end(), TypeGroup{resources[i].type, {}});
    group->members.push_back(i);
  }
  return groups;
}

void WriteHeader(ByteWriter& out, std::uint32_t data_length, std::uint32_t map_length) {
  out.U32(kHeaderAreaSize);
  out.U32(kHeaderAreaSize + data_length);
  out.U32(data_length);
  out.U32(map_length);
}

}  // namespace

std::vector<std::uint8_t> EncodeResourceFork(const std::vector<MacResource>& resources) {
  std::vector<std::uint32_t> data_offsets;
  ByteWriter data(ByteOrder::kBig);
  for (const MacResource& resource : resources) {
    data_offsets.push_back(static_cast<std::uint32_t>(data.size()));
    data.U32(static_cast<std::uint32_t>(resource.data.size()));
    data.Bytes(resource.data);
  }

  const std::vector<TypeGroup> groups = GroupByType(resources);
  // The type list is its count word, one entry per type, then every reference list.
  const auto type_list_size = static_cast<std::uint16_t>(2 + kTypeEntrySize * groups.size() +
                                                         kReferenceSize * resources.size());
  const std::uint16_t name_list_offset = kTypeListOffset + type_list_size;
  const std::uint32_t map_length = name_list_offset;  // the name list is empty

  ByteWriter out(ByteOrder::kBig);
  WriteHeader(out, static_cast<std::uint32_t>(data.size()), map_length);
  out.Zeros(kHeaderAreaSize - out.size());
  out.Bytes(data.bytes());

  WriteHeader(out, static_cast<std::uint32_t>(data.size()), map_length);
  out.U32(0);  // handle to the next map, filled in by the Resource Manager
  out.U16(0);  // file reference number, likewise
  out.U16(0);  // file attributes
  out.U16(kTypeListOffset);
  out.U16(name_list_offset);

  out.U16(static_cast<std::uint16_t>(groups.size() - 1));
  auto reference_list_offset = static_cast<std::uint16_t>(2 + kTypeEntrySize * groups.size());
  for (const TypeGroup& group : groups) {
    out.U32(group.type);
    out.U16(static_cast<std::uint16_t>(group.members.size() - 1));
    out.U16(reference_list_offset);
    reference_list_offset += static_cast<std::uint16_t>(kReferenceSize * group.members.size());
  }
  for (const TypeGroup& group : groups) {
    for (std::size_t index : group.members) {
      out.U16(static_cast<std::uint16_t>(resources[index].id));
      out.U16(kNoName);
      out.U8(0);  // attributes
      out.U24(data_offsets[index]);
      out.U32(0);  // handle, filled in by the Resource Manager
    }
  }
  return out.bytes();
}

}  // namespace pelliwog_resource
