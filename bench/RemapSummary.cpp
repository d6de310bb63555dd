/*
 * Turns recorded benchmark rates into comparison rows, then prints them as a table or writes them
 * as CSV. Rates are found by rebuilding each case's name, and a missing one stays empty through
 * every figure derived from it, so a filtered run still gives a usable summary.
 */
#include "RemapSummary.h"

#include <cstdio>
#include <fstream>

namespace remap_bench {
namespace {

std::string Fixed(const std::optional<double>& value, int decimals) {
  if (!value) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, *value);
  return text;
}

// Empty when either rate is missing or the divisor is not positive, which also avoids dividing by
// zero.
std::optional<double> Quotient(const std::optional<double>& a, const std::optional<double>& b) {
  if (!a || !b || *b <= 0.0) return std::nullopt;
  return *a / *b;
}

}  // namespace

std::vector<SummaryRow> Summarise(const bench::RateRecorder& recorder) {
  std::vector<SummaryRow> rows;
  for (const RemapCase& remap_case : AllCases()) {
    // Looked up before the thread loop because the rows for more threads divide by it.
    const std::optional<double> one_thread =
        recorder.RateOf(CaseName(Engine::kPelliwog, remap_case, 1));
    for (const int threads : kThreadCounts) {
      SummaryRow row{remap_case, threads, {}, {}, {}, {}, {}, {}};
      row.pelliwog = recorder.RateOf(CaseName(Engine::kPelliwog, remap_case, threads));
      row.opencv = recorder.RateOf(CaseName(Engine::kOpenCv, remap_case, threads));
      row.ratio = Quotient(row.pelliwog, row.opencv);
      if (threads == 1) {
        row.plain = recorder.RateOf(CaseName(Engine::kPlainLoop, remap_case, 1));
        // Rates are inverse to time, so plain over hosted is the hosted time relative to the
        // loop's. With 120 plain and 100 hosted the quotient is 1.2, an overhead of 20 percent; a
        // faster host gives a negative figure.
        if (const auto slowdown = Quotient(row.plain, row.pelliwog)) {
          row.host_overhead_percent = (*slowdown - 1.0) * 100.0;
        }
      } else {
        // Going from 100 to 180 Mpixel/s gives a scaling of 1.8.
        row.scaling = Quotient(row.pelliwog, one_thread);
      }
      // A case with neither main engine measured is dropped, even if its plain loop ran.
      if (row.pelliwog || row.opencv) rows.push_back(row);
    }
  }
  return rows;
}

void PrintSummary(std::ostream& out, const std::vector<SummaryRow>& rows) {
  out << "\n| depth | filter | OpenCV peer | frame | threads | Pelliwog Mpixel/s | OpenCV Mpixel/s "
         "| ratio | 2-thread scaling | host overhead |\n"
      << "|---|---|---|---|---|---|---|---|---|---|\n";
  for (const SummaryRow& row : rows) {
    const RemapCase& c = row.remap_case;
    out << "| " << DepthName(c.depth) << " | " << c.filter_name << " | " << c.opencv_name << " | "
        << c.size.Name() << " | " << row.threads << " | " << Fixed(row.pelliwog, 1) << " | "
        << Fixed(row.opencv, 1) << " | " << Fixed(row.ratio, 2) << "× | "
        << (row.scaling ? Fixed(row.scaling, 2) + "×" : "-") << " | "
        << (row.host_overhead_percent ? Fixed(row.host_overhead_percent, 1) + "%" : "-") << " |\n";
  }
}

bool WriteCsv(const std::string& path, const std::vector<SummaryRow>& rows) {
  std::ofstream out(path);
  out << "depth,filter,opencv_interpolation,width,height,threads,pelliwog_mpixel_s,"
         "opencv_mpixel_s,ratio,two_thread_scaling,plain_loop_mpixel_s,host_overhead_percent\n";
  for (const SummaryRow& row : rows) {
    const RemapCase& c = row.remap_case;
    // A missing value becomes an empty field here, not the dash of the printed table, so the
    // numeric columns hold only numbers.
    const auto field = [](const std::optional<double>& value) {
      return value ? Fixed(value, 4) : std::string();
    };
    // The fields must keep the order of the header line above.
    out << DepthName(c.depth) << ',' << c.filter_name << ',' << c.opencv_name << ',' << c.size.width
        << ',' << c.size.height << ',' << row.threads << ',' << field(row.pelliwog) << ','
        << field(row.opencv) << ',' << field(row.ratio) << ',' << field(row.scaling) << ','
        << field(row.plain) << ',' << field(row.host_overhead_percent) << '\n';
  }
  // Closing flushes the buffered rows, so a late write error shows in the stream state. A failed
  // open is still recorded there too.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace remap_bench
