// Distortion pixel functions prepared for one render. What FilterImage8, FilterImage16 and
// FilterImage32 check and work out on every call (the worlds and their sizes, the filter, the
// offset, premultiply, the scales and edges) is the same for every pixel of a render: the render
// handler does it once, into a PreparedDistortion on its stack, and hands the host a pixel
// function made for the record's filter, offset and premultiply setting and for this processor's
// instruction set, with the prepared record as its refcon. Those functions trust the record, check
// only that the map holds the pixel asked for, and give FilterImageN's bits, NaNs included.
//
// Like a RenderInfo, the record lives on the render handler's stack for one iterate call, is only
// read by the pixel functions, and holds nothing from one render to the next.
#pragma once

#include <cstddef>
#include <cstdint>

#include "AE_Effect.h"
#include "InstructionSets.h"
#include "PixelFunctions.h"
#include "RenderInfo.h"

namespace pelliwog::kernels {

struct PreparedDistortion {
  // The map: pixel (x, y) lies at map_data + y × map_rowbytes + x × pixel size, for x below
  // map_width and y below map_height.
  const char* map_data;
  std::ptrdiff_t map_rowbytes;
  std::uint32_t map_width;
  std::uint32_t map_height;

  // The input, W × H pixels: stored row r starts at data + r × rowbytes, and source row j (counted
  // from the bottom) at source_row_0 − j × rowbytes.
  const char* data;
  const char* source_row_0;
  std::ptrdiff_t rowbytes;
  std::uint32_t width;
  std::uint32_t height;

  // Where a filter's whole grid of taps lies inside the input: its first tap's column below
  // interior_columns and its first source row below interior_rows.
  std::uint32_t interior_columns;
  std::uint32_t interior_rows;

  // Lanes 0 and 1 (and again 2 and 3) multiply the map's normalised red and green into u and v:
  // W and H, at 16 bits W × 2^-15 and H × 2^-15.
  float scale[4];
  // W − 1 and H − 1 in lanes 0 and 1 (and 2 and 3): the last column and stored row.
  float last[4];
  // Nearest neighbour clamps (u + 0.5, −(v + 0.5)) to [low, high]: (0, −(H − 1)) to (W − 1, 0).
  float nearest_low[4];
  float nearest_high[4];

  // At 8 bits a map's red and green take 256 values each, so where each value's taps lie is worked
  // out once, with FilterImage8's own steps and clamps: for a red, the first tap's byte offset in
  // its row, whether the second tap is its right neighbour (or, at an edge, the same pixel again),
  // and fu; for a green, the addresses of the two rows and fv.
  struct ColumnsOfCode {
    std::int32_t first_byte;
    std::int32_t neighbours;
    float fraction;
  };
  struct RowsOfCode {
    const char* first;
    const char* second;
    float fraction;
  };
  ColumnsOfCode columns_of_red[256];
  RowsOfCode rows_of_green[256];
};

// A pixel function and the refcon to call it with.
template <typename Pixel>
struct PixelCall {
  PixelFunction<Pixel> function;
  void* refcon;
};

// The distortion pixel function for `info` at each depth, for the instruction set `set` (one this
// processor runs: see Runs), with `prepared` filled as its refcon. A record it cannot trust is not
// prepared: without map or input pixels, with a float filter value other than 1 to 4 or an input
// of 2^24 pixels or more a side, FilterImageN itself comes back, with `info`.
PixelCall<PF_PixelFloat> PrepareFilterImage32(RenderInfo* info, PreparedDistortion* prepared,
                                              InstructionSet set = BestInstructionSet());
PixelCall<PF_Pixel16> PrepareFilterImage16(RenderInfo* info, PreparedDistortion* prepared,
                                           InstructionSet set = BestInstructionSet());
PixelCall<PF_Pixel> PrepareFilterImage8(RenderInfo* info, PreparedDistortion* prepared,
                                        InstructionSet set = BestInstructionSet());

}  // namespace pelliwog::kernels
