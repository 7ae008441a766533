// Random data files, read through the layer over reads of random sizes, give
// the lines of the plain reference splitter.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "textfile/textfile.h"
#include "textfile_fake_os.h"
#include "textfile_reference.h"
#include "textfile_test_support.h"

namespace textfile {
namespace {

// Lengths cluster around the refill size, bytes around the ones that matter.
std::string RandomData(std::mt19937& random) {
  static const std::size_t kLengths[] = {0, 1, 2, 255, 256, 257, 511, 512, 513};
  std::size_t length = kLengths[random() % std::size(kLengths)];
  if (random() % 2) length = random() % 1200;
  std::string data(length, ' ');
  for (char& byte : data) {
    const unsigned pick = random() % 100;
    byte = pick < 12 ? '\n' : pick < 24 ? '\r' : pick < 25 ? '\x1a' : static_cast<char>(random());
  }
  return data;
}

TEST(PropertyTest, RandomFilesGiveTheReferenceLines) {
  std::mt19937 random(507);
  for (int round = 0; round < 4000; ++round) {
    const std::string data = RandomData(random);
    fake_os::File& fake = fake_os::Install(data);
    const bool shortReads = round % 2 == 1;
    if (shortReads) fake.readLimit = [&random] { return 1 + random() % 256; };

    Text file;
    BindName(file, "random.txt");
    ASSERT_EQ(Reset(file), 0);
    const std::vector<std::string> expected = testing::ReferenceLines(data);
    ASSERT_EQ(testing::ReadLines(file, expected.size() + 2), testing::ThenEmpty(expected, 2))
        << "round " << round << (shortReads ? ", short reads" : "");
  }
}

}  // namespace
}  // namespace textfile
