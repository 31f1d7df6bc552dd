// Times sorting N generated file names by precomputed collation keys and by direct comparison.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "common/collation.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The generator starts from a constant seed, so repeated runs of one build with the same count
// sort the same names.
std::vector<std::string> MakeNames(long count) {
    static const char* const kStems[] = {"index",  "Image",  "style", "Über",
                                         "résumé", "README", "photo", "Script"};
    static const char* const kExtensions[] = {".php", ".html", ".CSS", ".jpg", ".js", ".txt"};
    std::mt19937 random(42);
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i) {
        names.push_back(std::string(kStems[random() % 8]) + "_" + std::to_string(random() % 100000) +
                        kExtensions[random() % 6]);
    }
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::vector<std::string> names = MakeNames(count);

    auto start = Clock::now();
    // Each key carries the index of its name, so the sort moves keys rather than names and the
    // result can be traced back to them. Pairs compare by key first and then by index, so equal
    // keys come out in their original order.
    std::vector<std::pair<std::string, std::size_t>> keyed;
    keyed.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        keyed.emplace_back(pellwick::CollationKey(names[i]), i);
    }
    const double keySeconds = SecondsSince(start);
    std::sort(keyed.begin(), keyed.end());
    const double keyedTotal = SecondsSince(start);

    // The copy is made before the clock restarts, so the direct sort is not charged for it.
    std::vector<std::string> direct = names;
    start = Clock::now();
    std::sort(direct.begin(), direct.end(), [](const std::string& a, const std::string& b) {
        return pellwick::CompareTextIgnoreCase(a, b) < 0;
    });
    const double directTotal = SecondsSince(start);

    // The two orders are checked position by position with the comparison function itself, not
    // with ==, because std::sort may leave names that compare equal in either order. One mismatch
    // is enough to make the exit code 1.
    long mismatches = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        mismatches += pellwick::CompareTextIgnoreCase(names[keyed[i].second], direct[i]) != 0;
    }
    std::cout << count << " names\n"
              << "keys built       " << keySeconds << " s\n"
              << "sorted by keys   " << keyedTotal << " s (keys included)\n"
              << "sorted directly  " << directTotal << " s\n"
              << "order mismatches " << mismatches << "\n";
    return mismatches == 0 ? 0 : 1;
}
