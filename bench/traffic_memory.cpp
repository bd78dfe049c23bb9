// Resident memory of the traffic store with 100,000 exchanges kept (or as many as asked), each
// a status request of 8 bytes and its reply of 15: what it takes beside the exchanges' own bytes,
// with the reply in one piece, or in two when the second argument is 2. One case a run: memory
// freed by one would be taken again by the next without growing. Fails (status 1) past 10 MB.

#include <QCoreApplication>

#include <cstdio>
#include <string>

#include "bench/traffic_exchange.h"

namespace {

void Measure(const char* What, std::size_t Kept, bool InTwoPieces) {
    const long long Before = bench::ResidentBytes();
    {
        traffic::TrafficLog Log(traffic::Limits{Kept, 64u << 20});
        // Twice the bound: the second half drops the first, as a long run does.
        for (std::int64_t Number = 0; Number < std::int64_t(2 * Kept); ++Number) {
            bench::FeedExchange(Log, Number, InTwoPieces);
        }
        const long long After = bench::ResidentBytes();
        const traffic::TrafficStore& Store = Log.Store();
        const double Own = 8 + 15;
        const double Resident = double(After - Before);
        std::printf("%s\n", What);
        std::printf("  exchanges kept / dropped:     %zu / %llu\n", Store.Count(),
                    static_cast<unsigned long long>(Store.DroppedCount()));
        std::printf("  resident growth:              %.2f MB (%.1f bytes an exchange)\n",
                    Resident / 1e6, Resident / double(Store.Count()));
        std::printf("  beside its own %g bytes:      %.1f bytes an exchange\n", Own,
                    Resident / double(Store.Count()) - Own);
        std::printf("  the store's own count:        %zu record bytes + %zu arena bytes\n",
                    Store.Count() * traffic::TrafficStore::RecordBytes(), Store.ArenaBytes());
        if (Resident > 10e6) {
            std::printf("  MORE THAN 10 MB\n");
            std::exit(1);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    const std::size_t Kept = argc > 1 ? std::stoul(argv[1]) : 100'000;
    const bool InTwoPieces = argc > 2 && std::string(argv[2]) == "2";
    Measure(InTwoPieces ? "replies in two pieces" : "replies in one piece", Kept, InTwoPieces);
    return 0;
}
