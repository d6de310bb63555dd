// Reads the parts of a PE file (a Windows DLL or program) that the module's tests look at: the
// exported names, the imported DLLs and the resources with their bytes; the sections and the
// symbol count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pe_file {

// One level of a resource's address: a name (type "PIPL") or a number (id 16000).
struct ResourceKey {
  std::string name;  // empty when the level is a number
  std::uint32_t id = 0;
};

struct Resource {
  ResourceKey type;
  ResourceKey name;
  std::uint32_t language = 0;
  std::vector<std::uint8_t> data;
};

struct PeFile {
  std::vector<std::string> exports;        // in the export table's order (sorted by name)
  std::vector<std::string> imported_dlls;  // as the import table spells them
  std::vector<Resource> resources;         // depth-first over type, name, language
};

// Throws std::runtime_error naming the structure that does not fit in the file.
PeFile ReadPeFile(const std::vector<std::uint8_t>& bytes);

struct Section {
  std::string name;                // long names ("/4") looked up in the COFF string table
  std::vector<std::uint8_t> data;  // the bytes it holds in the file, without the padding
};

// What shows whether a file is stripped. Reads the debug file that `objcopy --only-keep-debug`
// writes too, whose code and data sections hold no bytes.
struct PeSections {
  std::uint32_t symbol_count = 0;  // entries of the COFF symbol table
  std::vector<Section> sections;
};

// Throws std::runtime_error as ReadPeFile does.
PeSections ReadPeSections(const std::vector<std::uint8_t>& bytes);

}  // namespace pe_file
