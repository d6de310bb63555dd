// The two small files of a macOS plug-in bundle that describe it to the system: Contents/Info.plist
// and Contents/PkgInfo.
#pragma once

#include <cstdint>
#include <string>

namespace pelliwog_resource {

struct BundleInfo {
  std::string executable;     // the file name in Contents/MacOS
  std::string identifier;     // reverse-DNS bundle identifier
  std::string name;           // the display name
  std::uint32_t kind = 0;     // the plug-in kind, which is also the bundle's package type
  std::uint32_t version = 0;  // the host's version word (version in bits 19-21, subversion
                              // 15-18, fix level 11-14)
};

std::string InfoPlist(const BundleInfo& info);

// Package type then creator, four characters each, with no line end.
std::string PkgInfo(const BundleInfo& info);

}  // namespace pelliwog_resource
