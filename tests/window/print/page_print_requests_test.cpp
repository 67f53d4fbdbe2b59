// The page's requests to print, in the orders the engine and the page's print script can bring
// them: each print() the page makes gets exactly one dialog, and the engine's late request for a
// print it had put off gets none.
#include "src/window/print/page_print_requests.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <variant>
#include <vector>

namespace kestrona::window::print {
namespace {

// One event: the engine asks (with the shell's dialog open or not), print() returns, or the
// document is replaced; with the answer the shell must give.
struct EngineAsks {
    bool shell_dialog_open;
    EngineRequestAnswer answer;
};
struct Returned {
    ReturnedAnswer answer;
};
struct Replaced {};
using Step = std::variant<EngineAsks, Returned, Replaced>;

struct Sequence {
    std::string name;
    std::vector<Step> steps;
};

constexpr auto engine_dialog = EngineRequestAnswer::engine_dialog;
constexpr auto forward = EngineRequestAnswer::bring_shell_dialog_forward;
constexpr auto already_given = EngineRequestAnswer::already_given;
constexpr auto nothing = ReturnedAnswer::nothing;
constexpr auto shell_dialog = ReturnedAnswer::shell_dialog;

const Sequence sequences[] = {
    {"a quiet page: the engine's dialog, inside print()",
     {EngineAsks{false, engine_dialog}, Returned{nothing}, EngineAsks{false, engine_dialog}, Returned{nothing}}},
    {"a loading page: the shell's dialog at once, and the late request answered quietly",
     {Returned{shell_dialog}, EngineAsks{false, already_given}, EngineAsks{false, engine_dialog}, Returned{nothing}}},
    {"the late request while the shell's dialog is still open brings it forward",
     {Returned{shell_dialog}, EngineAsks{true, forward}, EngineAsks{false, engine_dialog}, Returned{nothing}}},
    {"print() twice while loading: the engine asks once, late",
     {Returned{shell_dialog}, Returned{shell_dialog}, EngineAsks{false, already_given},
      EngineAsks{false, engine_dialog}}},
    // The late request never came (the loads never ended); a new print() on the quiet page is then
    // taken for it, returns without a dialog of the engine, and gets the shell's.
    {"a late request that never came costs the next print() only the engine's dialog",
     {Returned{shell_dialog}, EngineAsks{false, already_given}, Returned{shell_dialog}}},
    {"a new document forgets what the old one put off",
     {Returned{shell_dialog}, Replaced{}, EngineAsks{false, engine_dialog}, Returned{nothing}}},
    {"a new document during the engine's dialog",
     {EngineAsks{false, engine_dialog}, Replaced{}, Returned{shell_dialog}}},
    {"print() while the shell's dialog is open on a quiet page",
     {EngineAsks{true, forward}, Returned{shell_dialog}, EngineAsks{false, already_given}}},
};

class PagePrintRequestsTest : public ::testing::TestWithParam<Sequence> {};

TEST_P(PagePrintRequestsTest, EachStepGetsItsAnswer) {
    PagePrintRequests requests;
    int index = 0;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        if (const auto* asks = std::get_if<EngineAsks>(&step)) {
            EXPECT_EQ(requests.engine_asks(asks->shell_dialog_open), asks->answer);
        } else if (const auto* returned = std::get_if<Returned>(&step)) {
            EXPECT_EQ(requests.print_returned(), returned->answer);
        } else {
            requests.document_replaced();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, PagePrintRequestsTest, ::testing::ValuesIn(sequences),
                         [](const ::testing::TestParamInfo<Sequence>& info) {
                             std::string name;
                             for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
}  // namespace kestrona::window::print
