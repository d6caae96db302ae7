// Writes a contest data file of made-up contacts: a 3-field and a 21-field
// header line, then one 15-field line per contact, CR LF line ends.
//
//     make_contest <contacts> <output file> [seed]
//
// The same arguments always give the same bytes: the random numbers come
// from a fixed generator, not from the standard library's distributions.
// Distances are great-circle distances between the centres of the two
// six-character locators, in whole kilometres.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <numbers>
#include <set>
#include <string>

namespace {

// Builds the contact lines in memory and writes the headers ahead of them afterwards, since the
// second header carries totals known only after the last contact. For each contact a random
// distance and bearing from the home locator give a point, the point is cut to a locator, and the
// kilometres come from the two locators. One Random object feeds the choices in turn, so an added,
// dropped or moved draw changes the contacts after it.
constexpr double earthRadiusKm = 6371.0;
constexpr double degree = std::numbers::pi / 180.0;

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {  // splitmix64
        // Unsigned 64-bit arithmetic wraps by definition, so the sequence is the same on each
        // platform, and a seed of 0 works too.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The shift leaves 53 bits, as many as a double holds exactly; scaled by 2^-53 the largest
    // result stays just under 1.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
    // n must be positive: 0 would divide by zero, and a negative n would become a huge unsigned
    // divisor.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t state_;
};

struct Position {
    double lat;  // degrees
    double lon;
};

// Cuts a position down to its locator, from coarse to fine: 20 by 10 degrees, 2 by 1 degrees, then
// 1/12 by 1/24 degree. Longitude 10.79, latitude 50.65 become 190.79 and 140.65 once shifted,
// which gives J and O, 5 and 0, J and P: JO50JP.
std::string locatorOf(Position p) {
    // The extra 360 keeps the value positive for fmod, as travel() may return a longitude beyond
    // 180 degrees either way.
    const double lon = std::fmod(p.lon + 180.0 + 360.0, 360.0);
    // Held just below 180, because the pole itself would give S, one letter past the last field R.
    const double lat = std::clamp(p.lat + 90.0, 0.0, 179.999999);
    std::string loc(6, ' ');
    loc[0] = static_cast<char>('A' + static_cast<int>(lon / 20));
    loc[1] = static_cast<char>('A' + static_cast<int>(lat / 10));
    loc[2] = static_cast<char>('0' + static_cast<int>(std::fmod(lon, 20) / 2));
    loc[3] = static_cast<char>('0' + static_cast<int>(std::fmod(lat, 10)));
    loc[4] = static_cast<char>('A' + static_cast<int>(std::fmod(lon, 2) * 12));
    loc[5] = static_cast<char>('A' + static_cast<int>(std::fmod(lat, 1) * 24));
    return loc;
}

// Inverse of locatorOf(), up to the size of the smallest square: the 0.5 moves from its corner to
// its middle. Expects six characters with capital letters.
Position centreOf(const std::string& loc) {
    const double lon = (loc[0] - 'A') * 20 + (loc[2] - '0') * 2 + ((loc[4] - 'A') + 0.5) / 12.0 - 180.0;
    const double lat = (loc[1] - 'A') * 10 + (loc[3] - '0') + ((loc[5] - 'A') + 0.5) / 24.0 - 90.0;
    return {lat, lon};
}

double distanceKm(Position a, Position b) {
    const double dLat = (b.lat - a.lat) * degree;
    const double dLon = (b.lon - a.lon) * degree;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.lat * degree) * std::cos(b.lat * degree) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can lift the root a hair above 1 for opposite points, and asin would then give NaN.
    return 2 * earthRadiusKm * std::asin(std::min(1.0, std::sqrt(h)));
}

// The point `km` away from `from` in the direction `bearing` (radians).
Position travel(Position from, double km, double bearing) {
    const double d = km / earthRadiusKm;
    const double lat1 = from.lat * degree;
    const double lon1 = from.lon * degree;
    const double lat2 = std::asin(std::sin(lat1) * std::cos(d) + std::cos(lat1) * std::sin(d) * std::cos(bearing));
    // atan2 keeps the quadrant of the bearing. The sum isn't brought back into -180 to 180;
    // locatorOf() does that.
    const double lon2 = lon1 + std::atan2(std::sin(bearing) * std::sin(d) * std::cos(lat1),
                                          std::cos(d) - std::sin(lat1) * std::sin(lat2));
    return {lat2 / degree, lon2 / degree};
}

std::string callSign(Random& r) {
    std::string call = "QQ";
    call += static_cast<char>('0' + r.below(10));
    // Three calls in ten get two letters, the others three; below, three in twenty get /P and one
    // in twenty /M.
    const int letters = r.below(10) < 3 ? 2 : 3;
    for (int i = 0; i < letters; ++i) call += static_cast<char>('A' + r.below(26));
    const int suffix = r.below(20);
    if (suffix < 3) call += "/P";
    else if (suffix == 3) call += "/M";
    return call;
}

// Mostly 59 (599 in CW), now and then a weaker signal.
int report(Random& r, bool cw) {
    static constexpr int signals[] = {9, 9, 9, 9, 9, 9, 7, 7, 5, 3};
    const int rs = 50 + signals[r.below(10)];
    // CW adds a tone digit of 9, so 57 becomes 579.
    return cw ? rs * 10 + 9 : rs;
}

// 1996-02-03 14:00 UTC plus `minutes` (less than a day), as yyyymmdd and hhmm.
void contestTime(int minutes, std::string& date, std::string& time) {
    // Minutes count from 14:00, so 727 gives 1567 in total: day 4, minute 127, written as 19960204
    // and 0207.
    const int total = 14 * 60 + minutes;
    const int day = 3 + total / 1440;
    const int inDay = total % 1440;
    char buf[16];
    std::snprintf(buf, sizeof buf, "199602%02d", day);
    date = buf;
    std::snprintf(buf, sizeof buf, "%02d%02d", inDay / 60, inDay % 60);
    time = buf;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: make_contest <contacts> <output file> [seed]\n";
        return 2;
    }
    const long contacts = std::strtol(argv[1], nullptr, 10);
    const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 960204;
    // Checked before the count is cast to an unsigned size for reserve(), where a negative one
    // would turn huge.
    if (contacts < 0) {
        std::cerr << "make_contest: the number of contacts must not be negative\n";
        return 2;
    }

    const std::string ownCall = "QQ4RTV/P";
    const std::string ownLocator = "JO50JP";
    const Position home = centreOf(ownLocator);
    Random r(seed);

    std::string body;
    body.reserve(static_cast<std::size_t>(contacts) * 100);
    std::set<std::string> calls;
    std::set<std::string> fields;
    long totalKm = 0;
    int bestKm = 0;
    for (long i = 0; i < contacts; ++i) {
        std::string call = callSign(r);
        // Each station once per contest, while that is easily had.
        for (int tries = 0; tries < 20 && calls.size() < 20000 && calls.count(call); ++tries) call = callSign(r);
        // Past 20000 stored calls the search stops and repeats are let through; below that, a call
        // still taken after 20 tries is kept as a duplicate.
        if (calls.size() < 20000) calls.insert(call);

        // Mostly nearby stations, now and then a long path.
        const double u = r.unit();
        // Squaring u crowds the distances towards the near end: u = 0.5 gives 120 km, so half of
        // these draws lie under that, within a range of 15 to 435.
        double km = 15 + 420 * u * u;
        if (r.below(25) == 0) km = 450 + 450 * r.unit();
        const std::string locator = locatorOf(travel(home, km, 2 * std::numbers::pi * r.unit()));
        // Measured from the locator's centre, not taken from km, so the figure agrees with the
        // locator printed beside it.
        const int distance = static_cast<int>(std::lround(distanceKm(home, centreOf(locator))));
        totalKm += distance;
        bestKm = std::max(bestKm, distance);
        // insert() reports true only for the first contact in a four-character square, so these
        // flags add up to the fields.size() in the header.
        const int newField = fields.insert(locator.substr(0, 4)).second ? 1 : 0;

        const bool cw = r.below(4) == 0;
        const int sentReport = report(r, cw);
        const int receivedReport = report(r, cw);
        // The upper bound grows by one every two contacts, from 20 up to 30000, as a partner's own
        // count would.
        const int serialReceived = 1 + r.below(static_cast<int>(std::min<long>(20 + i / 2, 30000)));

        std::string date, time;
        // Spread over the 24 hours of the contest, in order.
        contestTime(static_cast<int>(1440.0 * (static_cast<double>(i) + r.unit()) / static_cast<double>(contacts)),
                    date, time);

        body += date + ";" + time + ";" + call + ";" + std::to_string(sentReport) + ";" + std::to_string(i + 1) +
                ";" + std::to_string(receivedReport) + ";" + std::to_string(serialReceived) + ";" +
                (cw ? "CW" : "SSB") + ";" + locator + ";" + std::to_string(distance) + ";" +
                std::to_string(newField) + ";E;" + (r.below(8) == 0 ? "QSL via Buero" : "") + ";;\r\n";
    }

    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << "KOPF;1.41;UKW-Kontest Februar 1996\r\n";
    out << "E;" << ownCall << ";" << ownLocator
        << ";QQ4RTV;Erika Mustermann;Bergstr. 12;99999 Musterhausen;Transceiver 25 W;2x 21 El. Yagi;"
        << "25;812;10;" << contacts << ";" << totalKm << ";" << bestKm << ";" << fields.size() << ";0;0;0;0;0\r\n";
    out << body;
    // Closing flushes what is still buffered, so the check after it also catches a late write
    // error such as a full disk.
    out.close();
    if (!out) {
        std::cerr << "make_contest: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
