// The built Pelliwog.aex read as a file, as the host's plug-in scan reads it: its export table,
// its import table and its resources; that it ships stripped, naming the debug file beside it;
// then the description it carries against what the same file reports once the headless host has
// loaded it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "ExpectedPipl.h"
#include "ModuleAgreement.h"
#include "PeFile.h"
#include "PiplReader.h"
#include "TestFiles.h"
#include "headless/Host.h"

namespace {

using pe_file::Resource;

const pe_file::PeFile& Aex() {
  static const pe_file::PeFile file =
      pe_file::ReadPeFile(test_files::ReadBytes(PELLIWOG_MODULE_PATH));
  return file;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// DLLs that every supported Windows has; a module needing the MinGW runtime DLLs
// (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll) would fail to load in the host.
bool ComesWithWindows(const std::string& dll) {
  static const char* const kSystemDlls[] = {"kernel32.dll", "msvcrt.dll",   "ucrtbase.dll",
                                            "user32.dll",   "advapi32.dll", "ntdll.dll"};
  const std::string name = Lower(dll);
  return std::find(std::begin(kSystemDlls), std::end(kSystemDlls), name) != std::end(kSystemDlls) ||
         name.rfind("api-ms-win-crt-", 0) == 0;
}

TEST(PelliwogAex, ExportsExactlyTheTwoEntryPointsUndecorated) {
  EXPECT_THAT(Aex().exports, ::testing::ElementsAre("EffectMain", "PluginDataEntryFunction2"));
}

TEST(PelliwogAex, ImportsOnlyDllsThatComeWithWindows) {
  EXPECT_FALSE(Aex().imported_dlls.empty());
  for (const std::string& dll : Aex().imported_dlls) {
    EXPECT_TRUE(ComesWithWindows(dll)) << "imports " << dll;
  }
}

TEST(PelliwogAex, CarriesTheDescriptionAndTheManifestOnly) {
  const std::vector<Resource>& resources = Aex().resources;
  ASSERT_EQ(resources.size(), 2u);
  // Named types sort before numbered ones in the resource directory.
  EXPECT_EQ(resources[0].type.name, "PIPL");
  EXPECT_EQ(resources[0].name.name, "");
  EXPECT_EQ(resources[0].name.id, 16000u);
  EXPECT_EQ(resources[0].language, 1033u);
  EXPECT_EQ(resources[1].type.name, "");
  EXPECT_EQ(resources[1].type.id, 24u);  // RT_MANIFEST
  EXPECT_EQ(resources[1].name.id, 2u);   // the manifest id of a DLL
  EXPECT_EQ(resources[1].language, 1033u);
}

TEST(PelliwogAex, DescriptionResourceMatchesTheLayoutByteForByte) {
  ASSERT_FALSE(Aex().resources.empty());
  const std::vector<std::uint8_t>& pipl = Aex().resources[0].data;
  EXPECT_EQ(pipl.size(), expected_pipl::kSize);
  EXPECT_EQ(test_files::HexDump(pipl), test_files::HexDump(expected_pipl::kWindows));
}

TEST(PelliwogAex, ManifestRequestsExecutionAsInvoker) {
  ASSERT_EQ(Aex().resources.size(), 2u);
  const std::vector<std::uint8_t>& data = Aex().resources[1].data;
  const std::string manifest(data.begin(), data.end());
  EXPECT_EQ(manifest.rfind("<?xml", 0), 0u);
  EXPECT_THAT(manifest, ::testing::HasSubstr("<requestedExecutionLevel level=\"asInvoker\""));
}

const pe_file::Section* FindSection(const pe_file::PeSections& file, const std::string& name) {
  for (const pe_file::Section& section : file.sections) {
    if (section.name == name) return &section;
  }
  return nullptr;
}

// The CRC-32 of zlib and PNG (reflected, polynomial 0xEDB88320), which .gnu_debuglink carries.
std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

TEST(PelliwogAex, CarriesNoSymbolsOrDebugInformation) {
  const pe_file::PeSections file =
      pe_file::ReadPeSections(test_files::ReadBytes(PELLIWOG_MODULE_PATH));
  EXPECT_EQ(file.symbol_count, 0u);
  for (const pe_file::Section& section : file.sections) {
    EXPECT_NE(section.name.rfind(".debug", 0), 0u) << "carries " << section.name;
  }
}

// A stale or foreign debug file would give a debugger the wrong source lines: the checksum the
// module carries must be the one of the file built with it.
TEST(PelliwogAex, NamesTheDebugFileBesideItByNameAndChecksum) {
  const pe_file::PeSections module =
      pe_file::ReadPeSections(test_files::ReadBytes(PELLIWOG_MODULE_PATH));
  const pe_file::Section* link = FindSection(module, ".gnu_debuglink");
  ASSERT_NE(link, nullptr) << "no .gnu_debuglink section";
  // The file's name, a zero, zeros up to a multiple of four, then its CRC-32, little-endian.
  const std::vector<std::uint8_t>& data = link->data;
  const auto name_end = std::find(data.begin(), data.end(), 0);
  const std::string name(data.begin(), name_end);
  EXPECT_EQ(name, "Pelliwog.aex.debug");
  const std::size_t crc_at = (name.size() + 4) / 4 * 4;
  ASSERT_EQ(data.size(), crc_at + 4);
  const std::uint32_t stored = std::uint32_t{data[crc_at]} | std::uint32_t{data[crc_at + 1]} << 8 |
                               std::uint32_t{data[crc_at + 2]} << 16 |
                               std::uint32_t{data[crc_at + 3]} << 24;

  const std::vector<std::uint8_t> debug = test_files::ReadBytes(PELLIWOG_MODULE_PATH ".debug");
  EXPECT_EQ(stored, Crc32(debug));
  const pe_file::PeSections debug_file = pe_file::ReadPeSections(debug);
  EXPECT_GT(debug_file.symbol_count, 0u);
  const pe_file::Section* info = FindSection(debug_file, ".debug_info");
  ASSERT_NE(info, nullptr) << "the debug file has no .debug_info";
  EXPECT_FALSE(info->data.empty());
}

class LoadedAex : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Aex().resources.empty());
    pipl_ = pipl_reader::ReadPipl(Aex().resources[0].data, pipl_reader::Layout::kWindows);
    std::string error;
    host_ = headless::Host::Load(PELLIWOG_MODULE_PATH, &error);
    ASSERT_TRUE(host_) << error;
  }

  std::vector<pipl_reader::Property> pipl_;
  std::unique_ptr<headless::Host> host_;
};

TEST_F(LoadedAex, RegistersWhatItsDescriptionSays) {
  module_agreement::ExpectRegistrationAgrees(pipl_, host_->registration(), {"wa64", "8664"});
}

TEST_F(LoadedAex, DeclaresAtGlobalSetupWhatItsDescriptionSays) {
  ASSERT_EQ(host_->GlobalSetup(), PF_Err_NONE);
  module_agreement::ExpectGlobalSetupAgrees(pipl_, host_->last_out_data());
}

}  // namespace
