/*
 * Builds test worlds from per-pixel formulas, moves them to and from image files through
 * OpenImageIO, and gives end-to-end tests a scratch folder and a loaded host. A world is flattened
 * by ExpectedSamples into RGBA doubles in the file's scale; WriteFile stores exactly those,
 * ReadFile returns a file's samples in the same layout, and SameSamples compares the two. Depth is
 * a runtime value, so a switch picks the pixel type before the templated helpers run. CliTest
 * loads the host once per suite, and it must have passed global and then parameter setup before
 * Reference renders with it.
 */
#include "CliTestSupport.h"

#include <Imath/half.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "ToolRunner.h"
#include "files/DepthConversion.h"

namespace pelliwog_test {

namespace fs = std::filesystem;

// One static shared by every fixture derived from CliTest: SetUpTestSuite fills it and
// TearDownTestSuite empties it, so a test must not keep a pointer to the host beyond its suite.
std::unique_ptr<headless::Host> CliTest::host_;

namespace {

// Normalised values, 1.0 being full scale. Alpha comes first, as in the PF pixel structs, and the
// generators fill this by position, so the order of the members matters.
struct Channels {
  double alpha, red, green, blue;
};

// Declared without a body: only the three specialisations below exist, so a new pixel type needs
// its own before it can be filled.
template <class Pixel>
void Store(Pixel* pixel, const Channels& c, bool half_precision);

// Integer pixels have no half form, so the flag is ignored here and in the 16-bit version.
template <>
void Store(PF_Pixel* pixel, const Channels& c, bool) {
  const auto to8 = [](double v) { return pelliwog::World8FromNormalised(v); };
  *pixel = PF_Pixel{to8(c.alpha), to8(c.red), to8(c.green), to8(c.blue)};
}
template <>
void Store(PF_Pixel16* pixel, const Channels& c, bool) {
  const auto to16 = [](double v) { return pelliwog::World16FromNormalised(v); };
  *pixel = PF_Pixel16{to16(c.alpha), to16(c.red), to16(c.green), to16(c.blue)};
}
template <>
void Store(PF_PixelFloat* pixel, const Channels& c, bool half_precision) {
  // With half_precision the value is rounded to the nearest half and widened again, so a HALF file
  // can hold the world's value exactly and a comparison after reading needs no tolerance.
  const auto to32 = [&](double v) {
    const float value = static_cast<float>(v);
    return half_precision ? static_cast<float>(Imath::half(value)) : value;
  };
  *pixel = PF_PixelFloat{to32(c.alpha), to32(c.red), to32(c.green), to32(c.blue)};
}

template <class Pixel, class Generator>
void FillAs(headless::World* world, bool half_precision, Generator generator) {
  for (int y = 0; y < world->height(); ++y) {
    Pixel* row = world->row<Pixel>(y);
    for (int x = 0; x < world->width(); ++x) Store(&row[x], generator(x, y), half_precision);
  }
}

// Turns the runtime depth into a pixel type. The type given to FillAs must match the depth the
// world was created with, because rows are accessed as that type.
template <class Generator>
std::unique_ptr<headless::World> Make(int width, int height, headless::Depth depth,
                                      bool half_precision, Generator generator) {
  auto world = std::make_unique<headless::World>(width, height, depth);
  switch (depth) {
    case headless::Depth::k8:
      FillAs<PF_Pixel>(world.get(), half_precision, generator);
      break;
    case headless::Depth::k16:
      FillAs<PF_Pixel16>(world.get(), half_precision, generator);
      break;
    case headless::Depth::k32:
      FillAs<PF_PixelFloat>(world.get(), half_precision, generator);
      break;
  }
  return world;
}

// The file samples of one world pixel, RGBA.
void Samples(const PF_Pixel& p, double* out) {
  const double values[4] = {double(p.red), double(p.green), double(p.blue), double(p.alpha)};
  std::copy(values, values + 4, out);
}
// A 16-bit world has full scale 32768 and a file 65535, so the values are rescaled here: 16384
// becomes 32768 and 32768 becomes 65535. The 8-bit and float versions need no scaling.
void Samples(const PF_Pixel16& p, double* out) {
  const double values[4] = {
      double(pelliwog::File16FromWorld16(p.red)), double(pelliwog::File16FromWorld16(p.green)),
      double(pelliwog::File16FromWorld16(p.blue)), double(pelliwog::File16FromWorld16(p.alpha))};
  std::copy(values, values + 4, out);
}
void Samples(const PF_PixelFloat& p, double* out) {
  const double values[4] = {p.red, p.green, p.blue, p.alpha};
  std::copy(values, values + 4, out);
}

template <class Pixel>
std::vector<double> SamplesOf(const headless::World& world, int channels) {
  std::vector<double> samples;
  for (int y = 0; y < world.height(); ++y) {
    const Pixel* row = world.row<Pixel>(y);
    for (int x = 0; x < world.width(); ++x) {
      double pixel[4];
      Samples(row[x], pixel);
      // Alpha is last in the RGBA order, so asking for 3 channels drops it and keeps red, green
      // and blue.
      samples.insert(samples.end(), pixel, pixel + channels);
    }
  }
  return samples;
}

// Samples as a buffer of the file's own type: counts for 8 and 16 bits, floats otherwise.
template <class Sample>
std::vector<Sample> Buffer(const std::vector<double>& samples) {
  return std::vector<Sample>(samples.begin(), samples.end());
}

// Sample and type must describe the same format, since the library writes into the vector's memory
// as type. On failure the samples in file are left untouched.
template <class Sample>
bool ReadAs(OIIO::ImageInput& in, OIIO::TypeDesc type, FileSamples* file) {
  const OIIO::ImageSpec& spec = in.spec();
  std::vector<Sample> values(spec.image_pixels() * spec.nchannels);
  if (!in.read_image(0, 0, 0, spec.nchannels, type, values.data())) return false;
  file->samples.assign(values.begin(), values.end());
  return true;
}

template <class Pixel, class Channel>
void SetAlpha(headless::World* world, Channel alpha) {
  for (int y = 0; y < world->height(); ++y) {
    Pixel* row = world->row<Pixel>(y);
    for (int x = 0; x < world->width(); ++x) row[x].alpha = alpha;
  }
}

}  // namespace

std::unique_ptr<headless::World> MakeMap(int width, int height, headless::Depth depth,
                                         bool half_precision) {
  // Integer maps stay within [0, 1]: an 8-bit world saturates at full scale, and a 16-bit value
  // above 32768 would be cut to 65535 in a file, so the overshoot would not survive.
  const double spill = depth == headless::Depth::k32 ? 0.05 : 0.0;
  return Make(width, height, depth, half_precision, [&](int x, int y) {
    // With a spill of 0.05 the ramp is stretched by 1.1 and moved back by 0.05, so it runs from
    // about -0.05 to 1.05. The sine bends it by up to 0.02, and the clamp below stops the bend
    // from passing the spill.
    const double s = (x + 0.5) / width * (1.0 + 2 * spill) - spill + 0.02 * std::sin(0.7 * y);
    // t falls as y grows, because row 0 is the top of the image and the top has the largest t.
    const double t =
        1.0 - (y + 0.5) / height * (1.0 + 2 * spill) + spill + 0.02 * std::cos(0.5 * x);
    // The remainder is 0 to 9, so alpha takes ten steps from 0.25 to 1.0 and is never zero: pixel
    // (1, 1) gives 10 % 10 = 0 and alpha 0.25, pixel (0, 3) gives 9 and alpha 1.0.
    const double alpha = 0.25 + 0.75 * ((x * 7 + y * 3) % 10) / 9.0;
    return Channels{alpha, std::clamp(s, -spill, 1.0 + spill), std::clamp(t, -spill, 1.0 + spill),
                    0.3};
  });
}

std::unique_ptr<headless::World> MakeInput(int width, int height, headless::Depth depth, int seed,
                                           bool half_precision) {
  return Make(width, height, depth, half_precision, [&](int x, int y) {
    // Red and green stay strictly between 0 and 1: at width 3 red is 0.25, 0.5 and 0.75. Alpha
    // runs from 1.0 down to 0.5. A seed step moves blue by five places of 17, so pixel (0, 0) has
    // blue 0 for seed 0 and 5/16 for seed 1.
    return Channels{1.0 - ((x + y + seed) % 5) / 8.0, (x + 1.0) / (width + 1.0),
                    (y + 1.0) / (height + 1.0), ((x * 13 + y * 7 + seed * 5) % 17) / 16.0};
  });
}

std::unique_ptr<headless::World> WithFullAlpha(const headless::World& world) {
  auto copy = std::make_unique<headless::World>(world.width(), world.height(), world.depth());
  const std::size_t row_bytes = headless::PixelSize(world.depth()) * world.width();
  for (int y = 0; y < world.height(); ++y) {
    // Copies the raw pixels of any depth first; alpha is then overwritten in the copy, so the
    // source world stays as it was.
    std::memcpy(copy->row<unsigned char>(y), world.row<unsigned char>(y), row_bytes);
  }
  switch (world.depth()) {
    case headless::Depth::k8:
      SetAlpha<PF_Pixel>(copy.get(), 255);
      break;
    case headless::Depth::k16:
      // Full scale of a 16-bit world is 32768, not the 65535 its type could hold.
      SetAlpha<PF_Pixel16>(copy.get(), 32768);
      break;
    case headless::Depth::k32:
      SetAlpha<PF_PixelFloat>(copy.get(), 1.0f);
      break;
  }
  return copy;
}

// The rows are read as PF_Pixel16, so the world passed in must be 16-bit. The division is exact
// because 32768 is a power of two and a float holds every 16-bit integer: 16384 gives 0.5.
std::unique_ptr<headless::World> AsFloatWorld(const headless::World& world16) {
  auto copy =
      std::make_unique<headless::World>(world16.width(), world16.height(), headless::Depth::k32);
  for (int y = 0; y < world16.height(); ++y) {
    const PF_Pixel16* in = world16.row<PF_Pixel16>(y);
    PF_PixelFloat* out = copy->row<PF_PixelFloat>(y);
    for (int x = 0; x < world16.width(); ++x) {
      out[x] = PF_PixelFloat{in[x].alpha / 32768.0f, in[x].red / 32768.0f, in[x].green / 32768.0f,
                             in[x].blue / 32768.0f};
    }
  }
  return copy;
}

std::vector<double> ExpectedSamples(const headless::World& world, int channels) {
  switch (world.depth()) {
    case headless::Depth::k8:
      return SamplesOf<PF_Pixel>(world, channels);
    case headless::Depth::k16:
      return SamplesOf<PF_Pixel16>(world, channels);
    case headless::Depth::k32:
      break;
  }
  return SamplesOf<PF_PixelFloat>(world, channels);
}

void WriteFile(const headless::World& world, const std::string& path, OIIO::TypeDesc type,
               int channels) {
  // The samples follow the world's depth, not type, so the two must agree: UINT8 for an 8-bit
  // world, UINT16 for a 16-bit one, HALF or FLOAT for a float one.
  const std::vector<double> samples = ExpectedSamples(world, channels);
  OIIO::ImageSpec spec(world.width(), world.height(), channels, type);
  spec.attribute("oiio:UnassociatedAlpha", 1);  // samples go into the file as they are
  auto out = OIIO::ImageOutput::create(path);
  // A failed ASSERT returns from this function only; the calling test goes on, already marked as
  // failed.
  ASSERT_TRUE(out && out->open(path, spec)) << path << ": " << OIIO::geterror();
  bool written = false;
  if (type == OIIO::TypeDesc::UINT8) {
    written = out->write_image(type, Buffer<std::uint8_t>(samples).data());
  } else if (type == OIIO::TypeDesc::UINT16) {
    written = out->write_image(type, Buffer<std::uint16_t>(samples).data());
  } else {
    written = out->write_image(OIIO::TypeDesc::FLOAT, Buffer<float>(samples).data());
  }
  ASSERT_TRUE(written) << path << ": " << out->geterror();
  // Closing can still write buffered data, so its result is checked as well.
  ASSERT_TRUE(out->close()) << path << ": " << out->geterror();
}

FileSamples ReadFile(const std::string& path) {
  FileSamples file;
  OIIO::ImageSpec config;
  config.attribute("oiio:UnassociatedAlpha", 1);  // samples come out as the file holds them
  auto in = OIIO::ImageInput::open(path, &config);
  if (!in) {
    // ASSERT macros need a void function, so the failure is recorded without one and an empty
    // FileSamples with zero dimensions is returned.
    ADD_FAILURE() << path << ": " << OIIO::geterror();
    return file;
  }
  const OIIO::ImageSpec& spec = in->spec();
  file.width = spec.width;
  file.height = spec.height;
  file.channels = spec.nchannels;
  file.type = spec.format;
  bool read = false;
  if (spec.format == OIIO::TypeDesc::UINT8) {
    read = ReadAs<std::uint8_t>(*in, spec.format, &file);
  } else if (spec.format == OIIO::TypeDesc::UINT16) {
    read = ReadAs<std::uint16_t>(*in, spec.format, &file);
  } else {
    // HALF files come through here too. Widening half to float loses nothing, and file.type still
    // holds the stored format for a test to check.
    read = ReadAs<float>(*in, OIIO::TypeDesc::FLOAT, &file);
  }
  EXPECT_TRUE(read) << path << ": " << in->geterror();
  return file;
}

std::unique_ptr<headless::World> WorldFromDecoded8BitFile(const std::string& path) {
  const FileSamples file = ReadFile(path);
  auto world = std::make_unique<headless::World>(file.width, file.height, headless::Depth::k8);
  for (int y = 0; y < file.height; ++y) {
    PF_Pixel* row = world->row<PF_Pixel>(y);
    for (int x = 0; x < file.width; ++x) {
      const double* s =
          &file.samples[(static_cast<std::size_t>(y) * file.width + x) * file.channels];
      const auto at = [&](int c) {
        // A channel the file lacks is taken from its last one, so a single-channel grey file gives
        // the same value for red, green and blue. A fourth channel is ignored, as alpha is set to
        // 255.
        return static_cast<A_u_char>(s[std::min(c, file.channels - 1)]);
      };
      row[x] = PF_Pixel{255, at(0), at(1), at(2)};
    }
  }
  return world;
}

testing::AssertionResult SameSamples(const FileSamples& actual,
                                     const std::vector<double>& expected) {
  // Checked first so the loop can index both lists. Only the counts are compared; width and height
  // are not.
  if (actual.samples.size() != expected.size()) {
    return testing::AssertionFailure()
           << actual.samples.size() << " samples, expected " << expected.size();
  }
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Bitwise equality: NaN is compared as a value too.
    if (actual.samples[i] == expected[i] ||
        (std::isnan(actual.samples[i]) && std::isnan(expected[i]))) {
      continue;
    }
    // Turns the flat index back into a position: with 4 channels and width 2, index 13 is pixel 3,
    // so (1, 1), channel 1, which is green.
    const std::size_t pixel = i / actual.channels;
    return testing::AssertionFailure()
           << "pixel (" << pixel % actual.width << ", " << pixel / actual.width << ") channel "
           << i % actual.channels << ": " << actual.samples[i] << ", expected " << expected[i];
  }
  return testing::AssertionSuccess();
}

void CliTest::SetUpTestSuite() {
  std::string error;
  host_ = headless::Host::Load(ModulePath(), &error);
  ASSERT_TRUE(host_) << error;
  ASSERT_EQ(host_->GlobalSetup(), PF_Err_NONE);
  ASSERT_EQ(host_->ParamsSetup(), PF_Err_NONE);
}

// Destroys the host at the end of the suite instead of leaving it to static destruction at exit.
void CliTest::TearDownTestSuite() { host_.reset(); }

void CliTest::SetUp() {
  ASSERT_TRUE(host_);
  const auto* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "_" + test->name();
  // Parameterised tests have slashes in their names, which would otherwise make nested folders.
  std::replace(name.begin(), name.end(), '/', '_');
  // The process id keeps two checkouts testing at once, or two runs of one, apart.
  folder_ =
      fs::path(testing::TempDir()) / ("pelliwog_cli_" + std::to_string(getpid()) + "_" + name);
  fs::remove_all(folder_);
  fs::create_directories(folder_);
}

void CliTest::TearDown() {
  // The folder of a failed test is kept so its files can be looked at.
  if (!HasFailure()) fs::remove_all(folder_);
}

std::vector<std::string> CliTest::FilesInFolder() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no defined order, so sorting lets a test compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::unique_ptr<headless::World> CliTest::Reference(const EffectSettings& settings,
                                                    headless::World& map, headless::World* input) {
  headless::FrameResult result = host_->RenderFrame(settings.params(), map, input);
  // EXPECT is used because the function returns a value; after a render error the test is marked
  // failed and the output is still handed back.
  EXPECT_EQ(result.err(), PF_Err_NONE);
  return std::move(result.output);
}

}  // namespace pelliwog_test
