// Damaged image files as the map and as the input: truncated or overwritten EXR, TIFF and PNG;
// and damaged maps given to inspect, convert and invert.
// Each run either renders (a damaged body may still decode) or stops with one clear line naming
// the file and exit code 1; it never crashes and never leaves a file under the output's name.
#include <fstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "ToolErrorLine.h"
#include "ToolRunner.h"

namespace pelliwog_test {
namespace {

using OIIO::TypeDesc;

enum class Damage { kHalfTruncated, kHeaderOnly, kEmpty, kGarbledHeader, kGarbledBody };
enum class Role { kMap, kInput };

struct DamageCase {
  std::string name;
  const char* extension;
  TypeDesc type;
  Damage damage;
  Role role;
};

const int kMapWidth = 12, kMapHeight = 9, kInputWidth = 7, kInputHeight = 5;

std::vector<char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Overwrite(std::vector<char>& bytes, std::size_t from, std::size_t count) {
  for (std::size_t i = from; i < from + count && i < bytes.size(); ++i) bytes[i] = '\xff';
}

void DamageFile(const std::string& path, Damage damage) {
  std::vector<char> bytes = ReadBytes(path);
  switch (damage) {
    case Damage::kHalfTruncated:
      bytes.resize(bytes.size() / 2);
      break;
    case Damage::kHeaderOnly:
      bytes.resize(24);
      break;
    case Damage::kEmpty:
      bytes.clear();
      break;
    case Damage::kGarbledHeader:
      Overwrite(bytes, 4, 48);  // past the first four magic bytes, over the header fields
      break;
    case Damage::kGarbledBody:
      Overwrite(bytes, bytes.size() / 2, bytes.size() / 4);
      break;
  }
  WriteBytes(path, bytes);
}

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedFiles : public CliTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFiles, StopWithOneClearLineOrRender) {
  const DamageCase& c = GetParam();
  const headless::Depth depth = c.type == TypeDesc::UINT8    ? headless::Depth::k8
                                : c.type == TypeDesc::UINT16 ? headless::Depth::k16
                                                             : headless::Depth::k32;
  const std::string map = Path(std::string("map.") + c.extension);
  const std::string input = Path(std::string("input.") + c.extension);
  WriteFile(*MakeMap(kMapWidth, kMapHeight, depth), map, c.type);
  WriteFile(*MakeInput(kInputWidth, kInputHeight, depth), input, c.type);
  const std::string damaged = c.role == Role::kMap ? map : input;
  DamageFile(damaged, c.damage);
  const std::string output = Path(std::string("out.") + c.extension);

  const ToolResult run = RunTool({"distort", "--map", map, "--input", input, "-o", output});
  ASSERT_EQ(run.signal, 0) << "the tool died: " << run.err;
  if (run.exit_code == 0) {
    // Only a damaged body may still decode; a cut or garbled file must be refused.
    EXPECT_EQ(c.damage, Damage::kGarbledBody) << "accepted a damaged file";
    const FileSamples written = ReadFile(output);
    EXPECT_EQ(written.width, kMapWidth);
    EXPECT_EQ(written.height, kMapHeight);
  } else {
    EXPECT_TRUE(StoppedWithOneErrorAbout(run, damaged + ": "));
    // Nothing else: no line of the image library's own stands before the tool's.
    EXPECT_EQ(run.err.find('\n') + 1, run.err.size()) << run.err;
  }
  // No partial output and no temporary file: only the two inputs, and a whole output if any.
  for (const std::string& name : FilesInFolder()) {
    EXPECT_TRUE(name.rfind("map.", 0) == 0 || name.rfind("input.", 0) == 0 ||
                (run.exit_code == 0 && name.rfind("out.", 0) == 0))
        << "left behind: " << name;
  }
}

std::vector<DamageCase> AllDamageCases() {
  const struct {
    const char* name;
    const char* extension;
    TypeDesc type;
  } formats[] = {{"Exr", "exr", TypeDesc::FLOAT},
                 {"Tiff", "tif", TypeDesc::UINT16},
                 {"Png", "png", TypeDesc::UINT8}};
  const struct {
    const char* name;
    Damage damage;
  } damages[] = {{"HalfTruncated", Damage::kHalfTruncated},
                 {"HeaderOnly", Damage::kHeaderOnly},
                 {"Empty", Damage::kEmpty},
                 {"GarbledHeader", Damage::kGarbledHeader},
                 {"GarbledBody", Damage::kGarbledBody}};
  std::vector<DamageCase> cases;
  for (const auto& format : formats) {
    for (const auto& damage : damages) {
      for (const Role role : {Role::kMap, Role::kInput}) {
        cases.push_back(
            {std::string(format.name) + damage.name + (role == Role::kMap ? "Map" : "Input"),
             format.extension, format.type, damage.damage, role});
      }
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFiles, testing::ValuesIn(AllDamageCases()),
                         [](const auto& info) { return info.param.name; });

// The map commands read maps as distort does; what matters is that they stop as cleanly.
struct MapCommandCase {
  std::string name;
  std::vector<std::string> command;  // before the map's name
  Damage damage;
};

void PrintTo(const MapCommandCase& c, std::ostream* os) { *os << c.name; }

class DamagedMaps : public CliTest, public testing::WithParamInterface<MapCommandCase> {};

TEST_P(DamagedMaps, StopWithOneClearLineAndWriteNothing) {
  const std::string map = Path("map.exr");
  WriteFile(*MakeMap(kMapWidth, kMapHeight, headless::Depth::k32), map, TypeDesc::FLOAT);
  DamageFile(map, GetParam().damage);
  std::vector<std::string> args = GetParam().command;
  args.insert(args.end(), {map, "-o", Path("out.exr")});
  if (args[0] == "inspect") args.resize(2);

  const ToolResult run = RunTool(args);
  EXPECT_TRUE(StoppedWithOneErrorAbout(run, map + ": "));
  EXPECT_EQ(run.err.find('\n') + 1, run.err.size()) << run.err;
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"map.exr"});
}

INSTANTIATE_TEST_SUITE_P(
    Commands, DamagedMaps,
    testing::Values(MapCommandCase{"InspectTruncated", {"inspect"}, Damage::kHalfTruncated},
                    MapCommandCase{"InspectGarbled", {"inspect"}, Damage::kGarbledHeader},
                    MapCommandCase{"ConvertTruncated", {"convert"}, Damage::kHalfTruncated},
                    MapCommandCase{
                        "ConvertFromPixelsEmpty", {"convert", "--from-pixels"}, Damage::kEmpty},
                    MapCommandCase{"InvertTruncated", {"invert"}, Damage::kHalfTruncated},
                    MapCommandCase{"InvertGarbled", {"invert"}, Damage::kGarbledHeader}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pelliwog_test
