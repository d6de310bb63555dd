/*
 * Parses a PE image held in memory into the lists declared in the header. Both public readers
 * first build an `Image`, whose constructor checks the signatures and loads the section table;
 * everything later depends on that table to turn addresses in the loaded image into offsets in the
 * file. Exports, imports and resources are then found through the data directories, while the
 * section reader goes straight through the section table. File bytes are fetched through
 * bounds-checked reads, so a truncated or inconsistent file ends in an exception that names the
 * structure being read.
 */
#include "PeFile.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace pe_file {
namespace {

constexpr std::uint16_t kPe32PlusMagic = 0x20B;
constexpr std::size_t kExportDirectory = 0;
constexpr std::size_t kImportDirectory = 1;
constexpr std::size_t kResourceDirectory = 2;
// In a resource entry this bit tells a name from a number and a subdirectory from a leaf; the
// other 31 bits are the offset.
constexpr std::uint32_t kHighBit = 0x80000000u;

struct SectionHeader {
  std::string short_name;  // the header's 8 bytes, up to the first zero
  std::uint32_t virtual_address;
  std::uint32_t virtual_size;
  std::uint32_t raw_size;
  std::uint32_t raw_offset;
};

// Keeps a reference to the caller's bytes rather than a copy, so the vector must outlive the image
// and stay unmodified.
class Image {
 public:
  explicit Image(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {
    if (U16(0, "the DOS header") != 0x5A4D) throw std::runtime_error("no 'MZ' signature");
    // The DOS header stores the file offset of the PE signature at 0x3C; the COFF header follows
    // the signature's 4 bytes.
    const std::uint32_t pe = U32(0x3C, "the DOS header");
    if (U32(pe, "the PE signature") != 0x4550) throw std::runtime_error("no 'PE' signature");
    const std::size_t coff = pe + 4;
    const std::uint16_t section_count = U16(coff + 2, "the COFF header");
    symbol_table_ = U32(coff + 8, "the COFF header");
    symbol_count_ = U32(coff + 12, "the COFF header");
    const std::uint16_t optional_size = U16(coff + 16, "the COFF header");
    optional_ = coff + 20;
    // The fixed offsets 108 and 112 used below hold for the PE32+ layout only, so the magic is
    // checked before either is read.
    if (U16(optional_, "the optional header") != kPe32PlusMagic) {
      throw std::runtime_error("not a 64-bit (PE32+) image");
    }
    directory_count_ = U32(optional_ + 108, "the optional header");
    // The section table starts where the optional header ends by its recorded size, which varies
    // with the number of data directories.
    const std::size_t section_table = optional_ + optional_size;
    for (std::size_t i = 0; i < section_count; ++i) {
      const std::size_t entry = section_table + 40 * i;
      // A name that fills all 8 bytes has no terminating zero, so it is cut out by length first
      // and then searched for a zero.
      const std::vector<std::uint8_t> name = Bytes(entry, 8, "a section header");
      sections_.push_back({std::string(name.begin(), std::find(name.begin(), name.end(), 0)),
                           U32(entry + 12, "a section header"), U32(entry + 8, "a section header"),
                           U32(entry + 16, "a section header"),
                           U32(entry + 20, "a section header")});
    }
  }

  std::uint32_t symbol_count() const { return symbol_count_; }
  const std::vector<SectionHeader>& sections() const { return sections_; }

  // A name of more than 8 characters is "/" and its offset in the string table, which follows
  // the symbol table.
  std::string SectionName(const SectionHeader& section) const {
    if (section.short_name.empty() || section.short_name[0] != '/') return section.short_name;
    // Symbol records are 18 bytes each. Offsets count from the start of the string table,
    // including its own 4-byte size field, so "/4" is the first string in it.
    const std::size_t strings = std::size_t{symbol_table_} + 18 * std::size_t{symbol_count_};
    return CString(strings + std::stoul(section.short_name.substr(1)), "a section's long name");
  }

  // The data directory's address, or 0 when the image has none.
  std::uint32_t DirectoryRva(std::size_t index) const {
    // Slots past the recorded count are not part of the header; with a count of 2, the resource
    // directory (index 2) is reported as absent.
    if (index >= directory_count_) return 0;
    return U32(optional_ + 112 + 8 * index, "the data directories");
  }

  // Turns an address relative to the image base into a file offset. With a section at address
  // 0x1000 and raw offset 0x400, address 0x1010 gives 0x410. The start is compared before
  // subtracting, so the unsigned difference cannot wrap.
  std::size_t Offset(std::uint32_t rva) const {
    for (const SectionHeader& s : sections_) {
      const std::uint32_t extent = s.virtual_size > s.raw_size ? s.virtual_size : s.raw_size;
      if (rva >= s.virtual_address && rva - s.virtual_address < extent) {
        return std::size_t{s.raw_offset} + (rva - s.virtual_address);
      }
    }
    throw std::runtime_error("address " + std::to_string(rva) + " lies in no section");
  }

  std::uint16_t U16(std::size_t at, const char* what) const {
    return static_cast<std::uint16_t>(Read(at, 2, what));
  }
  std::uint32_t U32(std::size_t at, const char* what) const { return Read(at, 4, what); }

  // Without a terminating zero the loop runs to the end of the file, where Read throws.
  std::string CString(std::size_t at, const char* what) const {
    std::string text;
    for (;; ++at) {
      const auto c = static_cast<char>(Read(at, 1, what));
      if (c == 0) return text;
      text += c;
    }
  }

  std::vector<std::uint8_t> Bytes(std::size_t at, std::size_t count, const char* what) const {
    Check(at, count, what);
    return {bytes_.begin() + static_cast<std::ptrdiff_t>(at),
            bytes_.begin() + static_cast<std::ptrdiff_t>(at + count)};
  }

 private:
  void Check(std::size_t at, std::size_t count, const char* what) const {
    // Written as a subtraction guarded by the first test, because `at + count` could wrap for a
    // huge offset and pass.
    if (at > bytes_.size() || bytes_.size() - at < count) {
      throw std::runtime_error(std::string(what) + " lies outside the file");
    }
  }
  std::uint32_t Read(std::size_t at, int width, const char* what) const {
    Check(at, static_cast<std::size_t>(width), what);
    std::uint32_t value = 0;
    // Goes from the last byte to the first because PE fields are little-endian: the bytes 4D 5A
    // give 0x5A4D. The width may be at most 4, the size of the result.
    for (int i = width - 1; i >= 0; --i)
      value = value << 8 | bytes_[at + static_cast<std::size_t>(i)];
    return value;
  }

  const std::vector<std::uint8_t>& bytes_;
  std::size_t optional_ = 0;
  std::uint32_t directory_count_ = 0;
  std::uint32_t symbol_table_ = 0;
  std::uint32_t symbol_count_ = 0;
  std::vector<SectionHeader> sections_;
};

// Offset 24 holds the number of names and offset 32 the address of the table of name addresses, so
// functions exported by ordinal alone do not appear.
std::vector<std::string> ReadExports(const Image& image) {
  const std::uint32_t rva = image.DirectoryRva(kExportDirectory);
  if (rva == 0) return {};
  const std::size_t directory = image.Offset(rva);
  const std::uint32_t count = image.U32(directory + 24, "the export directory");
  const std::size_t names = image.Offset(image.U32(directory + 32, "the export directory"));
  std::vector<std::string> exports;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t name = image.U32(names + 4 * std::size_t{i}, "the export name table");
    exports.push_back(image.CString(image.Offset(name), "an export name"));
  }
  return exports;
}

std::vector<std::string> ReadImportedDlls(const Image& image) {
  const std::uint32_t rva = image.DirectoryRva(kImportDirectory);
  if (rva == 0) return {};
  std::vector<std::string> dlls;
  // Descriptors of 20 bytes each, ended by one of zeros.
  for (std::size_t entry = image.Offset(rva);; entry += 20) {
    const std::uint32_t name = image.U32(entry + 12, "an import descriptor");
    // Only the name field is tested for the end of the list; if no descriptor has a zero there,
    // reading on ends in an exception.
    if (name == 0) return dlls;
    dlls.push_back(image.CString(image.Offset(name), "an imported DLL's name"));
  }
}

// `base` is the file offset of the root directory. Offsets inside the tree count from it, except
// that a data entry gives its bytes by image address, which has to go through Image::Offset.
class ResourceTree {
 public:
  ResourceTree(const Image& image, std::size_t base) : image_(image), base_(base) {}

  // Expects exactly three levels and appends to `out` in the file's own order. The fixed nesting
  // also means that a directory pointing back at itself cannot cause endless recursion.
  void Walk(std::vector<Resource>* out) const {
    for (const Entry& type : Entries(base_)) {
      for (const Entry& name : Entries(Subdirectory(type))) {
        for (const Entry& language : Entries(Subdirectory(name))) {
          if (language.target & kHighBit) throw std::runtime_error("a fourth resource level");
          const std::size_t leaf = base_ + language.target;
          const std::uint32_t data_rva = image_.U32(leaf, "a resource data entry");
          const std::uint32_t size = image_.U32(leaf + 4, "a resource data entry");
          out->push_back({type.key, name.key, language.key.id,
                          image_.Bytes(image_.Offset(data_rva), size, "a resource's data")});
        }
      }
    }
  }

 private:
  struct Entry {
    ResourceKey key;
    std::uint32_t target;  // high bit: a subdirectory; offsets from the section's start
  };

  // Used for the type and name levels, where an entry must lead to another directory; the flag bit
  // is stripped before the offset is added.
  std::size_t Subdirectory(const Entry& entry) const {
    if (!(entry.target & kHighBit)) throw std::runtime_error("a resource leaf above its level");
    return base_ + (entry.target & ~kHighBit);
  }

  std::vector<Entry> Entries(std::size_t directory) const {
    // Named and numbered entries are counted separately but lie in one array, after the 16-byte
    // directory header, at 8 bytes each.
    const std::size_t count = std::size_t{image_.U16(directory + 12, "a resource directory")} +
                              image_.U16(directory + 14, "a resource directory");
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = directory + 16 + 8 * i;
      const std::uint32_t name = image_.U32(at, "a resource entry");
      Entry entry{{}, image_.U32(at + 4, "a resource entry")};
      if (name & kHighBit) {
        entry.key.name = Utf16Name(base_ + (name & ~kHighBit));
      } else {
        entry.key.id = name;
      }
      entries.push_back(entry);
    }
    return entries;
  }

  // A 16-bit length, then UTF-16 characters; resource type names are ASCII.
  std::string Utf16Name(std::size_t at) const {
    const std::uint16_t length = image_.U16(at, "a resource name");
    std::string name;
    for (std::size_t i = 0; i < length; ++i) {
      const std::uint16_t c = image_.U16(at + 2 + 2 * i, "a resource name");
      // One output character per 16-bit unit, so the length is kept, but different non-ASCII names
      // can come out equal.
      name += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return name;
  }

  const Image& image_;
  std::size_t base_;
};

}  // namespace

PeFile ReadPeFile(const std::vector<std::uint8_t>& bytes) {
  const Image image(bytes);
  PeFile file;
  file.exports = ReadExports(image);
  file.imported_dlls = ReadImportedDlls(image);
  const std::uint32_t resources = image.DirectoryRva(kResourceDirectory);
  if (resources != 0) ResourceTree(image, image.Offset(resources)).Walk(&file.resources);
  return file;
}

PeSections ReadPeSections(const std::vector<std::uint8_t>& bytes) {
  const Image image(bytes);
  PeSections file;
  file.symbol_count = image.symbol_count();
  for (const SectionHeader& header : image.sections()) {
    Section section{image.SectionName(header), {}};
    // The raw size is padded to the file alignment; the virtual size is the section's own.
    const std::uint32_t size = header.virtual_size != 0 && header.virtual_size < header.raw_size
                                   ? header.virtual_size
                                   : header.raw_size;
    // A section with a virtual size of 0x1234 and a raw size of 0x1400 yields 0x1234 bytes; a zero
    // or larger virtual size yields the raw size. A raw offset of zero means the file holds no
    // bytes for the section, so its data stays empty, though it is still listed.
    if (header.raw_offset != 0) section.data = image.Bytes(header.raw_offset, size, "a section");
    file.sections.push_back(std::move(section));
  }
  return file;
}

}  // namespace pe_file
