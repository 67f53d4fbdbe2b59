// The scripts through which a channel hands its values to a page callback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/transport/callback_id.h"
#include "bridge/transport/channel_data_queue.h"

namespace kestrona::transport {

// The command through which a page fetches a parked channel value, and the header naming it.
inline constexpr std::string_view kChannelPluginName = "__BRIDGE_CHANNEL__";
inline constexpr std::string_view kChannelFetchCommand = "plugin:__BRIDGE_CHANNEL__|fetch";
inline constexpr std::string_view kChannelIdHeader = "Bridge-Channel-Id";

// Values from these sizes on are parked and fetched as HTTP bodies instead of travelling inside
// an evaluated script.
inline constexpr std::size_t kParkedBytesFrom = 1024;
inline constexpr std::size_t kParkedJsonFrom = 8192;

// The message object of an indexed channel: {"message": <expression>, "index": <index>}.
[[nodiscard]] std::string indexed_message_expression(std::string_view message, std::uint64_t index);

// Fetches parked value `data` through the page's own invoke and hands it to `callback`; for an
// indexed channel wrapped with `index`. A failed fetch is reported on the page's console.
[[nodiscard]] std::string fetch_and_call_script(DataId data, CallbackId callback, std::optional<std::uint64_t> index);

// The end marker of an indexed channel: {"end": true, "index": <index>}.
[[nodiscard]] std::string channel_end_script(CallbackId callback, std::uint64_t index);

}  // namespace kestrona::transport
