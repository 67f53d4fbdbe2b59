// Parsing a typical address and matching the remote-address pattern against it, each beside a
// floor from GLib measured in the same run: g_uri_parse for parsing (a lighter RFC 3986 parser
// without the web's host and path rules), and one precompiled GRegex match of an equivalent
// expression for matching. The program prints ours/floor ratios, not absolute verdicts.
#include <benchmark/benchmark.h>
#include <glib.h>

#include <cstdio>
#include <map>
#include <string>

#include "platform/url/url.h"
#include "platform/urlpattern/url_pattern.h"

namespace {

using namespace kestrona;

constexpr const char* typical_address =
    "https://app.kestrona.test/auth/callback?code=4f9a1c2e&state=b81d#signed-in";
// The same address on an international host: the one case that runs the UTS #46 processing.
constexpr const char* international_address =
    "https://b\xC3\xBC" "cher.kestrona.test/auth/callback?code=4f9a1c2e&state=b81d#signed-in";
// The same host as the address shows it, in ASCII with an "xn--" label.
constexpr const char* ascii_xn_address =
    "https://xn--bcher-kva.kestrona.test/auth/callback?code=4f9a1c2e&state=b81d#signed-in";

void parse_ours(benchmark::State& state) {
    for (auto _ : state) {
        auto url = url::parse(typical_address);
        benchmark::DoNotOptimize(url);
    }
}
BENCHMARK(parse_ours);

void parse_international_ours(benchmark::State& state) {
    for (auto _ : state) {
        auto url = url::parse(international_address);
        benchmark::DoNotOptimize(url);
    }
}
BENCHMARK(parse_international_ours);

void parse_ascii_xn_ours(benchmark::State& state) {
    for (auto _ : state) {
        auto url = url::parse(ascii_xn_address);
        benchmark::DoNotOptimize(url);
    }
}
BENCHMARK(parse_ascii_xn_ours);

void parse_floor(benchmark::State& state) {
    for (auto _ : state) {
        GUri* uri = g_uri_parse(typical_address, G_URI_FLAGS_NONE, nullptr);
        benchmark::DoNotOptimize(uri);
        g_uri_unref(uri);
    }
}
BENCHMARK(parse_floor);

void match_ours(benchmark::State& state) {
    const auto pattern = urlpattern::compile_remote_pattern("https://app.kestrona.test");
    const auto url = url::parse(typical_address);
    if (!pattern || !url || !pattern->test(*url)) {
        state.SkipWithError("remote pattern does not admit the typical address");
        return;
    }
    for (auto _ : state) {
        bool admitted = pattern->test(*url);
        benchmark::DoNotOptimize(admitted);
    }
}
BENCHMARK(match_ours);

// What the remote pattern decides, as one expression over the serialised address: scheme, any
// user information, exactly the host, the default port, then anything.
void match_floor(benchmark::State& state) {
    g_autoptr(GRegex) regex = g_regex_new(
        "^https://(?:[^@/?#]*@)?app\\.kestrona\\.test(?::443)?(?:[/?#].*)?$",
        static_cast<GRegexCompileFlags>(G_REGEX_OPTIMIZE | G_REGEX_DOLLAR_ENDONLY),
        static_cast<GRegexMatchFlags>(0), nullptr);
    const auto url = url::parse(typical_address);
    const std::string href = url ? url->href() : std::string();
    if (regex == nullptr || !g_regex_match(regex, href.c_str(), static_cast<GRegexMatchFlags>(0), nullptr)) {
        state.SkipWithError("floor expression does not admit the typical address");
        return;
    }
    for (auto _ : state) {
        bool admitted = g_regex_match(regex, href.c_str(), static_cast<GRegexMatchFlags>(0), nullptr);
        benchmark::DoNotOptimize(admitted);
    }
}
BENCHMARK(match_floor);

// Keeps each benchmark's time per iteration so that the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // CPU time: the machine is shared, and waiting for a core is not the code's cost. With
        // repetitions the mean stands for the benchmark.
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "mean") means_[name] = run.GetAdjustedCPUTime();
            } else {
                times_[name] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void print_ratio(const char* what, const std::string& ours, const std::string& floor) const {
        const auto& times = means_.count(ours) != 0 && means_.count(floor) != 0 ? means_ : times_;
        const auto o = times.find(ours);
        const auto f = times.find(floor);
        if (o == times.end() || f == times.end() || f->second <= 0) {
            std::printf("%s: not measured\n", what);
            return;
        }
        std::printf("%s: ours/floor = %.2f (%.1f ns vs %.1f ns CPU)\n", what, o->second / f->second,
                    o->second, f->second);
    }

private:
    std::map<std::string, double> times_;
    std::map<std::string, double> means_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("parse (url::parse / g_uri_parse)", "parse_ours", "parse_floor");
    reporter.print_ratio("parse international host (url::parse / g_uri_parse of the typical address)",
                         "parse_international_ours", "parse_floor");
    reporter.print_ratio("parse ASCII host with an xn-- label (url::parse / g_uri_parse of the typical address)",
                         "parse_ascii_xn_ours", "parse_floor");
    reporter.print_ratio("match (remote pattern / one GRegex)", "match_ours", "match_floor");
    benchmark::Shutdown();
    return 0;
}
