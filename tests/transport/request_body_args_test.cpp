#include "bridge/transport/request_body_args.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/transport/test_support.h"

namespace kestrona::transport::testing {
namespace {

using nlohmann::json;

const RequestBody kArgs = json{
    {"url", "https://example.test"}, {"flag", true}, {"count", 3}, {"none", nullptr}, {"channel", "__CHANNEL__:+42"}};

TEST(CommandArgs, MessagesForMissingWrongShapeAndBytes) {
    struct Case {
        std::string name;
        std::expected<std::string, std::string> result;
        std::string message;
    };
    const RequestBody bytes = Bytes{1, 2};
    const Case cases[] = {
        {"missing", string_arg(kArgs, "open_url", "with"), "command open_url missing required key with"},
        {"null is not a value", string_arg(kArgs, "open_url", "none"),
         "invalid args `none` for command `open_url`: invalid type: null, expected a string"},
        {"wrong shape", string_arg(kArgs, "open_url", "count"),
         "invalid args `count` for command `open_url`: invalid type: number, expected a string"},
        {"bytes payload", string_arg(bytes, "open_url", "url"),
         "command open_url expected a value for key url but the IPC call used a bytes payload"},
        {"body not an object", string_arg(RequestBody(json::array()), "open_url", "url"),
         "command open_url missing required key url"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.result.has_value());
        EXPECT_EQ(c.result.error(), c.message);
    }
    EXPECT_EQ(bool_arg(kArgs, "set", "url").error(),
              "invalid args `url` for command `set`: invalid type: string, expected a boolean");
    EXPECT_EQ(u32_arg(RequestBody(json{{"id", -1}}), "c", "id").error(),
              "invalid args `id` for command `c`: invalid value: integer `-1`, expected u32");
}

TEST(CommandArgs, ValuesAndOptionalArguments) {
    EXPECT_EQ(string_arg(kArgs, "c", "url").value(), "https://example.test");
    EXPECT_TRUE(bool_arg(kArgs, "c", "flag").value());
    EXPECT_EQ(u32_arg(kArgs, "c", "count").value(), 3u);
    EXPECT_EQ(optional_string_arg(kArgs, "c", "none").value(), std::nullopt);
    EXPECT_EQ(optional_string_arg(kArgs, "c", "absent").value(), std::nullopt);
    EXPECT_EQ(optional_string_arg(kArgs, "c", "url").value(), "https://example.test");
    EXPECT_EQ(optional_string_arg(RequestBody(Bytes{}), "c", "with").error(),
              "command c expected a value for key with but the IPC call used a bytes payload");
}

TEST(CommandArgs, ChannelArgumentsNameAPageCallback) {
    struct Case {
        std::string text;
        std::optional<CallbackId> id;
    };
    const Case cases[] = {
        {"__CHANNEL__:42", 42},
        {"__CHANNEL__:+42", 42},
        {"__CHANNEL__:4294967295", 4294967295u},
        {"__CHANNEL__:4294967296", std::nullopt},
        {"__CHANNEL__:-1", std::nullopt},
        {"__CHANNEL__:", std::nullopt},
        {"__CHANNEL__:1.0", std::nullopt},
        {" __CHANNEL__:1", std::nullopt},
        {"x__CHANNEL__:1", std::nullopt},
        {"__channel__:1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto id = parse_channel_argument(c.text);
        if (c.id) {
            EXPECT_EQ(id.value(), *c.id);
        } else {
            EXPECT_EQ(id.error(),
                      "invalid channel value `" + c.text + "`, expected a string in the `__CHANNEL__:ID` format");
        }
    }

    auto page = std::make_shared<FakePage>();
    ChannelDataQueue queue;
    {
        const auto channel = channel_arg(kArgs, "listen", "channel", page, queue);
        ASSERT_TRUE(channel.has_value());
        EXPECT_EQ(channel->id(), 42u);
    }
    // A page's channel tells the page when the shell lets it go.
    EXPECT_EQ(page->only_script(), R"(window.__BRIDGE_INTERNALS__.runCallbackEntry([42, {"end":true,"index":0}]))");
    EXPECT_EQ(channel_arg(kArgs, "listen", "url", page, queue).error(),
              "invalid channel value `https://example.test`, expected a string in the `__CHANNEL__:ID` format");
    EXPECT_EQ(channel_arg(kArgs, "listen", "count", page, queue).error(),
              "invalid args `count` for command `listen`: invalid type: number, expected a string");
}

}  // namespace
}  // namespace kestrona::transport::testing
