// Reading speed and memory of the text-file layer, against a plain loop of
// 256-byte reads and against std::getline, on a file of mixed line lengths
// and on a file of one long line. The reads alone neither look at a byte nor
// copy one; the floor is the same loop doing the least a line reader must:
// each read split at its LFs and each line copied into a string.
// Each phase runs in a child process of its own, so its peak memory is its
// own; the rounds alternate the phases, and each ratio is the median of the
// ratios of its rounds.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "textfile/textfile.h"

namespace {

constexpr std::uint64_t kFileSize = 64ull << 20;
constexpr int kRounds = 15;

struct DataFile {
  std::string path;
  std::uint64_t lines = 0;
  std::uint64_t size = 0;
  std::uint64_t textBytes = 0;  // bytes of the lines without their ends
};

DataFile WriteMixed(const std::string& path) {
  std::mt19937_64 random(507);
  std::ofstream out(path, std::ios::binary);
  DataFile file{path};
  std::string line;
  std::uint64_t written = 0;
  while (written < kFileSize) {
    const unsigned kind = random() % 100;
    std::size_t length = kind < 60   ? random() % 80
                         : kind < 90 ? 80 + random() % 320
                         : kind < 99 ? 400 + random() % 3600
                                     : 4000 + random() % 36000;
    length = std::min<std::uint64_t>(length, kFileSize - written);
    line.resize(length);
    for (char& c : line) c = static_cast<char>(random() % 8 == 0 ? '\t' : ' ' + random() % 95);
    const unsigned end = random() % 10;
    line += end < 6 ? "\n" : end < 9 ? "\r\n" : "\r";
    out << line;
    written += line.size();
    file.textBytes += length;
    ++file.lines;
  }
  file.size = written;
  return file;
}

DataFile WriteLongLine(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  std::string chunk(1 << 20, ' ');
  for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>('!' + i % 90);
  for (std::uint64_t i = 0; i < kFileSize / chunk.size(); ++i) out << chunk;
  return DataFile{path, 1, kFileSize, kFileSize};
}

// Each phase returns the number of text bytes it saw, as a check.
std::uint64_t ThroughTheLayer(const DataFile& data) {
  textfile::Text file;
  textfile::BindName(file, data.path);
  textfile::CheckInOutResult(textfile::Reset(file));
  std::string line;
  std::uint64_t bytes = 0;
  for (std::uint64_t i = 0; i < data.lines; ++i) {
    textfile::CheckInOutResult(textfile::ReadLineText(file, line, SIZE_MAX));
    textfile::CheckInOutResult(textfile::ReadLineEnd(file));
    bytes += line.size();
  }
  return bytes;
}

std::uint64_t RawReads(const DataFile& data) {
  const int fd = open(data.path.c_str(), O_RDONLY | O_CLOEXEC);
  unsigned char buffer[256];
  std::uint64_t bytes = 0;
  ssize_t count;
  while ((count = read(fd, buffer, sizeof buffer)) > 0) bytes += static_cast<std::uint64_t>(count);
  close(fd);
  return bytes;
}

std::uint64_t GetLine(const DataFile& data) {
  std::ifstream in(data.path, std::ios::binary);
  std::string line;
  std::uint64_t bytes = 0;
  while (std::getline(in, line)) bytes += line.size();
  return bytes;
}

// The least a line reader does: the same reads, each split at its LFs by
// the C library's memchr, and each line copied into a string (one that grows
// to the line's length for the long line). It looks for one byte where the
// reader looks for three and knows no CR, so it is a floor.
std::uint64_t RawReadsIntoLines(const DataFile& data) {
  const int fd = open(data.path.c_str(), O_RDONLY | O_CLOEXEC);
  char buffer[256];
  std::string line;
  std::uint64_t bytes = 0;
  ssize_t count;
  while ((count = read(fd, buffer, sizeof buffer)) > 0) {
    const char* at = buffer;
    const char* const end = buffer + count;
    while (const char* lf = static_cast<const char*>(std::memchr(at, '\n', end - at))) {
      line.append(at, lf);
      bytes += line.size();
      line.clear();
      at = lf + 1;
    }
    line.append(at, end);
  }
  close(fd);
  return bytes + line.size();
}

struct Measurement {
  std::vector<double> seconds;  // one a round
  long peakKiB = 0;
  std::uint64_t bytes = 0;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The median over the rounds of one phase's time over another's.
double MedianRatio(const Measurement& a, const Measurement& b) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < a.seconds.size(); ++i) ratios.push_back(a.seconds[i] / b.seconds[i]);
  return Median(ratios);
}

// Runs one phase in a child; its time comes back through a pipe, its peak
// resident size from the kernel's accounting of the child.
void RunInChild(const std::function<std::uint64_t()>& phase, Measurement& measured) {
  int channel[2];
  if (pipe(channel) != 0) std::exit(1);
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t bytes = phase();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool sent = write(channel[1], &seconds, sizeof seconds) == sizeof seconds &&
                      write(channel[1], &bytes, sizeof bytes) == sizeof bytes;
    _exit(sent ? 0 : 1);
  }
  close(channel[1]);
  double seconds = 0;
  std::uint64_t bytes = 0;
  const bool received = read(channel[0], &seconds, sizeof seconds) == sizeof seconds &&
                        read(channel[0], &bytes, sizeof bytes) == sizeof bytes;
  close(channel[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "a benchmark phase failed\n");
    std::exit(1);
  }
  measured.seconds.push_back(seconds);
  measured.peakKiB = std::max(measured.peakKiB, usage.ru_maxrss);
  measured.bytes = bytes;
}

struct FileResults {
  Measurement layer, raw, floor, getline;
};

FileResults Measure(const char* title, const DataFile& data) {
  FileResults results;
  for (int round = 0; round < kRounds; ++round) {
    RunInChild([&] { return ThroughTheLayer(data); }, results.layer);
    RunInChild([&] { return RawReads(data); }, results.raw);
    RunInChild([&] { return RawReadsIntoLines(data); }, results.floor);
    RunInChild([&] { return GetLine(data); }, results.getline);
  }
  if (results.layer.bytes != data.textBytes || results.raw.bytes != data.size) {
    std::fprintf(stderr, "%s: the reader saw %llu text bytes, expected %llu\n", title,
                 static_cast<unsigned long long>(results.layer.bytes),
                 static_cast<unsigned long long>(data.textBytes));
    std::exit(1);
  }
  std::printf("%s: %.1f MiB, %llu lines (median of %d rounds)\n", title, data.size / 1048576.0,
              static_cast<unsigned long long>(data.lines), kRounds);
  const auto show = [&data](const char* name, const Measurement& m) {
    std::printf("  %-24s %8.1f MB/s   peak memory %7.1f MiB\n", name,
                data.size / Median(m.seconds) / 1e6, m.peakKiB / 1024.0);
  };
  show("reader (our layer)", results.layer);
  show("raw read(fd, 256)", results.raw);
  show("raw reads into lines", results.floor);
  show("std::getline", results.getline);
  return results;
}

}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kvr507-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::filesystem::path dir = pattern;
  const DataFile mixed = WriteMixed((dir / "mixed.txt").string());
  const DataFile longLine = WriteLongLine((dir / "long.txt").string());

  const FileResults m = Measure("mixed line lengths", mixed);
  const FileResults l = Measure("one long line", longLine);
  std::filesystem::remove_all(dir);

  std::printf("long-line/mixed reader cost per byte: %.2f\n",
              (Median(l.layer.seconds) / longLine.size) / (Median(m.layer.seconds) / mixed.size));
  std::printf("long-line reader peak memory / line length: %.2f\n",
              l.layer.peakKiB * 1024.0 / kFileSize);
  // The reads alone, and what looking at and copying every byte adds to them.
  std::printf("reader/raw-read ratio: %.2f, floor/raw-read: %.2f (median of %d rounds)\n",
              MedianRatio(m.layer, m.raw), MedianRatio(m.floor, m.raw), kRounds);
  std::printf("mixed/floor ratio: %.2f (median of %d rounds, target <= 1.05)\n",
              MedianRatio(m.layer, m.floor), kRounds);
  std::printf("long-line/floor ratio: %.2f (median of %d rounds, target <= 1.05)\n",
              MedianRatio(l.layer, l.floor), kRounds);
  return 0;
}
