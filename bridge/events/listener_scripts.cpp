#include "bridge/events/listener_scripts.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/events/register_listener_js.h"

namespace kestrona::events {
namespace {

// Names and labels reaching these builders may come from page commands; they are written as
// JSON strings with every non-ASCII character escaped, so the script text stays plain ASCII
// whatever they hold.
std::string json_text(const nlohmann::json& value) {
    return value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string registration_script(std::string_view event, ListenerId id, const ListenTarget& target,
                                std::uint32_t handler_id) {
    const nlohmann::json entry{{"target", encode_listen_target(target)}, {"handlerId", handler_id}};
    std::string script(kRegisterListenerJs);
    script += "(";
    script += json_text(std::string(kListenerStoreName));
    script += ",";
    script += json_text(std::string(event));
    script += ",";
    script += std::to_string(id);
    script += ",";
    script += json_text(entry);
    script += ");";
    return script;
}

std::string delivery_script(std::string_view event, std::string_view payload_json, std::span<const ListenerId> ids) {
    const std::string dispatch = json_text(std::string(kDispatchFunctionName));
    std::string script = "(function(){var d=window[";
    script += dispatch;
    script += "];if(typeof d===\"function\"){d({event:";
    script += json_text(std::string(event));
    script += ",payload:";
    script += payload_json;
    script += "},";
    script += json_text(nlohmann::json(std::vector<ListenerId>(ids.begin(), ids.end())));
    script += ");}})();";
    return script;
}

}  // namespace kestrona::events
