/*
 * Builds both bundle texts from one BundleInfo, with no state kept between calls. InfoPlist
 * unpacks the version word and joins XML entries whose values pass through EscapeXml, while
 * PkgInfo joins two codes with no markup. Both spell the kind through FourCharText, so the package
 * type agrees in the two results.
 */
#include "BundleInfo.h"

namespace pelliwog_resource {
namespace {

// The creator code the host gives its effect plug-ins.
constexpr char kHostCreator[] = "FXTC";

// High byte first: 0x65464B54 gives "eFKT". The braces list four characters, so even a zero byte
// stays in the string.
std::string FourCharText(std::uint32_t code) {
  return {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
          static_cast<char>(code >> 8), static_cast<char>(code)};
}

std::string EscapeXml(const std::string& text) {
  std::string escaped;
  // One pass over the source text, so the ampersand that starts an inserted entity is not escaped
  // again.
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string Entry(const std::string& key, const std::string& value) {
  return "  <key>" + key + "</key>\n  <string>" + EscapeXml(value) + "</string>\n";
}

}  // namespace

std::string InfoPlist(const BundleInfo& info) {
  // Each mask drops the fields above the one shifted down: 0x91800 gives 1, 2 and 3, hence "1.2"
  // and "1.2.3".
  const std::string major = std::to_string((info.version >> 19) & 0x7);
  const std::string minor = std::to_string((info.version >> 15) & 0xF);
  const std::string fix = std::to_string((info.version >> 11) & 0xF);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n"
         "<dict>\n" +
         Entry("CFBundleDevelopmentRegion", "en") + Entry("CFBundleExecutable", info.executable) +
         Entry("CFBundleIdentifier", info.identifier) +
         Entry("CFBundleInfoDictionaryVersion", "6.0") + Entry("CFBundleName", info.name) +
         Entry("CFBundlePackageType", FourCharText(info.kind)) +
         Entry("CFBundleShortVersionString", major + "." + minor) +
         Entry("CFBundleSignature", kHostCreator) +
         Entry("CFBundleVersion", major + "." + minor + "." + fix) +
         "</dict>\n"
         "</plist>\n";
}

std::string PkgInfo(const BundleInfo& info) { return FourCharText(info.kind) + kHostCreator; }

}  // namespace pelliwog_resource
