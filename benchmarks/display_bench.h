// What the display benchmarks of both backends share: the lines, the batch
// of seven insertions at the top of a box that holds the header, the
// medians of the insertions and the worst clock tick, each timed side by
// side with the toolkit's own cost of the same work.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/kvr507u1.h"
#include "textfile/textfile.h"
#include "ui/memo.h"

namespace display_bench {

// ASCII letters with spaces or without; and 3-byte characters (the euro
// sign), which the toolkits shape more slowly.
enum class Kind { Spaced, Unbroken, ThreeByte };
inline constexpr Kind kKinds[] = {Kind::Spaced, Kind::Unbroken, Kind::ThreeByte};
inline const char* Name(Kind kind) {
  return kind == Kind::Spaced ? "spaced" : kind == Kind::Unbroken ? "unbroken" : "3-byte";
}

struct Size {
  const char* name;
  std::size_t bytes;
  int batches;  // more for short lines, whose times are small and noisy
};

// A line as the data file could hold it: letters, with a space every 8
// bytes or none at all; or as many 3-byte characters as fit.
inline std::string Line(std::size_t bytes, Kind kind) {
  if (kind == Kind::ThreeByte) {
    std::string line;
    for (std::size_t i = 0; i < bytes / 3; ++i) line += "\u20ac";
    return line;
  }
  std::string line(bytes, ' ');
  for (std::size_t i = 0; i < bytes; ++i) {
    if (kind == Kind::Unbroken || i % 8 != 7) line[i] = static_cast<char>('a' + i % 26);
  }
  return line;
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Milliseconds `work` takes, with whatever the toolkit does until the
// result is on screen (`settle`).
inline double TimeMs(const std::function<void()>& work, const std::function<void()>& settle) {
  const auto start = std::chrono::steady_clock::now();
  work();
  settle();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// What an activation does to the box: it clears it and inserts the header.
inline void Restart(ui::TMemoLines& lines) {
  lines.Clear();
  for (const char* header : {"This memo lets us see the", "reading of the data.", "---"}) {
    lines.Insert(0, header);
  }
}

struct Backend {
  const char* name;  // "qt", "win32"
  // Clears our box and inserts the header, as an activation does.
  std::function<void()> restart;
  // Inserts `line` at the top of our box, as a reading is; not timed here.
  std::function<void(const std::string& line)> insert;
  // The floor of the same insertion, in ms: the toolkit's own cost of it.
  // `inBatch` counts the insertions of the batch before this one.
  std::function<double(const std::string& line, int inBatch)> floorMs;
  std::function<void()> settle;
};

struct Result {
  double insertMs;
  double floorMs;
  double Ratio() const { return insertMs / floorMs; }
};

using Results = std::map<std::pair<std::size_t, Kind>, Result>;

inline constexpr int kBatch = 7;

// Prints one line per size and kind of line; returns the medians.
inline Results Run(const Backend& backend, const std::vector<Size>& sizes) {
  Results results;
  for (const Size& size : sizes) {
    for (const Kind kind : kKinds) {
      const std::string line = kvr507::Framed(Line(size.bytes, kind));
      std::vector<double> inserts;
      std::vector<double> floors;
      for (int batch = 0; batch < size.batches; ++batch) {
        backend.restart();
        backend.settle();
        for (int i = 0; i < kBatch; ++i) {
          inserts.push_back(TimeMs([&] { backend.insert(line); }, backend.settle));
          floors.push_back(backend.floorMs(line, i));
        }
      }
      const Result result{Median(inserts), Median(floors)};
      results[{size.bytes, kind}] = result;
      std::printf("%s %7s %-8s insert %9.2f ms  floor %9.2f ms  ratio %5.2f\n", backend.name,
                  size.name, Name(kind), result.insertMs, result.floorMs, result.Ratio());
      std::fflush(stdout);
    }
  }
  return results;
}

// The largest over the kinds of line.
inline double Worst(const Results& results, std::size_t bytes,
                    const std::function<double(const Result&)>& figure) {
  double worst = 0;
  for (const Kind kind : kKinds) worst = std::max(worst, figure(results.at({bytes, kind})));
  return worst;
}

// The worst clock tick: the read of one line from a real file through the
// text-file layer, as long as the box shows (the program's readings in a box
// that lays out `layoutLimit` bytes of a line), and its insertion at the top
// of the batch, against the toolkit's own cost of showing the same text,
// each the worst of the batch. Prints the figure; returns the worse kind.
inline Result WorstTick(const Backend& backend, std::size_t layoutLimit) {
  Result worst{0, 1};
  Result byKind[std::size(kKinds)];
  const std::size_t longestShown =
      ui::ShownLineLimit(layoutLimit, kvr507::kPieceSize, kvr507::kFrameLength);
  for (const Kind kind : kKinds) {
    const std::string line = Line(longestShown - kvr507::kFrameLength, kind);
    // One file for the batch: the layer holds each file it opens for good.
    const auto path = std::filesystem::temp_directory_path() /
                      (std::string("kvr507-tick-") + Name(kind) + ".txt");
    {
      std::ofstream file(path, std::ios::binary);
      for (int i = 0; i < kBatch; ++i) file << line << '\n';
    }
    textfile::Text data;
    textfile::BindName(data, path.string());
    if (textfile::Reset(data) != 0) {
      std::printf("cannot open %s\n", path.string().c_str());
      return worst;
    }
    std::vector<double> ticks;
    std::vector<double> floors;
    backend.restart();
    backend.settle();
    for (int i = 0; i < kBatch; ++i) {
      std::string read;
      ticks.push_back(TimeMs(
          [&] {
            textfile::CheckInOutResult(textfile::ReadLineText(data, read, kvr507::kPieceSize));
            textfile::CheckInOutResult(textfile::ReadLineEnd(data));
            backend.insert(kvr507::Framed(read));
          },
          backend.settle));
      floors.push_back(backend.floorMs(kvr507::Framed(read), i));
    }
    std::error_code stillOpen;  // Windows removes no file that is open
    std::filesystem::remove(path, stillOpen);
    // The worst of the batch, not a typical tick: the clock waits for it.
    const Result result{*std::max_element(ticks.begin(), ticks.end()),
                        *std::max_element(floors.begin(), floors.end())};
    byKind[static_cast<std::size_t>(kind)] = result;
    if (result.insertMs > worst.insertMs) worst = result;
  }
  std::printf(
      "display/%s worst tick, read + show, on the longest line shown (%zu bytes with its "
      "frame): %.1f ms, floor %.1f ms, ratio %.2f (spaced %.1f / %.1f ms, unbroken %.1f / %.1f "
      "ms, 3-byte %.1f / %.1f ms)\n",
      backend.name, longestShown, worst.insertMs, worst.floorMs, worst.Ratio(), byKind[0].insertMs,
      byKind[0].floorMs, byKind[1].insertMs, byKind[1].floorMs, byKind[2].insertMs,
      byKind[2].floorMs);
  std::fflush(stdout);
  return worst;
}

}  // namespace display_bench
